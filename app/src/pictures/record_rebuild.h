// Rebuilding the picture records when the module reports a new number of
// pictures: some records keep their windows and cached pictures, the rest
// are closed and freed.
#pragma once

#include <velmora/os_types.h>

#include <vector>

#include "app_state.h"

namespace velmora::app {

// Flag bits of UM_PICTURECOUNT (high word of mp1).
inline constexpr USHORT kRebuildKeepHead = 0x0001;   // keep the first `keep` records
inline constexpr USHORT kRebuildDropToEnd = 0x0002;  // drop the records before `dropEnd`
inline constexpr USHORT kRebuildCloseGap = 0x0004;   // move the tail up behind the head

// Where each old record goes: its index in the new array, or -1 when it is
// closed and freed. Every old record is either carried or dropped, no new
// index is used twice, and nothing lands past the new count.
std::vector<int> PlanRecordRebuild(int oldCount, int newCount, USHORT flags, int keep, int dropEnd);

// `count` zeroed records, each allocated on its own; null if any cannot be had.
PictureRecord** NewPictureRecords(int count);

// UM_PICTURECOUNT on the main thread: mp1 low = new count, high = flags;
// mp2 low = keep, high = drop end. Windows of dropped records are closed
// and waited for; carried records keep their address, so their windows and
// workers go on untouched. False, changing nothing, if the new records
// cannot be had (the caller shows 4105).
bool RebuildPictureRecords(AppState& app, MPARAM mp1, MPARAM mp2);

// At the end, before the module is terminated: closes every picture window
// (no worker may call GetImage after TermCamera), frees what the records
// hold and the array itself.
void ReleasePictureRecords(AppState& app);

}  // namespace velmora::app
