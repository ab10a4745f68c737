#include "pictures/picture_order.h"

#include <velmora/win.h>

#include "app_messages.h"
#include "window_threads.h"

namespace velmora::app {

OrderPlaced PlacePictureOrder(AppState& app, const PictureOrder& order) {
    if (order.first < 1 || order.first > app.pictureCount || app.pictures == nullptr) {
        return OrderPlaced::kNoRecord;
    }
    PictureRecord& record = *app.pictures[order.first - 1];
    if (HasWindowThread(record)) {
        // A window still starting keeps the order it was started with.
        if (record.frame.load() != 0) {
            WinSendMsg(record.client, UM_ORDER, MPFROMP(&order), 0);
        }
        return OrderPlaced::kWindowOpen;
    }
    TakePictureOrder(record, order);
    return StartPictureWindowThread(app, record) ? OrderPlaced::kWindowStarted
                                                 : OrderPlaced::kNoThread;
}

void TakePictureOrder(PictureRecord& record, const PictureOrder& order) {
    record.notify = order.notify;
    record.first = order.first;
    record.last = order.last;
    record.saveName = order.saveName;
}

}  // namespace velmora::app
