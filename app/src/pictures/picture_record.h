// One picture the module offers (and the single thumbnail window's record):
// its window, that window's thread, and the picture block kept as a cache.
#pragma once

#include <velmora/os_types.h>

#include <atomic>

namespace velmora::app {

// Flag bits of PictureRecord::flags.
inline constexpr USHORT kRecordProgressDrawn = 0x0001;
inline constexpr USHORT kRecordDataComplete = 0x0002;
inline constexpr USHORT kRecordImageAllocated = 0x0008;
inline constexpr USHORT kRecordDiveBuffer = 0x0020;
inline constexpr USHORT kRecordGetImageRunning = 0x0040;
inline constexpr USHORT kRecordNoInformation = 0x0080;
// A window thread runs on this record, from before it starts until after it
// has cleared frame: frame alone is 0 while a started thread is still
// creating its window, and a record freed then would be written to.
inline constexpr USHORT kRecordWindowThread = 0x0010;
inline constexpr USHORT kRecordRunCoversAll = 0x8000;  // thumbnail record only

struct PictureRecord;

struct PictureRecord {
    TID tid;
    HAB hab;
    // 0 while no window exists; the window thread clears it last, so 0 also
    // means its thread has ended. Polled by the main thread in a rebuild.
    std::atomic<HWND> frame;
    HWND client;
    HWND notify;
    BYTE* image;           // 78-byte BMP header, then the pixel data
    void* view;            // PictureView or ThumbnailView, kept after the window closes
    const char* saveName;  // 0 for viewing, else the name a save run wants
    ULONG diveBuffer;
    SHORT first;
    SHORT last;
    // Changed by the window and its worker on different threads.
    std::atomic<USHORT> flags;
};

inline bool HasWindowThread(const PictureRecord& record) {
    return (record.flags.load() & kRecordWindowThread) != 0;
}

}  // namespace velmora::app
