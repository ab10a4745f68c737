/*
 * Replaces the program's array of picture records when the number of pictures changes, and also
 * builds and frees such arrays. A rebuild first plans where each old record goes, then allocates
 * what the new array lacks, and only then closes and frees the dropped records and swaps the array
 * in. For a dropped record the order is window, worker, memory, since the first two still use what
 * the last step frees.
 */
#include "pictures/record_rebuild.h"

#include <velmora/dive.h>
#include <velmora/kernel.h>
#include <velmora/win.h>

#include <algorithm>
#include <new>

#include "pictures/picture_view.h"
#include "pictures/record_window.h"

namespace velmora::app {
namespace {

// What a dropped record still holds: its worker (which may still be ending
// after a cancel), its DIVE buffer, its picture block and its view.
void ReleaseRecord(PictureRecord& record, HDIVE dive) {
    auto* view = static_cast<PictureView*>(record.view);
    // This wait comes first: the worker writes to the picture block and the DIVE buffer, and its
    // thread id lives in the view, so none of the three may go before it has ended.
    if (view != nullptr && view->tid != 0) DosWaitThread(&view->tid, DCWW_WAIT);
    if ((record.flags.load() & kRecordDiveBuffer) != 0)
        DiveFreeImageBuffer(dive, record.diveBuffer);
    if (record.image != nullptr) DosFreeMem(record.image);
    delete view;
    record.image = nullptr;
    record.view = nullptr;
}

void DeleteRecords(PictureRecord** records, int count) {
    for (int i = 0; i < count; ++i) delete records[i];
    delete[] records;
}

}  // namespace

PictureRecord** NewPictureRecords(int count) {
    auto* records = new (std::nothrow) PictureRecord*[static_cast<size_t>(count)]();
    if (records == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        records[i] = new (std::nothrow) PictureRecord();
        if (records[i] == nullptr) {
            // Slots 0 to i - 1 are filled at this point, so i is the number to delete.
            DeleteRecords(records, i);
            return nullptr;
        }
    }
    return records;
}

std::vector<int> PlanRecordRebuild(int oldCount, int newCount, USHORT flags, int keep,
                                   int dropEnd) {
    std::vector<int> destination(static_cast<size_t>(std::max(oldCount, 0)), -1);
    // Neither keeping nor dropping a range means: keep none.
    if ((flags & (kRebuildKeepHead | kRebuildDropToEnd)) == 0) return destination;
    int head = (flags & kRebuildKeepHead) ? keep : 0;
    int end = (flags & kRebuildDropToEnd) ? dropEnd : oldCount;
    end = std::clamp(end, 0, oldCount);
    // A head reaching past the dropped range keeps that range too, so that
    // no record is carried twice.
    end = std::max(end, std::min(head, oldCount));
    int copied = std::min({head, oldCount, newCount});
    for (int i = 0; i < copied; ++i) destination[i] = i;
    // Example with 10 old records, 8 new, keep 3, dropEnd 5: closing the gap sends 5..9 to 3..7
    // and drops 3 and 4. Without kRebuildCloseGap the tail keeps its indexes, so 5..7 stay and 8
    // and 9 fall past the new count and are dropped too.
    int dst = (flags & kRebuildCloseGap) ? head : end;
    for (int i = end; i < oldCount; ++i) {
        int to = dst + (i - end);
        if (to < newCount) destination[i] = to;
    }
    return destination;
}

void ReleasePictureRecords(AppState& app) {
    for (int i = 0; i < app.pictureCount && app.pictures != nullptr; ++i) {
        CloseRecordWindow(app.hab, *app.pictures[i]);
        ReleaseRecord(*app.pictures[i], app.dive);
    }
    // A null array is passed with count 0, so that a leftover count cannot index it.
    DeleteRecords(app.pictures, app.pictures != nullptr ? app.pictureCount : 0);
    app.pictures = nullptr;
    app.pictureCount = 0;
}

bool RebuildPictureRecords(AppState& app, MPARAM mp1, MPARAM mp2) {
    // The count is a picture number's range: 1..32767.
    int newCount = std::min<int>(SHORT1FROMMP(mp1), 0x7FFF);
    USHORT flags = SHORT2FROMMP(mp1);
    int oldCount = std::max<int>(app.pictureCount, 0);
    // Records that stay keep their address; a new place gets a fresh record.
    auto* fresh = new (std::nothrow) PictureRecord*[static_cast<size_t>(newCount)]();
    if (fresh == nullptr) return false;
    std::vector<int> plan =
        PlanRecordRebuild(oldCount, newCount, flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    for (int i = 0; i < oldCount; ++i) {
        if (plan[i] >= 0) fresh[plan[i]] = app.pictures[i];
    }
    for (int i = 0; i < newCount; ++i) {
        // A slot still null here is one the plan sent no old record to.
        if (fresh[i] == nullptr) fresh[i] = new (std::nothrow) PictureRecord();
        if (fresh[i] == nullptr) {
            for (int k = 0; k < newCount; ++k) {
                // Carried records still belong to app.pictures, so only the new ones are deleted;
                // slots not reached yet are null, which delete ignores.
                bool carried = std::find(plan.begin(), plan.end(), k) != plan.end();
                if (!carried) delete fresh[k];
            }
            delete[] fresh;
            return false;
        }
    }
    for (int i = 0; i < oldCount; ++i) {
        if (plan[i] >= 0) continue;
        CloseRecordWindow(app.hab, *app.pictures[i]);
        ReleaseRecord(*app.pictures[i], app.dive);
        delete app.pictures[i];
    }
    delete[] app.pictures;
    app.pictures = fresh;
    app.pictureCount = static_cast<SHORT>(newCount);
    return true;
}

}  // namespace velmora::app
