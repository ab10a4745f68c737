// Opening and closing a Zolk camera, and the link check every operation
// starts with: reset by line break, 1024-byte blocks, and the bit rate the
// open settled on.
#include <cstdio>
#include <cstring>
#include <new>

#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

// Brings a camera from a closed port to a usable state, keeps its link alive between operations,
// and takes it all down again. Opening builds the state, starts at the slowest rate, searches for
// the fastest one that works, then prepares the imaging library. The rate found is kept in the
// state, and the link check returns to it after a line break. A camera running only its loader is
// still opened, without its id number or tables. The waits between commands are part of each
// sequence.
constexpr uint32_t kBreakHoldMs = 1000;
constexpr uint32_t kBreakRecoverMs = 1100;
constexpr uint32_t kCommandPauseMs = 100;
constexpr uint32_t kRatePauseMs = 200;
constexpr int kLargestBlocks = 8;
constexpr int kFastestSearchedRate = 3;  // 57600
constexpr size_t kNameBufferSize = 33;

SHORT Mapped(ZolkInternalStatus status) {
    return ZolkStatusToError(status);
}

// Break on, a wait, break off: the camera and the host are back at 9600.
ZolkInternalStatus ResetByBreak(ZolkState& state) {
    ZolkCalls calls = state.Calls();
    // If the break cannot be switched on, neither wait is spent and the error goes straight back.
    if (ZolkInternalStatus status = ZolkBreakOn(calls); status != kStatusOk) return status;
    calls.link.Sleep(kBreakHoldMs);
    if (ZolkInternalStatus status = ZolkBreakOff(calls); status != kStatusOk) return status;
    calls.link.Sleep(kBreakRecoverMs);
    return kStatusOk;
}

SHORT SearchRate(ZolkState& state) {
    ZolkCalls calls = state.Calls();
    uint16_t pictures = 0;
    // Asked at the rate the break left, before any change: a camera silent here ends the search at
    // once.
    if (ZolkInternalStatus status = ZolkGetShortStatus(calls, &pictures); status != kStatusOk) {
        return Mapped(status);
    }
    calls.link.Sleep(kCommandPauseMs);
    ZolkSetBlockSize(calls, kLargestBlocks);
    calls.link.Sleep(kCommandPauseMs);
    // Goes from fastest to slowest and keeps the first rate at which a full status comes back.
    // Accepting the rate command is not enough, since the answer must also arrive at the new
    // speed.
    for (int rate = kFastestSearchedRate; rate >= 0; --rate) {
        if (ZolkSetRate(calls, rate) != kStatusOk) continue;
        calls.link.Sleep(kRatePauseMs);
        ZolkStatus status;
        if (ZolkGetStatus(calls, &status) == kStatusOk) {
            state.rateIndex = static_cast<uint16_t>(rate);
            calls.link.Sleep(kRatePauseMs);
            return KX_OK;
        }
        // The failed attempt may have left the two ends at different rates. The break brings them
        // together again, and the block size is then set anew before the next slower rate.
        ResetByBreak(state);
        ZolkSetBlockSize(calls, kLargestBlocks);
        calls.link.Sleep(kCommandPauseMs);
    }
    return KX_ERR_COMMUNICATION;
}

void WriteNumber(char* buffer, uint32_t number) {
    // At most 33 bytes are written, terminator included, so the buffer passed in must have that
    // much room.
    std::snprintf(buffer, kNameBufferSize, "%ld", static_cast<long>(number));
}

void SetDefaults(ZolkState& state) {
    *state.layout = IpImageLayout{};
    state.layout->fullWidth = kSensorWidth;
    state.layout->fullHeight = kSensorHeight;
    state.layout->outputFormat = IP_FORMAT_BGR;
    state.layout->firstStrip = 1;
    state.layout->lastStrip = 1;
    // The settings are changed field by field, unlike the layout, which is replaced whole. This
    // keeps the display characteristics that PrepareLibrary has already copied into them.
    state.settings->colorMode = 1;
    state.settings->rotationEnabled = 1;
    state.settings->rotationCode = 0;
    state.settings->useDefaultDisplay = 1;
    state.spare->fill(0);
    state.cfaSource = kCfaSourceCamera;
}

SHORT PrepareLibrary(ZolkState& state, bool loaderMode, bool* initialised) {
    SHORT rc = ZolkImagingError(IpInitIPM(state.context.get()));
    *initialised = rc == KX_OK;
    // A camera in its loader is not asked for its matrix and table.
    if (rc == KX_OK && !loaderMode) rc = ZolkLoadCameraTables(state);
    if (rc == KX_OK) rc = ZolkImagingError(IpCalculateColorTables(state.context.get()));
    if (rc == KX_OK) {
        IpDisplayCharacteristics display{};
        rc = ZolkImagingError(IpGetDisplayCharacteristics(state.context.get(), &display));
        std::memcpy(state.settings->display, &display, sizeof display);
    }
    return rc;
}

ZolkState* NewState() {
    // Either every part exists or null is returned: deleting the state releases whichever parts
    // were allocated. The caller owns the result.
    auto* state = new (std::nothrow) ZolkState;
    if (state == nullptr) return nullptr;
    state->link.reset(new (std::nothrow) ZolkLink);
    state->device.reset(new (std::nothrow) ZolkDevice);
    state->context.reset(new (std::nothrow) IpContext{});
    state->layout.reset(new (std::nothrow) IpImageLayout{});
    state->settings.reset(new (std::nothrow) KxImageProcessing{});
    state->spare.reset(new (std::nothrow) std::array<uint8_t, kSpareBlockSize>{});
    if (!state->link || !state->device || !state->context || !state->layout || !state->settings ||
        !state->spare) {
        delete state;
        return nullptr;
    }
    return state;
}

}  // namespace

// PrepareLibrary copies the display characteristics as raw bytes, so a difference in size must
// stop the build.
static_assert(sizeof(IpDisplayCharacteristics) == sizeof(KxImageProcessing{}.display));

// Operations pass full as true: two quick status requests come first, and an answer to either
// leaves the link untouched. Only the open passes false, which always goes through the break and
// the rate search.
SHORT ZolkEnsureLink(ZolkState& state, bool full) {
    ZolkCalls calls = state.Calls();
    if (full) {
        uint16_t pictures = 0;
        if (ZolkGetShortStatus(calls, &pictures) == kStatusOk) return KX_OK;
        calls.link.Sleep(kCommandPauseMs);
        if (ZolkGetShortStatus(calls, &pictures) == kStatusOk) return KX_OK;
    }
    ZolkIdent ident;
    ZolkGetIdent(calls, &ident);
    // The loader is recognised before the break, so a camera waiting for firmware is not reset.
    if (ident.programCode == kLoaderProgramCode) return KX_ERR_NEEDS_FIRMWARE;
    if (ZolkInternalStatus status = ResetByBreak(state); status != kStatusOk) return Mapped(status);
    if (!full) return SearchRate(state);
    if (ZolkInternalStatus status = ZolkSetBlockSize(calls, kLargestBlocks); status != kStatusOk) {
        return Mapped(status);
    }
    calls.link.Sleep(kCommandPauseMs);
    // After the break the link is back at 9600, so the rate found at open is set again instead of
    // being searched for.
    const ZolkInternalStatus status = ZolkSetRate(calls, state.rateIndex);
    calls.link.Sleep(kRatePauseMs);
    return Mapped(status);
}

SHORT ZolkOpenCamera(KxCamera& camera) {
    ZolkState* state = NewState();
    if (state == nullptr) return KX_ERR_NO_MEMORY;
    camera.backend = state;
    KxDriver& driver = *camera.driver;
    ZolkCalls calls = state->Calls();

    SHORT rc = Mapped(ZolkOpenLink(calls, camera.port));
    bool loaderMode = false;
    bool initialised = false;
    if (rc == KX_OK) {
        calls.link.Sleep(kCommandPauseMs);
        // Marks the port as open, which the failure exit reads to decide whether it has to close
        // it.
        driver.cameraOpen = 1;
        rc = Mapped(ZolkSetRate(calls, 0));
        calls.link.Sleep(kRatePauseMs);
        state->rateIndex = 0;
        if (rc == KX_OK) rc = Mapped(ZolkSetBlockSize(calls, 0));
        calls.link.Sleep(kCommandPauseMs);
        if (rc == KX_OK) rc = ZolkEnsureLink(*state, false);
        // A camera in its loader is no failure yet: the error is remembered and cleared so that
        // the library is still prepared.
        loaderMode = rc == KX_ERR_NEEDS_FIRMWARE;
        if (loaderMode) rc = KX_OK;
        if (rc == KX_OK && !loaderMode) {
            uint32_t idNumber = 0;
            rc = Mapped(ZolkGetIdNumber(calls, &idNumber));
            if (rc == KX_OK) WriteNumber(camera.name, idNumber);
        }
    }
    if (rc == KX_OK) {
        driver.cameraType = KX_CAMERA_TYPE_ZOLK;
        rc = PrepareLibrary(*state, loaderMode, &initialised);
    }
    if (rc == KX_OK) {
        SetDefaults(*state);
        // Boot mode is returned as an error code, but the camera stays open, with its state
        // attached and the port in use.
        return loaderMode ? KX_ERR_BOOT_MODE : KX_OK;
    }

    // Failure exit: the port closed and nothing of the attempt left.
    if (driver.cameraOpen == 1) {
        // The calls refer to the link and device inside the state, so the port is closed before
        // the state is deleted.
        ZolkCloseLink(calls);
        driver.cameraOpen = 0;
    }
    if (initialised) IpEndIPM(state->context.get());
    delete state;
    camera.backend = nullptr;
    // Only imaging and memory errors keep their code; a communication error, for example, reaches
    // the caller as no camera.
    return rc == KX_ERR_IMAGE_PROCESSING || rc == KX_ERR_NO_MEMORY ? rc : KX_ERR_NO_CAMERA;
}

// The camera is asked back to 9600 and short blocks; whether it answers or
// not (an unplugged camera at exit), the link is closed and the state freed,
// and its error is what close returns.
SHORT ZolkCloseCamera(KxCamera& camera) {
    ZolkState* state = StateOf(camera);
    ZolkInternalStatus status = kStatusOk;
    if (camera.driver->cameraType == KX_CAMERA_TYPE_ZOLK) {
        ZolkCalls calls = state->Calls();
        status = ZolkSetRate(calls, 0);
        // The block size is asked for only if the rate command succeeded; otherwise the rate error
        // is the one returned.
        if (status == kStatusOk) {
            calls.link.Sleep(kRatePauseMs);
            state->rateIndex = 0;
            status = ZolkSetBlockSize(calls, 0);
        }
    }
    ZolkCloseLink(state->Calls());
    IpEndIPM(state->context.get());
    delete state;
    camera.backend = nullptr;
    camera.driver->cameraOpen = 0;
    camera.driver->needsFirmware = 0;
    return Mapped(status);
}

}  // namespace velmora::zolk
