// The picture worker: fetches one full picture into its record's block
// (unless the block already holds it), fills the DIVE buffer and tells the
// window. Runs on a thread of its own, started by the picture window.
#pragma once

#include <velmora/os_types.h>

#include <cstdint>

namespace velmora::app {

// UM_DIVEERROR's mp1: the action in the high word (2 = close the window),
// the failed step in the low word.
inline constexpr ULONG kDiveActionQuit = 1;
inline constexpr ULONG kDiveActionClose = 2;
inline constexpr ULONG kDiveErrorAllocation = (kDiveActionClose << 16) | 0x3001;
inline constexpr ULONG kDiveErrorAccess = (kDiveActionClose << 16) | 0x3002;

// Argument: the address of the PictureRecord, whose view is filled.
void RunPictureWorker(uintptr_t recordAddress);

}  // namespace velmora::app
