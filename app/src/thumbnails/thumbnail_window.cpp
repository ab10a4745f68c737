// Thumbnails: the sheet of small pictures, its runs, its worker and its window thread.
#include "thumbnails/thumbnail_window.h"

#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>
#include <velmora/picture_block.h>

#include <new>

#include "app_messages.h"
#include "main_window/velmora_settings.h"
#include "message_box.h"
#include "pictures/picture_order.h"
#include "resources/resource_ids.h"
#include "thumbnails/thumbnail_runs.h"
#include "thumbnails/thumbnail_worker.h"
#include "window_threads.h"

namespace velmora::app {
namespace {

// Place reads this section and Close writes it, so a window opens where the previous one was
// closed.
constexpr char kPlacementSection[] = "ThumbnailPict";
// Thumbnails larger than this are no thumbnails; a module that claims them
// is not believed.
constexpr USHORT kLargestThumbnailSide = 1024;

// Sent, not posted, so the answer is back on return. The query code travels in the low half of
// mp1, its argument in the high half.
MRESULT Query(HWND window, USHORT code, USHORT argument = 0, MPARAM mp2 = 0) {
    return WinSendMsg(window, UM_QUERY, MPFROM2SHORT(code, argument), mp2);
}

HWND FrameOf(HWND client) {
    return WinQueryWindow(client, QW_PARENT);
}

// The window's rectangle of a cell, in client coordinates.
RECTL CellRectangle(const ThumbnailView& view, const ThumbnailCell& cell) {
    // At scroll position 0 the sheet's top edge meets the client's top edge. With a sheet of 480,
    // 300 visible and cells 120 high, the top row has y 360 and lands at 300 + 0 + 360 - 480 =
    // 180, so it reaches up to 300. The rectangle takes in the margin too, and with it the
    // selection box.
    LONG bottom = view.visibleHeight + view.scrollPos + cell.y - view.sheetHeight;
    return {cell.x, bottom, cell.x + view.thumbWidth + kCellMargin,
            bottom + view.thumbHeight + kCellMargin};
}

void SetUpScrollBar(const ThumbnailView& view) {
    // The same upper bound that ScrolledPosition clamps to; 0 when the whole sheet fits.
    LONG last = std::max<LONG>(view.sheetHeight - view.visibleHeight, 0);
    WinSendMsg(view.scrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(view.scrollPos),
               MPFROM2SHORT(0, last));
    WinSendMsg(view.scrollBar, SBM_SETTHUMBSIZE, MPFROM2SHORT(view.visibleHeight, view.sheetHeight),
               0);
}

// The cells, their bitmaps and blocks.
void FreeCells(ThumbnailView& view) {
    for (ULONG i = 0; view.cells != nullptr && i < view.cellCount; ++i) {
        ThumbnailCell& cell = view.cells[i];
        // A cell may hold neither: one not yet fetched has no block, and one whose bitmap could
        // not be created has only its block.
        if (cell.bitmap != 0) GpiDeleteBitmap(cell.bitmap);
        if (cell.image != nullptr) DosFreeMem(cell.image);
    }
    delete[] view.cells;
    // ThumbnailClientProc takes null cells to mean that there is no sheet, so clearing the pointer
    // also shuts off painting, clicks and runs.
    view.cells = nullptr;
    view.cellCount = 0;
}

// A fresh, zeroed view in the record (the one an earlier window left is
// reused, and whatever cells it still holds freed); null when memory ran out.
ThumbnailView* FreshView(PictureRecord& record) {
    auto* view = static_cast<ThumbnailView*>(record.view);
    if (view == nullptr) {
        view = new (std::nothrow) ThumbnailView{};
        record.view = view;
        return view;
    }
    // The cells must go first, since the new view starts with null pointers and the old blocks
    // could no longer be reached. The view is rebuilt at the same address, so record.view stays
    // valid.
    FreeCells(*view);
    view->~ThumbnailView();
    return new (view) ThumbnailView{};
}

void Place(HWND client, const ThumbnailView& view, LONG width, LONG height) {
    LONG desktopWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG desktopHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG x = (desktopWidth - width) / 2, y = (desktopHeight - height) / 2;
    LONG storedX = 0, storedY = 0;
    // A stored PosX replaces the centred place altogether: if PosY is then missing, y becomes 0
    // and not the centre.
    if (QueryLongSetting(view.settings, kPlacementSection, "PosX", storedX)) {
        x = storedX;
        y = QueryLongSetting(view.settings, kPlacementSection, "PosY", storedY) ? storedY : 0;
    }
    // Pulls a stored place back onto the desktop: x 900 for a 400-pel frame on a 1024-pel desktop
    // becomes 624. Taking the maximum last puts a frame wider than the desktop at 0.
    x = std::max<LONG>(std::min(x, desktopWidth - width), 0);
    y = std::max<LONG>(std::min(y, desktopHeight - height), 0);
    // Activating a frame brings it to the top; the layer keeps z-order apart.
    WinSetWindowPos(FrameOf(client), HWND_TOP, x, y, width, height,
                    SWP_ACTIVATE | SWP_SHOW | SWP_MOVE | SWP_SIZE | SWP_ZORDER);
}

// The fetch of thumbnail number `loaded` of the range.
void FetchNext(HWND client, const PictureRecord& record, ThumbnailView& view) {
    // One fetch runs at a time: Init starts the first and ThumbnailReady each later one. The fetch
    // gets copies of the view's values and no pointer to the view, so it can go on after Close has
    // freed the cells.
    auto* fetch = new (std::nothrow) ThumbnailFetch{};
    if (fetch == nullptr) {
        ShowMessage(client, kMsgNoMemory);
        return;
    }
    fetch->client = client;
    fetch->module = view.module;
    fetch->interface = view.interface;
    fetch->context = view.context;
    // Picture numbers start at record.first, cell indexes at 0: in a range from 5, with two
    // loaded, this asks for picture 7.
    fetch->picture = static_cast<ULONG>(record.first + view.loaded);
    fetch->width = view.thumbWidth;
    fetch->height = view.thumbHeight;
    fetch->bitCount = view.thumbBitCount;
    // This count lives in the application state, not in the view; ReleaseThumbnailRecord waits for
    // it to reach 0.
    fetch->outstanding = &ThumbnailAppOf(client)->thumbnailFetches;
    view.fetch = StartThumbnailFetch(fetch);
    if (view.fetch == nullptr) ShowMessage(client, kMsgNoThread);
}

// Ends a window whose sheet was not made. WM_CLOSE would not do, because without cells
// ThumbnailClientProc hands it to the default procedure and never reaches Close. A message number
// of 0 quits silently.
void QuitEarly(HWND client, HWND moduleDialog, ULONG message) {
    if (message != 0) ShowMessage(client, message);
    if (moduleDialog != 0) WinPostMsg(moduleDialog, UM_RUNDONE, 0, 0);
    WinPostMsg(client, WM_QUIT, 0, 0);
}

void Init(HWND client, PictureRecord& record) {
    // Both menus stay disabled until ThumbnailReady has stored the last thumbnail of the range.
    EnableThumbnailMenuItem(client, kThumbSaveMenu, false);
    EnableThumbnailMenuItem(client, kThumbViewMenu, false);
    HWND moduleDialog = HWNDFROMMP(Query(record.notify, Q_MODULEDIALOG));
    // Both ends of the range count: 3 to 7 makes 5 cells.
    LONG count = LONG{record.last} - record.first + 1;
    if (record.first < 1 || count < 1) {
        QuitEarly(client, moduleDialog, 0);
        return;
    }
    ThumbnailView* view = FreshView(record);
    if (view == nullptr) {
        QuitEarly(client, moduleDialog, kMsgNoMemory);
        return;
    }
    // The braces zero every cell, so FreeCells can clear a partly filled sheet and no cell starts
    // out selected.
    view->cells = new (std::nothrow) ThumbnailCell[static_cast<ULONG>(count)]{};
    if (view->cells == nullptr) {
        QuitEarly(client, moduleDialog, kMsgNoMemory);
        return;
    }
    view->cellCount = static_cast<ULONG>(count);
    view->module = static_cast<HMODULE>(Query(record.notify, Q_MODULEHANDLE));
    view->moduleDialog = moduleDialog;
    view->settings = static_cast<HINI>(Query(record.notify, Q_PROFILE));
    MPARAM thumbnailOf = MPFROM2SHORT(record.first, AM_KIND_THUMBNAIL);
    // The answer packs the width in the low half and the height in the high half. It is asked for
    // the first picture only, and that size and bit count then serve for every cell and fetch.
    ULONG size = static_cast<ULONG>(Query(moduleDialog, Q_SIZE, 0, thumbnailOf));
    view->thumbWidth = SHORT1FROMMP(size);
    view->thumbHeight = SHORT2FROMMP(size);
    view->thumbBitCount = SHORT1FROMMP(Query(moduleDialog, Q_BITCOUNT, 0, thumbnailOf));
    view->interface = static_cast<ULONG>(Query(moduleDialog, Q_INTERFACE));
    view->context = PVOIDFROMMP(Query(record.notify, Q_CONTEXT));
    // Checked before the layout and the first fetch use these numbers. Freeing the cells on
    // refusal leaves a view that the window procedure treats as having no sheet.
    if (view->thumbWidth > kLargestThumbnailSide || view->thumbHeight > kLargestThumbnailSide ||
        PictureImageSize(view->thumbWidth, view->thumbHeight, view->thumbBitCount) == 0) {
        FreeCells(*view);
        QuitEarly(client, moduleDialog, kMsgLoadFailed);
        return;
    }

    SheetDesktop desktop;
    desktop.width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    desktop.height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    desktop.titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    desktop.menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    desktop.scrollBar = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    desktop.borderX = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    desktop.borderY = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    ThumbnailSheet sheet = LayOutThumbnailSheet(desktop, view->thumbWidth, view->thumbHeight,
                                                static_cast<ULONG>(count));
    view->columns = sheet.columns;
    view->rows = sheet.rows;
    view->sheetWidth = sheet.sheetWidth;
    view->sheetHeight = sheet.sheetHeight;
    view->visibleHeight = sheet.visibleHeight;

    view->device = WinOpenWindowDC(client);
    SIZEL page{view->sheetWidth, view->sheetHeight};
    view->space =
        GpiCreatePS(WinQueryAnchorBlock(client), view->device, &page, PU_PELS | GPIA_ASSOC);
    view->scrollBar = WinWindowFromID(FrameOf(client), FID_VERTSCROLL);
    // Setting the frame's size brings a WM_SIZE, and Resize then works with the sheet height and
    // the scroll bar, so both must be in the view before this call.
    Place(client, *view, sheet.frameWidth, sheet.frameHeight);
    SetUpScrollBar(*view);
    FetchNext(client, record, *view);
}

// The fetch's thumbnail into its cell, drawn here on the window's thread;
// a failed one ends the window with its message.
void ThumbnailReady(HWND client, PictureRecord& record, ThumbnailView& view, MPARAM mp1) {
    ThumbnailFetch* fetch = view.fetch;
    // A result the window let go of on closing is the fetch's own to free.
    if (fetch == nullptr || PVOIDFROMMP(mp1) != fetch) return;
    // Cleared before the fetch is ended below, so that Close cannot let go of a fetch that is
    // already gone.
    view.fetch = nullptr;
    if (fetch->failure != 0) {
        ShowMessage(client, fetch->failure);
        EndThumbnailFetch(fetch);
        WinPostMsg(view.moduleDialog, UM_RUNDONE, 0, 0);
        WinPostMsg(client, WM_CLOSE, 0, 0);
        return;
    }
    ThumbnailCell& cell = view.cells[view.loaded];
    cell.image = fetch->image;
    // The block now belongs to the cell and is released by FreeCells; the fetch must not keep a
    // second pointer to it.
    fetch->image = nullptr;
    EndThumbnailFetch(fetch);
    POINTL origin = CellOrigin(SheetOf(view), view.loaded);
    cell.x = origin.x;
    cell.y = origin.y;
    auto* info = reinterpret_cast<const BITMAPINFOHEADER2*>(cell.image + kPictureInfoHeaderOffset);
    cell.bitmap =
        GpiCreateBitmap(view.space, info, CBM_INIT, cell.image + kPictureHeaderSize, info);
    // Needs the cell's x and y, which are set just above.
    RECTL area = CellRectangle(view, cell);
    WinInvalidateRect(client, &area, FALSE);
    // Raised only once the cell is complete, because Paint and Click go by this count.
    view.loaded = static_cast<USHORT>(view.loaded + 1);
    // For pictures 5 to 7 the limit is 2: after the first and second thumbnail another fetch
    // starts, after the third the count is 3 and the menus are enabled.
    if (view.loaded <= record.last - record.first) {
        FetchNext(client, record, view);
        return;
    }
    EnableThumbnailMenuItem(client, kThumbSaveMenu, true);
    EnableThumbnailMenuItem(client, kThumbViewMenu, true);
}

void Paint(HWND client, const ThumbnailView& view) {
    RECTL update{};
    HPS hps = WinBeginPaint(client, 0, &update);
    // The update area is filled first, as the thumbnails cover only part of it and a deselected
    // cell must lose its old box.
    WinFillRect(hps, &update, CLR_WHITE);
    GpiSetLineWidthGeom(hps, 4);
    GpiSetLineEnd(hps, LINEEND_ROUND);
    GpiSetLineJoin(hps, LINEJOIN_ROUND);
    GpiSetColor(hps, CLR_DARKBLUE);
    // Only fetched cells: the worker may be filling the next one.
    for (USHORT i = 0; view.cells != nullptr && i < view.loaded; ++i) {
        const ThumbnailCell& cell = view.cells[i];
        // A thumbnail whose bitmap could not be created leaves its place blank; the others are
        // still drawn.
        if (cell.bitmap == 0) continue;
        // The same shift from sheet to client as in CellRectangle, plus the inset that centres the
        // thumbnail in its margin.
        POINTL at{cell.x + kThumbnailInset, view.visibleHeight + view.scrollPos + cell.y -
                                                view.sheetHeight + kThumbnailInset};
        WinDrawBitmap(hps, cell.bitmap, nullptr, &at, 0, 0, DBM_NORMAL);
        if (cell.flags & kCellSelected) {
            // The box runs 5 pels outside the thumbnail and its line is 4 wide, so it reaches
            // about 7 pels out and stays within the 10-pel inset. Redrawing one cell's rectangle
            // therefore covers it.
            POINTL from{at.x - 5, at.y - 5};
            POINTL to{at.x + view.thumbWidth + 5, at.y + view.thumbHeight + 5};
            // The geometric line width, ends and joins apply to a stroked path, so the box is
            // built as a path and not drawn directly.
            GpiBeginPath(hps, 1);
            GpiMove(hps, &from);
            GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
            GpiEndPath(hps);
            GpiStrokePath(hps, 1, 0);
        }
    }
    WinEndPaint(hps);
}

void Click(HWND client, PictureRecord& record, ThumbnailView& view, MPARAM mp1) {
    LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)) - kThumbnailInset;
    // The reverse of the shift in Paint. With a sheet of 480, 300 visible and scroll 0, a click at
    // y 250 gives 250 + 480 - 300 - 0 - 10 = 420, which falls in a top-row thumbnail spanning 360
    // to 459.
    LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1)) + view.sheetHeight - view.visibleHeight -
             view.scrollPos - kThumbnailInset;
    // Only loaded cells are tested, since the others have no place yet.
    LONG hit = ThumbnailAt(SheetOf(view), view.loaded, x, y);
    if (hit < 0) return;
    ThumbnailCell& cell = view.cells[hit];
    cell.flags ^= kCellSelected;
    // A picture number, not a cell index. As Init refuses ranges starting below 1, 0 is free to
    // mean that nothing was clicked. It is set even when the click deselects the cell.
    view.lastClicked = static_cast<SHORT>(record.first + hit);
    RECTL area = CellRectangle(view, cell);
    WinInvalidateRect(client, &area, FALSE);
}

void OpenClicked(HWND client, PictureRecord& record, const ThumbnailView& view) {
    if (view.lastClicked == 0) return;
    // The order lives on this stack; sending the message keeps it alive until the receiver has
    // answered.
    PictureOrder order{client, client, view.lastClicked, view.lastClicked, nullptr};
    // Disabled before the order is sent. If a window starts, the item stays disabled until
    // EndThumbnailRun; every other outcome enables it again below.
    EnableThumbnailMenuItem(client, kThumbImageMenu, false);
    auto placed = static_cast<OrderPlaced>(
        LONGFROMMR(WinSendMsg(record.notify, UM_OPENPICTURE, MPFROMP(&order), 0)));
    switch (placed) {
        case OrderPlaced::kWindowStarted:
            return;
        case OrderPlaced::kNoThread:
            ShowMessage(client, kMsgNoThread);
            break;
        case OrderPlaced::kWindowOpen: {
            auto* picture = static_cast<PictureRecord*>(
                PVOIDFROMMP(Query(record.notify, Q_RECORD, static_cast<USHORT>(view.lastClicked))));
            // A record without a frame yet has nothing to bring forward, and the call is skipped.
            if (HWND frame = picture != nullptr ? picture->frame.load() : 0) {
                WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
            }
            break;
        }
        case OrderPlaced::kNoRecord:
            break;
    }
    EnableThumbnailMenuItem(client, kThumbImageMenu, true);
}

void Scroll(HWND client, ThumbnailView& view, MPARAM mp2) {
    LONG old = view.scrollPos;
    view.scrollPos = ScrolledPosition(old, SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2)),
                                      view.visibleHeight, view.sheetHeight);
    if (view.scrollPos != old) {
        // Moves what is already drawn by the difference and invalidates only the uncovered strip.
        // Going from 0 to 5 shifts the sheet up 5 pels, as a larger position shows lower rows.
        WinScrollWindow(client, 0, view.scrollPos - old, nullptr, nullptr, 0, nullptr,
                        SW_INVALIDATERGN);
        WinUpdateWindow(client);
    }
    // Sent even when nothing moved, so that the slider agrees with the clamped position.
    WinSendMsg(view.scrollBar, SBM_SETPOS, MPFROMSHORT(view.scrollPos), 0);
}

void Resize(ThumbnailView& view, MPARAM mp2) {
    view.visibleHeight = static_cast<SHORT>(SHORT2FROMMP(mp2));
    if (view.visibleHeight < view.sheetHeight) {
        // A taller window lowers the last position: with a sheet of 600, scrolled to 300, growing
        // from 300 to 400 visible pels brings the position down to 200.
        view.scrollPos = std::min(view.scrollPos, view.sheetHeight - view.visibleHeight);
        SetUpScrollBar(view);
        WinEnableWindow(view.scrollBar, TRUE);
    } else {
        // With the whole sheet in view, any position other than 0 would push its top row out of
        // the client.
        view.scrollPos = 0;
        WinEnableWindow(view.scrollBar, FALSE);
    }
}

void SelectAll(HWND client, PictureRecord& record, ThumbnailView& view, bool selected) {
    // Runs over the whole range, loaded or not. ThumbnailReady leaves the flags alone, so a
    // thumbnail that arrives later appears with the selection made here.
    for (LONG i = 0; i <= record.last - record.first; ++i) {
        if (selected)
            view.cells[i].flags |= kCellSelected;
        else
            view.cells[i].flags &= static_cast<USHORT>(~kCellSelected);
    }
    WinInvalidateRect(client, nullptr, FALSE);
}

void Command(HWND client, PictureRecord& record, ThumbnailView& view, ULONG command) {
    // Run commands are tried first; only those that StartThumbnailRun declines reach the switch.
    if (StartThumbnailRun(client, command)) return;
    switch (command) {
        case kThumbSelectAll:
            SelectAll(client, record, view, true);
            break;
        case kThumbDeselectAll:
            SelectAll(client, record, view, false);
            break;
        case kThumbClose:
            WinPostMsg(client, WM_CLOSE, 0, 0);
            break;
    }
}

// Lets picture windows send their queries to this client: those about pictures go on to the module
// dialog, those about the module, profile and screen to the record's notify window. Any other code
// gets 0.
MRESULT Relay(HWND client, PictureRecord& record, const ThumbnailView& view, MPARAM mp1,
              MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
        case Q_SIZE:
        case Q_BITCOUNT:
        case Q_FOURCC:
        case Q_HASINFO:
        case Q_INTERFACE:
        case Q_FILENAME:
            return WinSendMsg(view.moduleDialog, UM_QUERY, mp1, mp2);
        case Q_BMPFORM:
        case Q_MODULEHANDLE:
        case Q_DIVE:
        case Q_SCREENDEPTH:
        case Q_PROFILE:
        case Q_CONTEXT:
            return WinSendMsg(record.notify, UM_QUERY, mp1, mp2);
        case Q_MODULEDIALOG:
            // Picture windows opened here report to this window.
            return MRFROMLONG(client);
        default:
            return 0;
    }
}

// Answers at once: a fetch still running (a thumbnail transfer cannot be
// cancelled) ends on its own and its result is dropped.
void Close(HWND client, PictureRecord& record, ThumbnailView& view) {
    if (view.fetch != nullptr) {
        LetGoOfThumbnailFetch(view.fetch);
        view.fetch = nullptr;
    }
    // The place has to be read here, while the frame still exists.
    SWP place{};
    WinQueryWindowPos(FrameOf(client), &place);
    WriteLongSetting(view.settings, kPlacementSection, "PosX", place.x);
    WriteLongSetting(view.settings, kPlacementSection, "PosY", place.y);
    // From here on the cells are null, so a second WM_CLOSE or a late paint goes to the default
    // procedure and cannot release anything twice.
    FreeCells(view);
    GpiAssociate(view.space, 0);
    GpiDestroyPS(view.space);
    DevCloseDC(view.device);
    WinPostMsg(record.notify, UM_REBIND, MPFROM2SHORT(record.first, record.last), 0);
    WinPostMsg(view.moduleDialog, UM_RUNDONE, 0, 0);
    WinPostMsg(client, WM_QUIT, 0, 0);
}

}  // namespace

PictureRecord* ThumbnailRecordOf(HWND client) {
    return static_cast<PictureRecord*>(WinQueryWindowPtr(client, kThumbnailRecordWord));
}

// Null as long as the record is not yet attached or Init has not yet made a view, so callers must
// be ready for both.
ThumbnailView* ThumbnailViewOf(HWND client) {
    PictureRecord* record = ThumbnailRecordOf(client);
    return record ? static_cast<ThumbnailView*>(record->view) : nullptr;
}

AppState* ThumbnailAppOf(HWND client) {
    return static_cast<AppState*>(WinQueryWindowPtr(client, kThumbnailAppWord));
}

void EnableThumbnailMenuItem(HWND client, ULONG id, bool enabled) {
    HWND menu = WinWindowFromID(FrameOf(client), FID_MENU);
    // TRUE makes the menu search its submenus for the id. The second parameter is a mask and a
    // value: only the disabled bit changes, and other attributes stay as they are.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

// Rebuilds the layout from the view for CellOrigin and ThumbnailAt. The frame sizes are not kept
// in the view and stay 0 here.
ThumbnailSheet SheetOf(const ThumbnailView& view) {
    ThumbnailSheet sheet;
    sheet.columns = view.columns;
    sheet.rows = view.rows;
    sheet.thumbWidth = view.thumbWidth;
    sheet.thumbHeight = view.thumbHeight;
    sheet.sheetWidth = view.sheetWidth;
    sheet.sheetHeight = view.sheetHeight;
    sheet.visibleHeight = view.visibleHeight;
    return sheet;
}

MRESULT ThumbnailClientProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PictureRecord* record = ThumbnailRecordOf(client);
    // Messages that arrive while the window is being created come before its record word is set.
    if (record == nullptr) return WinDefWindowProc(client, msg, mp1, mp2);
    if (msg == UM_INIT) {
        Init(client, *record);
        return 0;
    }
    auto* view = static_cast<ThumbnailView*>(record->view);
    // Until UM_INIT has made the sheet (and after WM_CLOSE has freed it)
    // there is nothing to draw, select or run.
    if (view == nullptr || view->cells == nullptr) return WinDefWindowProc(client, msg, mp1, mp2);
    switch (msg) {
        case UM_IMAGEREADY:
            ThumbnailReady(client, *record, *view, mp1);
            return 0;
        case UM_ERRORTEXT:
            ShowMessage(client, LONGFROMMP(mp1), {static_cast<const char*>(PVOIDFROMMP(mp2))});
            return 0;
        case UM_SHOWPICTURES:
        case UM_VIEWNEXT:
            ViewNextPicture(client, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return 0;
        case UM_SAVENEXT:
            SaveNextPicture(client, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                            static_cast<SHORT>(SHORT1FROMMP(mp2)));
            return 0;
        case UM_RUNDONE:
            EndThumbnailRun(client, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return 0;
        case UM_CANCEL:
            // The end of the run is queued while the cancel goes to the module dialog at once. The
            // 0 says that no picture was saved.
            WinPostMsg(client, UM_RUNDONE, 0, 0);
            return WinSendMsg(view->moduleDialog, UM_CANCEL, mp1, mp2);
        case UM_PICTUREINFO:
            return WinSendMsg(view->moduleDialog, UM_PICTUREINFO, mp1, mp2);
        case UM_QUERY:
            return Relay(client, *record, *view, mp1, mp2);
        case WM_COMMAND:
            Command(client, *record, *view, SHORT1FROMMP(mp1));
            return 0;
        case WM_PAINT:
            Paint(client, *view);
            return 0;
        case WM_BUTTON1CLICK:
            Click(client, *record, *view, mp1);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1DBLCLK:
            OpenClicked(client, *record, *view);
            return MRFROMLONG(TRUE);
        case WM_VSCROLL:
            Scroll(client, *view, mp2);
            return 0;
        case WM_SIZE:
            Resize(*view, mp2);
            return 0;
        case WM_CLOSE:
            Close(client, *record, *view);
            return 0;
        default:
            return WinDefWindowProc(client, msg, mp1, mp2);
    }
}

}  // namespace velmora::app
