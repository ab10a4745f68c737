// What a picture window is asked to do: the pictures its run goes over,
// whom it reports to and the name a save run wants. An order reaches a
// record by message only, so that each of its fields has one writer: the
// main thread while no window runs on the record (it starts the window),
// else that window's own thread (UM_ORDER).
#pragma once

#include <velmora/os_types.h>

#include "app_state.h"

namespace velmora::app {

struct PictureOrder {
    HWND notify;  // answers the window's queries: the main or the thumbnail client
    HWND report;  // hears how the run goes on: the module's page or the thumbnail client
    SHORT first;
    SHORT last;
    const char* saveName;  // 0 for viewing
};

// UM_OPENPICTURE's answer.
enum class OrderPlaced : ULONG { kNoRecord = 0, kWindowStarted, kWindowOpen, kNoThread };

// On the main thread (UM_OPENPICTURE, mp1: the order's address, sent): to
// the window on picture `order.first` if one runs, else into its record
// and a new window started on it.
OrderPlaced PlacePictureOrder(AppState& app, const PictureOrder& order);

// The order's fields into the record: by the main thread before it starts
// the window, by the window's thread on UM_ORDER (which also takes `report`).
void TakePictureOrder(PictureRecord& record, const PictureOrder& order);

}  // namespace velmora::app
