// The test module's pictures: what its page answers about them and how its
// GetImage delivers them (progress steps, delays, failures, waiting for a
// cancel), with what happened. Shared by the tests and the module they load
// (one instance per process).
#pragma once

#include <velmora/access_module.h>
#include <velmora/process_wide.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace velmora::app::testing {

struct VELMORA_PROCESS_WIDE TestPictureScript {
    // What the module's page answers, for every picture alike.
    USHORT width = 0;
    USHORT height = 0;
    USHORT bitCount = 24;
    ULONG fourcc = AM_FOURCC_BGR3;
    ULONG hasInfo = 0;
    std::map<USHORT, std::string> fileNames;  // Q_FILENAME by picture number
    // The same for thumbnails (kind 2).
    USHORT thumbWidth = 0;
    USHORT thumbHeight = 0;
    USHORT thumbBitCount = 24;
    // UM_SHOWPICTURES from a picture window goes on to the main client, as a
    // module's page passes a run on.
    bool relayShowPictures = false;

    // Q_SIZE of a full picture, like a camera module's, answers only when no
    // transfer holds the camera (else 0, and the worker asks AM_KIND_SIZE).
    bool sizeNeedsCamera = false;

    // How GetImage delivers: one transfer at a time holds the camera (a
    // waiting one withdrawn by its cancel), before each progress step it
    // waits stepDelayMs and posts the step to the progress window; its own
    // cancel (UM_CANCEL for its picture, or 0) stops it with AM_ERR_PICTURE. holdUntilCancelled
    // waits after the steps (at most 5 s) for the cancel. Otherwise it fills the buffer with
    // TestPixel (or, for a person to look at, a framed gradient of 24-bit pels) and answers
    // `result`. `released` ends the hold with the picture delivered.
    // Tests change these while an earlier transfer may still run: a
    // transfer reads them once, as it begins.
    std::vector<USHORT> steps;
    std::atomic<ULONG> stepDelayMs{0};
    std::atomic<bool> holdUntilCancelled{false};
    std::atomic<ULONG> result{AM_OK};
    bool gradient = false;
    std::atomic<bool> released{false};

    // What happened.
    std::atomic<int> getImageCalls{0};
    std::atomic<int> runningCalls{0};  // at this moment
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> cancels{0};       // UM_CANCEL at the page
    std::atomic<int> cancelsSeen{0};   // transfers that stopped for a cancel
    std::vector<ULONG> cancelsFor;     // UM_CANCEL's mp1, one by one
    std::atomic<int> sizesRefused{0};  // Q_SIZE answered 0 for a busy camera
    std::atomic<int> sizesFetched{0};  // AM_KIND_SIZE calls
    std::vector<ULONG> delivered;      // pictures delivered in full, in order
    std::atomic<ULONG> lastPicture{0}, lastKind{0}, lastSize{0};
    std::atomic<HWND> lastProgressWindow{0};
    std::atomic<PVOID> lastContext{nullptr};
    // Messages at the module's page: UM_RUNDONE's and UM_PICTUREINFO's mp1,
    // UM_SHOWPICTURES's mp1 (relayed to the main client as modules do).
    std::vector<ULONG> runsDone;
    std::vector<ULONG> infoAsked;
    std::vector<ULONG> showRelayed;

    void Reset() {
        width = height = 0;
        bitCount = 24;
        fourcc = AM_FOURCC_BGR3;
        hasInfo = 0;
        fileNames.clear();
        thumbWidth = thumbHeight = 0;
        thumbBitCount = 24;
        relayShowPictures = false;
        sizeNeedsCamera = false;
        steps.clear();
        stepDelayMs = 0;
        holdUntilCancelled = false;
        result = AM_OK;
        gradient = false;
        released = false;
        getImageCalls = runningCalls = mostAtOnce = cancels = cancelsSeen = 0;
        cancelsFor.clear();
        sizesRefused = sizesFetched = 0;
        delivered.clear();
        lastPicture = lastKind = lastSize = 0;
        lastProgressWindow = 0;
        lastContext = nullptr;
        runsDone.clear();
        infoAsked.clear();
        showRelayed.clear();
    }
};

inline TestPictureScript& TestPictures() {
    return ProcessWide<TestPictureScript>();
}

// The gradient's frame, 4 pels wide: blue 0x40, green 0x80, red 0xC0.
inline constexpr BYTE kGradientFrame[3] = {0x40, 0x80, 0xC0};
inline constexpr ULONG kGradientFrameWidth = 4;

// The byte at `offset` of picture `picture`'s pixel data: different for
// every picture and every place, so a test can tell any two apart.
inline BYTE TestPixel(ULONG picture, ULONG offset) {
    return static_cast<BYTE>(offset * 7 + offset / 251 + picture * 31);
}

}  // namespace velmora::app::testing
