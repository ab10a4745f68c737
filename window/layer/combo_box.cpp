// Combo boxes: a list of texts with one selection; the drop-down-list kind
// shows the selected text and cannot be typed into.
#include <string>
#include <vector>

#include "controls.h"
#include "text.h"
#include "window_class.h"
#include "window_record.h"

namespace velmora::win {
namespace {

// Each combo box owns one of these. `selection` is either LIT_NONE or a valid index into `items`,
// so inserting and deleting have to shift it along with the texts.
struct ComboBoxData : ControlData {
    std::vector<std::string> items;
    LONG selection = LIT_NONE;
};

bool Valid(const ComboBoxData& data, LONG index) {
    return index >= 0 && index < static_cast<LONG>(data.items.size());
}

// The new index is stored before the owner hears of it, so a query sent from its CBN_LBSELECT
// handler already sees the new selection. Selecting what is already selected changes nothing and
// sends nothing.
void Select(HWND hwnd, ComboBoxData& data, LONG index) {
    if (data.selection == index) return;
    data.selection = index;
    WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS,
                     MPFROMP(Valid(data, index) ? data.items[index].c_str() : ""), 0);
    NotifyOwner(hwnd, CBN_LBSELECT);
}

MRESULT Insert(ComboBoxData& data, LONG where, PCSZ text) {
    if (text == nullptr) return MRFROMSHORT(LIT_ERROR);
    LONG count = static_cast<LONG>(data.items.size());
    // LIT_END, other negative positions and positions past the end append: with 3 items, 7 becomes
    // 3.
    LONG index = where == LIT_END || where > count || where < 0 ? count : where;
    data.items.insert(data.items.begin() + index, text);
    // Keeps the same text selected: with item 1 selected, an insert at 0 moves the selection to 2.
    // This relies on LIT_NONE being negative.
    if (data.selection >= index) ++data.selection;
    return MRFROMSHORT(index);
}

}  // namespace

MRESULT ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlData(hwnd, std::make_unique<ComboBoxData>());
        return 0;
    }
    auto* data = ControlOf<ComboBoxData>(hwnd);
    if (data == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The signed cast turns 0xFFFF into -1, so negative LIT_ values can be told from real indexes.
    auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    switch (msg) {
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(data->items.size());
        case LM_INSERTITEM:
            return Insert(*data, index, reinterpret_cast<PCSZ>(mp2));
        case LM_DELETEITEM:
            if (!Valid(*data, index)) return MRFROMSHORT(data->items.size());
            data->items.erase(data->items.begin() + index);
            if (data->selection == index) {
                Select(hwnd, *data, LIT_NONE);
            } else if (data->selection > index) {
                // Deleting item 1 while 3 is selected leaves the same text selected as item 2, so
                // the owner is not told.
                --data->selection;
            }
            return MRFROMSHORT(data->items.size());
        case LM_DELETEALL:
            data->items.clear();
            // Needs the old `selection` still in place: Select clears the shown text and notifies
            // only if something was selected.
            Select(hwnd, *data, LIT_NONE);
            return MRFROMLONG(TRUE);
        case LM_SELECTITEM:
            if (mp2 != 0 && !Valid(*data, index)) return MRFROMLONG(FALSE);
            if (mp2 != 0) {
                Select(hwnd, *data, index);
            } else if (index == LIT_NONE || data->selection == index) {
                Select(hwnd, *data, LIT_NONE);
            }
            return MRFROMLONG(TRUE);
        case LM_QUERYSELECTION:
            // One selection at most: asking after it finds nothing more.
            return MRFROMSHORT(index == LIT_FIRST ? data->selection : LIT_NONE);
        case LM_QUERYITEMTEXT:
            return MRFROMSHORT(CopyText(Valid(*data, index) ? data->items[index] : "",
                                        SHORT2FROMMP(mp1), reinterpret_cast<char*>(mp2)));
        case LM_QUERYITEMTEXTLENGTH:
            return Valid(*data, index) ? MRFROMSHORT(data->items[index].size())
                                       : MRFROMSHORT(LIT_ERROR);
        case LM_SETITEMTEXT:
            if (!Valid(*data, index) || mp2 == 0) return MRFROMLONG(FALSE);
            data->items[index] = reinterpret_cast<PCSZ>(mp2);
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win
