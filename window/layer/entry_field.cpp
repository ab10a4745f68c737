// Single-line entry fields.
#include <string>

#include "controls.h"
#include "text.h"
#include "window_class.h"
#include "window_record.h"

namespace velmora::win {
namespace {

struct EntryFieldData : ControlData {
    // Bytes of the UTF-8 text, as callers size the fields they store it in.
    size_t limit = 32;
    // Stays set over several changes until EM_QUERYCHANGED reads it.
    bool changed = false;
};

}  // namespace

MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* data = ControlOf<EntryFieldData>(hwnd);
    switch (msg) {
        case WM_CREATE: {
            SetControlData(hwnd, std::make_unique<EntryFieldData>());
            return 0;
        }
        case WM_SETWINDOWPARAMS: {
            // Until WM_CREATE has attached the data there is no limit to apply, so the text is
            // stored as it comes.
            if (data == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
            std::string text(WholeCharactersWithin(reinterpret_cast<PCSZ>(mp1), data->limit));
            // Compared after the cut to `limit`, so a text that differs only beyond the limit is
            // no change and sends no EN_CHANGE.
            if (text == TextOf(hwnd)) return MRFROMLONG(TRUE);
            // The text and the flag are in place before the owner is told, so its EN_CHANGE
            // handler reads the new state.
            WinDefWindowProc(hwnd, msg, MPFROMP(text.c_str()), mp2);
            data->changed = true;
            NotifyOwner(hwnd, EN_CHANGE);
            return MRFROMLONG(TRUE);
        }
        case EM_SETTEXTLIMIT:
            if (data == nullptr) return MRFROMLONG(FALSE);
            // Applies to texts set from now on; the present one is not shortened.
            data->limit = SHORT1FROMMP(mp1);
            return MRFROMLONG(TRUE);
        case EM_QUERYCHANGED: {
            if (data == nullptr) return 0;
            bool changed = data->changed;
            // Reading resets the flag: a second query with no change between answers FALSE.
            data->changed = false;
            return MRFROMLONG(changed ? TRUE : FALSE);
        }
        case EM_SETREADONLY: {
            ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
            WinSetWindowULong(hwnd, QWL_STYLE, mp1 ? style | ES_READONLY : style & ~ES_READONLY);
            // `style` was read before the update, so this answers the former read-only state.
            return MRFROMLONG((style & ES_READONLY) ? TRUE : FALSE);
        }
        case EM_QUERYREADONLY:
            return MRFROMLONG((WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY) ? TRUE : FALSE);
        case WM_SETFOCUS:
            NotifyOwner(hwnd, mp2 ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win
