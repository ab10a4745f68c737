// An access module for the application's tests: it follows the contract
// with the behaviour the test scripts in TestModuleState. Built in three
// forms: complete, without QueryVersion, and without InitCamera.
#include <velmora/transfer_cancels.h>
#include <velmora/win.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "test_module_state.h"
#include "test_picture_script.h"

using velmora::app::testing::TestModule;
using velmora::app::testing::TestModuleState;
using velmora::app::testing::TestPictures;
using velmora::app::testing::TestPictureScript;

namespace {

const DLGITEMROW kPageItems[] = {
    {WC_STATIC, velmora::app::testing::kTestPageTitle, 258, 20, 120, 100, 10, WS_VISIBLE | SS_TEXT},
};
// InitCamera loads this template by its id, with the module's handle as the source.
const DLGTABLE kDialogs[] = {
    {velmora::app::testing::kTestPageDialog, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kPageItems)},
};
const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0, nullptr, 0};

// The one static object is built when the module is loaded and destroyed when it is unloaded. The
// counts live in the process-wide state, so a test can still read them once the module is gone.
struct LoadCounter {
    LoadCounter() { ++TestModule().loads; }
    ~LoadCounter() { ++TestModule().unloads; }
} loadCounter;

// What InitCamera hands out as its context: the notebook and page id that TermCamera needs to take
// the page out again.
struct Context {
    HWND notebook = 0;
    ULONG pageId = 0;
};
// A context that no TermCamera took back goes with the module, as it would
// with the process.
std::unique_ptr<Context> liveContext;

// The module's camera and its transfers' cancels, as a camera module has them.
std::mutex camera;
// FetchImage enters each scripted call here under its picture number, and UM_CANCEL at the page
// reaches it through the same object from another thread.
velmora::TransferCancels transfers;
// Guards the append to the script's `delivered` list.
std::mutex delivering;

// Keeps the highest count of simultaneous calls without a lock. A failed exchange reloads `most`,
// so the loop retries only while this call's count is still higher: with running 2 and most 1,
// another thread storing 3 first makes the loop end and leaves the 3.
void NoteRunning(TestPictureScript& script) {
    int running = ++script.runningCalls;
    for (int most = script.mostAtOnce; running > most;) {
        if (script.mostAtOnce.compare_exchange_weak(most, running)) break;
    }
}

// Blue falls to the right, red grows to the right, green grows upwards
// (rows are bottom-up), inside a frame of one colour.
void FillGradient(BYTE* bytes, ULONG size, ULONG width, ULONG height) {
    using velmora::app::testing::kGradientFrame;
    using velmora::app::testing::kGradientFrameWidth;
    // Bytes from one row to the next. The inner loop writes only `width` pels, so pels that
    // AM_ROW_PIXELS adds beyond them keep what the buffer held.
    ULONG row = AM_ROW_PIXELS(width) * 3;
    // A row is drawn only if it fits in the buffer whole, so a short buffer gets fewer rows
    // instead of an overrun.
    for (ULONG y = 0; y < height && (y + 1) * row <= size; ++y) {
        for (ULONG x = 0; x < width; ++x) {
            BYTE* pel = bytes + y * row + x * 3;
            // The order of the tests matters for tiny pictures: with a width below 4 the unsigned
            // width - 4 wraps round, but x < 4 has already settled the answer. The same holds for
            // the height.
            bool frame = x < kGradientFrameWidth || y < kGradientFrameWidth ||
                         x >= width - kGradientFrameWidth || y >= height - kGradientFrameWidth;
            // For a width of 96, x = 4 gives blue 255 - 10 = 245 and red 10, and x = 91 gives blue
            // 14 and red 241.
            pel[0] = frame ? kGradientFrame[0] : static_cast<BYTE>(255 - x * 255 / width);
            pel[1] = frame ? kGradientFrame[1] : static_cast<BYTE>(y * 255 / height);
            pel[2] = frame ? kGradientFrame[2] : static_cast<BYTE>(x * 255 / width);
        }
    }
}

// The script's transfer: progress steps with delays, stopped by its own
// cancel as a real module's progress callback stops its library.
ULONG ScriptedTransfer(ULONG picture, PVOID buffer, ULONG size, HWND progress,
                       const velmora::TransferCancels::Transfer& transfer) {
    TestPictureScript& script = TestPictures();
    // Counts as it reports, so a caller has to return at once on true; asking again would count
    // the same transfer twice.
    auto cancelled = [&] {
        if (!transfer.Cancelled()) return false;
        ++script.cancelsSeen;
        return true;
    };
    // Local copies keep a change made during the steps out of this transfer. `released` is read
    // live instead, because the hold below waits for it to change.
    const std::vector<USHORT> steps = script.steps;
    const ULONG stepDelayMs = script.stepDelayMs;
    const bool hold = script.holdUntilCancelled;
    const ULONG result = script.result;
    // The cancel is checked after the delay and before the post, so a cancel that arrives during
    // the delay lets no further step out.
    for (USHORT step : steps) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stepDelayMs));
        if (cancelled()) return AM_ERR_PICTURE;
        if (progress != 0) WinPostMsg(progress, UM_PROGRESS, MPFROMSHORT(step), 0);
    }
    if (hold) {
        // Released or timed out, the loop falls through to the scripted result and the delivery.
        // Only a cancel leaves from here with AM_ERR_PICTURE, and it is noticed within about 2 ms.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!script.released && std::chrono::steady_clock::now() < deadline) {
            if (cancelled()) return AM_ERR_PICTURE;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Only the low 16 bits decide about failure, but the caller gets the whole value with its high
    // word. A failed transfer leaves the buffer untouched and is not listed as delivered.
    if ((result & 0xFFFF) != AM_OK) return result;
    {
        const std::lock_guard lock(delivering);
        script.delivered.push_back(picture);
    }
    auto* bytes = static_cast<BYTE*>(buffer);
    if (script.gradient) {
        FillGradient(bytes, size, script.width, script.height);
    } else {
        for (ULONG i = 0; i < size; ++i) bytes[i] = velmora::app::testing::TestPixel(picture, i);
    }
    return AM_OK;
}

// Both forms of GetImage end here. A size question is answered from the script; other kinds are
// recorded and counted, wait for the camera and then run ScriptedTransfer.
ULONG FetchImage(PVOID context, ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                 HWND progress) {
    TestModuleState& state = TestModule();
    // A test's own function replaces everything below: no call is counted, no camera is taken and
    // UM_CANCEL has no transfer to find.
    if (state.getImage) return state.getImage(picture, kind, buffer, size, progress);
    TestPictureScript& script = TestPictures();
    // Entered before the camera is asked for, so that a cancel can also withdraw a call still
    // waiting its turn. The lock is declared later and therefore released before the transfer is
    // destroyed.
    velmora::TransferCancels::Transfer transfer(transfers, picture);
    std::unique_lock lock(camera, std::defer_lock);
    if (kind == AM_KIND_SIZE) {
        ++script.sizesFetched;
        if (!velmora::LockUnlessCancelled(lock, transfer) || size < sizeof(ULONG))
            return AM_ERR_PICTURE;
        auto answer = static_cast<ULONG>(AM_MP_PAIR(script.width, script.height));
        // Copied bytewise because an untyped buffer promises no alignment for a ULONG.
        std::memcpy(buffer, &answer, sizeof answer);
        return AM_OK;
    }
    ++script.getImageCalls;
    script.lastPicture = picture;
    script.lastKind = kind;
    script.lastSize = size;
    script.lastProgressWindow = progress;
    script.lastContext = context;
    // Counted while waiting for the camera too: two calls here at once
    // mean two workers, whatever the camera lets through.
    NoteRunning(script);
    // ScriptedTransfer has not started here, so this path counts the cancel itself. Every way out
    // after NoteRunning must lower runningCalls, or later peaks would read too high.
    if (!velmora::LockUnlessCancelled(lock, transfer)) {
        ++script.cancelsSeen;
        --script.runningCalls;
        return AM_ERR_PICTURE;
    }
    // The lock is held until this function returns, which makes scripted transfers run one after
    // another.
    ULONG result = ScriptedTransfer(picture, buffer, size, progress, transfer);
    --script.runningCalls;
    return result;
}

}  // namespace

VELMORA_RESOURCES(kResources)

#ifndef TEST_MODULE_WITHOUT_QUERY_VERSION
VELMORA_EXPORT ULONG QueryVersion(PULONG moduleVersion, PULONG interfaceVersion,
                                  PULONG requiredHostVersion) {
    TestModuleState& state = TestModule();
    *moduleVersion = state.versions[0];
    *interfaceVersion = state.versions[1];
    *requiredHostVersion = state.versions[2];
    return 0;
}
#endif

#ifndef TEST_MODULE_WITHOUT_INIT_CAMERA
namespace {

// The low word of mp1 is the question. The high word of mp2 is the kind, except for Q_FILENAME,
// where mp1's high word is the picture and mp2 the caller's buffer; the two flags mean nothing
// there and go unused.
MRESULT Query(MPARAM mp1, MPARAM mp2) {
    TestPictureScript& pictures = TestPictures();
    bool fullPicture = AM_MP_HIGH(mp2) == AM_KIND_PICTURE;
    bool thumbnail = AM_MP_HIGH(mp2) == AM_KIND_THUMBNAIL;
    switch (AM_MP_LOW(mp1)) {
        case Q_COUNT:
            return TestModule().pictureCount;
        case Q_INTERFACE:
            return TestModule().interfaceVersion;
        case Q_SIZE: {
            if (thumbnail) return AM_MP_PAIR(pictures.thumbWidth, pictures.thumbHeight);
            if (!fullPicture) return 0;
            if (pictures.sizeNeedsCamera) {
                // Tried, not waited for: a wait would block the page's thread, and UM_CANCEL,
                // which could end the transfer holding the camera, arrives through that same page.
                const std::unique_lock free(camera, std::try_to_lock);
                if (!free.owns_lock()) {
                    ++pictures.sizesRefused;
                    return 0;
                }
            }
            return AM_MP_PAIR(pictures.width, pictures.height);
        }
        case Q_BITCOUNT:
            if (thumbnail) return pictures.thumbBitCount;
            return fullPicture ? pictures.bitCount : 0;
        case Q_FOURCC:
            return fullPicture ? pictures.fourcc : 0;
        case Q_HASINFO:
            return pictures.hasInfo;
        case Q_FILENAME: {
            auto found = pictures.fileNames.find(AM_MP_HIGH(mp1));
            auto* name = static_cast<char*>(PVOIDFROMMP(mp2));
            if (found == pictures.fileNames.end() || name == nullptr) return 0;
            // The buffer must have CCHMAXPATH bytes even for a short name, since strncpy fills the
            // rest with zeros. It adds no zero to a name that is too long, so the next line sets
            // one.
            std::strncpy(name, found->second.c_str(), CCHMAXPATH - 1);
            name[CCHMAXPATH - 1] = '\0';
            return MRFROMP(name);
        }
        default:
            return 0;
    }
}

MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    TestPictureScript& pictures = TestPictures();
    // Noted before the switch, so the list keeps the order in which both messages arrived.
    if (msg == UM_SHOWPICTURES || msg == UM_RUNDONE) {
        TestModule().pageMessages.push_back({msg, mp1});
    }
    switch (msg) {
        case UM_QUERY:
            return Query(mp1, mp2);
        case UM_CANCEL:
            ++pictures.cancels;
            pictures.cancelsFor.push_back(static_cast<ULONG>(mp1));
            // This only marks the transfer; the worker stops at its next check.
            transfers.Cancel(static_cast<ULONG>(mp1));
            return 0;
        case UM_RUNDONE:
            pictures.runsDone.push_back(static_cast<ULONG>(mp1));
            return 0;
        case UM_PICTUREINFO:
            pictures.infoAsked.push_back(static_cast<ULONG>(mp1));
            return 0;
        case UM_SHOWPICTURES:
            // Recorded whether or not the message is passed on, so a test can see the request with
            // relaying turned off.
            pictures.showRelayed.push_back(static_cast<ULONG>(mp1));
            if (pictures.relayShowPictures) {
                WinPostMsg(TestModule().mainClient, UM_SHOWPICTURES, mp1, mp2);
            }
            return 0;
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

VELMORA_EXPORT ULONG InitCamera(HAB hab, HINI profile, HMODULE module, HWND notebook,
                                HWND mainClient, ULONG port, PULONG mainPage, PPVOID context) {
    TestModuleState& state = TestModule();
    ++state.initCalls;
    state.hab = hab;
    state.profile = profile;
    state.module = module;
    state.notebook = notebook;
    state.mainClient = mainClient;
    state.port = port;
    // The call and its arguments are recorded before this, so a test can inspect a refused start
    // too. No page is made then, and mainPage and context stay unwritten.
    if ((state.initResult & 0xFFFF) != AM_OK) return state.initResult;
    HWND page = WinLoadDlg(notebook, notebook, PageProc, module,
                           velmora::app::testing::kTestPageDialog, nullptr);
    // Replaces a context still held from an earlier call, whose pointer is invalid from here on.
    // The page id stays 0 until the notebook assigns one.
    liveContext = std::make_unique<Context>(Context{notebook, 0});
    Context* own = liveContext.get();
    own->pageId = static_cast<ULONG>(WinSendMsg(
        notebook, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE, BKA_LAST)));
    WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(own->pageId), MPFROMHWND(page));
    WinSendMsg(notebook, BKM_SETTABTEXT, MPFROMLONG(own->pageId), MPFROMP("~Test"));
    // Posted rather than sent, so UM_INIT waits in the queue instead of running inside this call.
    WinPostMsg(page, UM_INIT, 0, 0);
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(own->pageId), 0);
    *mainPage = page;
    *context = own;
    state.mainPage = page;
    state.context = own;
    // Returns the scripted value, not plain AM_OK, so that a high word set by the test reaches the
    // caller.
    return state.initResult;
}
#endif

// Both forms of GetImage through one export: the arguments are taken as
// register-wide words and read in the form that the module's interface
// version (Q_INTERFACE) makes velmora use.
VELMORA_EXPORT ULONG GetImage(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e,
                              uintptr_t f) {
    // The older form has no context: its first word is already the picture, everything sits one
    // place earlier and `f` is never read. The call is then recorded with a null context.
    if (TestModule().interfaceVersion < AM_HOST_INTERFACE_VERSION) {
        return FetchImage(nullptr, static_cast<ULONG>(a), static_cast<ULONG>(b),
                          reinterpret_cast<PVOID>(c), static_cast<ULONG>(d), static_cast<HWND>(e));
    }
    return FetchImage(reinterpret_cast<PVOID>(a), static_cast<ULONG>(b), static_cast<ULONG>(c),
                      reinterpret_cast<PVOID>(d), static_cast<ULONG>(e), static_cast<HWND>(f));
}

VELMORA_EXPORT ULONG TermCamera(PVOID context) {
    TestModuleState& state = TestModule();
    ++state.termCalls;
    state.termContext = context;
    auto* own = static_cast<Context*>(context);
    // The pointer is compared before it is followed, so null or a foreign pointer is merely
    // recorded. A repeated call finds liveContext empty and deletes no second page.
    if (own != nullptr && own == liveContext.get()) {
        // Sent before the reset, because the message still needs the notebook and page id from the
        // context.
        WinSendMsg(own->notebook, BKM_DELETEPAGE, MPFROMLONG(own->pageId), MPFROMSHORT(BKA_SINGLE));
        liveContext.reset();
    }
    return 0;
}
