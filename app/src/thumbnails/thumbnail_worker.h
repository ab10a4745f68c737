// The thumbnail fetch: one thumbnail of the range as a job on a thread of
// its own. It owns its block until it hands it to the window by
// UM_IMAGEREADY (mp1: the fetch); a window that closed meanwhile has let go
// of it, and the fetch then frees what it got and ends unseen.
#pragma once

#include <velmora/os_types.h>

#include <atomic>

namespace velmora::app {

struct ThumbnailFetch {
    // What it asks, set before it starts.
    HWND client;
    HMODULE module;
    ULONG interface;
    void* context;
    ULONG picture;
    USHORT width, height, bitCount;
    // Fetches not yet ended; velmora's end waits for 0 before the module goes.
    std::atomic<int>* outstanding;
    // What it got: the 78-byte header and pixels (0 on failure), and the
    // message that says why it failed (0: it did not).
    BYTE* image;
    ULONG failure;
    // Set by whichever of the fetch and the window is done first; the
    // second frees it (or, for the window, takes what it got).
    std::atomic<bool> firstDone;
};

// Starts `fetch` (new'ed by the caller, given away here); null if no thread
// could be made, the fetch then freed.
ThumbnailFetch* StartThumbnailFetch(ThumbnailFetch* fetch);

// The window is closing: the fetch's result goes nowhere. Frees it when it
// has already ended, else leaves that to it.
void LetGoOfThumbnailFetch(ThumbnailFetch* fetch);

// After UM_IMAGEREADY: the window is done with the fetch (it took the block
// or freed it).
void EndThumbnailFetch(ThumbnailFetch* fetch);

}  // namespace velmora::app
