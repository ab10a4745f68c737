// Opening and closing a Tarq camera: the back-end blocks, the boot-mode
// probe, the first contact, the compression tables and the image library.
#include <cstring>
#include <new>

#include "kx_record_access.h"
#include "tarq_camera.h"
#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"
#include "tarq_result.h"
#include "tarq_selectors.h"

namespace velmora::tarq {
namespace {

// The 32 owner characters and the terminating zero.
constexpr size_t kNameBufferSize = 33;
constexpr size_t kOwnerLength = 32;

void SetLibraryDefaults(TarqState& state) {
    IpImageLayout& layout = *state.layout;
    // Saved because the reset below clears the whole layout and this value must outlast it.
    const uint16_t stride = layout.rowStride;
    layout = IpImageLayout{};
    layout.fullWidth = kSensorWidth;
    layout.fullHeight = kSensorHeight;
    layout.outputFormat = IP_FORMAT_BGR;
    layout.rowStride = stride;
    layout.firstStrip = 1;
    layout.lastStrip = 1;
    KxImageProcessing& settings = *state.settings;
    settings.colorMode = 1;
    settings.rotationEnabled = 1;
    settings.rotationCode = 0;
    settings.useDefaultDisplay = 1;
}

// Boot-mode probe: a camera waiting for firmware echoes the handshake.
bool AnswersInBootMode(TarqLink& link) {
    // One retry only for the probe; the normal count returns whether or not the camera echoed,
    // before ordinary commands use the link.
    link.retryCount = 1;
    const bool echoed =
        TarqHandshake(link, reinterpret_cast<const uint8_t*>(kHandshakeText.data())) == kTarqOk;
    link.retryCount = kNormalRetries;
    return echoed;
}

// Finds the camera, names it and keeps its quality-1 compression table.
SHORT ConnectCamera(KxCamera& camera, TarqState& state) {
    const SHORT connected = TarqConnect(state);
    if (connected != KX_OK) return connected;
    // A name buffer that cannot be written is skipped; it does not fail the open.
    if (sdk::Writable(camera.name, kNameBufferSize)) {
        std::memcpy(camera.name, state.status.Owner(), kOwnerLength);
        camera.name[kOwnerLength] = '\0';
    }
    state.link->Sleep(10);
    uint8_t tables[kCompressionTablesReplySize];
    const TarqResult read = TarqCommand(*state.link, kOpReadCompressionTables, 0, 0, tables);
    if (read != kTarqOk) return MapLinkResult(read);
    // The reply holds tables for more than one quality; only the quality 1 part is kept.
    std::memcpy(state.compressionTable.data(), tables + kTableOffsetOfQuality[1], kNativeTableSize);
    return KX_OK;
}

SHORT PrepareLibrary(TarqState& state, bool* initialised) {
    // Success of this step is reported apart from the final result, so the caller knows to end the
    // library even if a later step fails.
    IpResult result = IpInitIPM(state.context.get());
    *initialised = result == IP_OK;
    if (result == IP_OK) result = IpCalculateColorTables(state.context.get());
    if (result == IP_OK) {
        IpDisplayCharacteristics display{};
        result = IpGetDisplayCharacteristics(state.context.get(), &display);
        std::memcpy(state.settings->display, &display, sizeof display);
    }
    return MapImagingResult(result);
}

}  // namespace

SHORT TarqOpenOp(KxCamera& camera) {
    const ULONG selector = camera.selector;
    if (!ServesSelector(TarqOperation::kOpen, selector)) return KX_ERR_UNSUPPORTED;
    KxDriver& driver = *camera.driver;
    // Owns the block until the release below, so an early return or the failure exit frees it.
    std::unique_ptr<TarqState> owned(new (std::nothrow) TarqState);
    TarqState* state = owned.get();
    if (state != nullptr) {
        state->context.reset(new (std::nothrow) IpContext);
        state->layout.reset(new (std::nothrow) IpImageLayout{});
        state->settings.reset(new (std::nothrow) KxImageProcessing{});
        // An offline camera has no link, which is why later code tests it before closing.
        if (selector != KX_SELECT_TARQ_OFFLINE) state->link.reset(new (std::nothrow) TarqLink);
    }
    if (state == nullptr || !state->context || !state->layout || !state->settings ||
        (selector != KX_SELECT_TARQ_OFFLINE && !state->link)) {
        camera.backend = nullptr;
        return KX_ERR_NO_MEMORY;
    }
    // Not an owner yet: the pointer is cleared again if the attempt fails.
    camera.backend = state;

    SHORT result = KX_OK;
    bool bootMode = false;
    if (selector == KX_SELECT_TARQ_OFFLINE) {
        driver.cameraOpen = 1;
    } else if (const TarqResult opened = TarqLinkOpen(*state->link, camera.port);
               opened != kTarqOk) {
        result = MapLinkResult(opened);
    } else {
        TarqLink& link = *state->link;
        link.Sleep(100);
        // Set once the port is open, so the failure exit knows there is a link to close.
        driver.cameraOpen = 1;
        state->currentSpeed = kLowestSpeedIndex;
        bootMode = AnswersInBootMode(link);
        // A camera in boot mode skips the first contact, and result stays KX_OK so that the
        // library is still prepared.
        if (bootMode) {
            driver.needsFirmware = 1;
        } else {
            result = ConnectCamera(camera, *state);
        }
    }
    bool initialised = false;
    if (result == KX_OK) {
        driver.cameraType = KX_CAMERA_TYPE_TARQ;
        result = PrepareLibrary(*state, &initialised);
        // Boot mode keeps the camera open even if preparing the library failed. KX_ERR_BOOT_MODE
        // therefore comes with a live back-end block: TarqLoadFirmware can use it, and TarqCloseOp
        // has to release it.
        if (result == KX_OK || bootMode) {
            SetLibraryDefaults(*state);
            camera.backend = owned.release();  // the camera record holds it until close
            return bootMode ? KX_ERR_BOOT_MODE : KX_OK;
        }
    }

    // Failure exit: nothing of the attempt stays behind.
    if (driver.cameraOpen == 1) {
        if (state->link) TarqLinkClose(*state->link);
        driver.cameraOpen = 0;
    }
    // Runs while owned still holds the context.
    if (initialised) IpEndIPM(state->context.get());
    camera.backend = nullptr;
    // Only these two codes reach the caller; a link timeout, for example, is reported as
    // KX_ERR_NO_CAMERA.
    return result == KX_ERR_IMAGE_PROCESSING || result == KX_ERR_NO_MEMORY ? result
                                                                           : KX_ERR_NO_CAMERA;
}

SHORT TarqCloseOp(KxCamera& camera) {
    if (!ServesSelector(TarqOperation::kClose, camera.selector)) return KX_ERR_UNSUPPORTED;
    // Takes back the ownership released at open; the block is freed on return, after the library
    // has finished with its context.
    std::unique_ptr<TarqState> state(StateOf(camera));
    if (state->link) TarqLinkClose(*state->link);
    IpEndIPM(state->context.get());
    camera.backend = nullptr;
    camera.driver->cameraOpen = 0;
    // Open only ever sets this flag, so a leftover 1 would make a later TarqLoadFirmware skip the
    // banner check and the entry into boot mode.
    camera.driver->needsFirmware = 0;
    return KX_OK;
}

}  // namespace velmora::tarq
