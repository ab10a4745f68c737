// Spin buttons: a number between limits, or an entry of an array of texts.
#include "spin_button.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls.h"
#include "text.h"
#include "window_class.h"
#include "window_record.h"

namespace velmora::win {
namespace {

std::string Shown(const SpinButtonData& data) {
    if (data.array.empty()) return std::to_string(data.value);
    return data.value >= 0 && data.value < static_cast<LONG>(data.array.size())
               ? data.array[data.value]
               : "";
}

void SetValue(HWND hwnd, SpinButtonData& data, LONG value) {
    value = std::clamp(value, data.lower, std::max(data.lower, data.upper));
    if (value == data.value && TextOf(hwnd) == Shown(data)) return;
    data.value = value;
    WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, MPFROMP(Shown(data).c_str()), 0);
    NotifyOwner(hwnd, SPBN_CHANGE);
}

// Spinning past a limit wraps to the other one, as the arrows do.
void Spin(HWND hwnd, SpinButtonData& data, LONG steps, USHORT arrow) {
    LONG span = data.upper - data.lower + 1;
    if (span <= 0) return;
    LONG offset = ((data.value - data.lower + steps) % span + span) % span;
    NotifyOwner(hwnd, arrow);
    SetValue(hwnd, data, data.lower + offset);
}

}  // namespace

MRESULT SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlData(hwnd, std::make_unique<SpinButtonData>());
        WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, MPFROMP("0"), 0);
        return 0;
    }
    auto* data = ControlOf<SpinButtonData>(hwnd);
    if (data == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case SPBM_SETLIMITS:
            data->array.clear();
            data->upper = LONGFROMMP(mp1);
            data->lower = LONGFROMMP(mp2);
            SetValue(hwnd, *data, data->value);
            return MRFROMLONG(TRUE);
        case SPBM_OVERRIDESETLIMITS:
            data->upper = LONGFROMMP(mp1);
            data->lower = LONGFROMMP(mp2);
            return MRFROMLONG(TRUE);
        case SPBM_QUERYLIMITS:
            if (auto* upper = reinterpret_cast<LONG*>(mp1)) *upper = data->upper;
            if (auto* lower = reinterpret_cast<LONG*>(mp2)) *lower = data->lower;
            return MRFROMLONG(TRUE);
        case SPBM_SETARRAY: {
            auto** texts = reinterpret_cast<PSZ*>(mp1);
            ULONG count = LONGFROMMP(mp2);
            data->array.clear();
            for (ULONG i = 0; texts != nullptr && i < count; ++i) {
                data->array.emplace_back(texts[i] ? texts[i] : "");
            }
            data->lower = 0;
            data->upper = static_cast<LONG>(data->array.size()) - 1;
            data->value = -1;
            SetValue(hwnd, *data, 0);
            return MRFROMLONG(TRUE);
        }
        case SPBM_SETCURRENTVALUE:
            SetValue(hwnd, *data, LONGFROMMP(mp1));
            return MRFROMLONG(TRUE);
        case SPBM_QUERYVALUE: {
            // mp2: buffer size in the low word (0 = a number is wanted), how
            // to treat typed text in the high word (nothing is typed here).
            USHORT size = SHORT1FROMMP(mp2);
            if (size == 0) {
                if (auto* value = reinterpret_cast<LONG*>(mp1)) *value = data->value;
            } else {
                CopyText(Shown(*data), size, reinterpret_cast<char*>(mp1));
            }
            return MRFROMLONG(TRUE);
        }
        case SPBM_SPINUP:
            Spin(hwnd, *data, LONGFROMMP(mp1), SPBN_UPARROW);
            return MRFROMLONG(TRUE);
        case SPBM_SPINDOWN:
            Spin(hwnd, *data, -LONGFROMMP(mp1), SPBN_DOWNARROW);
            return MRFROMLONG(TRUE);
        case WM_SETWINDOWPARAMS: {
            // Typed text: a number within the limits, or an array entry.
            std::string text = reinterpret_cast<PCSZ>(mp1);
            if (data->array.empty()) {
                char* end = nullptr;
                long value = std::strtol(text.c_str(), &end, 10);
                if (text.empty() || *end != '\0') return MRFROMLONG(FALSE);
                SetValue(hwnd, *data, static_cast<LONG>(value));
                return MRFROMLONG(TRUE);
            }
            auto found = std::find(data->array.begin(), data->array.end(), text);
            if (found == data->array.end()) return MRFROMLONG(FALSE);
            SetValue(hwnd, *data, static_cast<LONG>(found - data->array.begin()));
            return MRFROMLONG(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win
