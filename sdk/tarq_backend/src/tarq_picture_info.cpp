// Where a picture lies, its information and its thumbnail.
#include <cstring>
#include <memory>
#include <new>

#include "half_second_clock.h"
#include "native_file.h"
#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_pictures.h"
#include "tarq_result.h"
#include "velmora/kernel.h"

namespace velmora::tarq {
namespace {

constexpr uint16_t kPictureWidth = 756;
constexpr uint16_t kPictureHeight = 504;
constexpr uint32_t kFixedSubjectDistance = 500;
constexpr uint16_t kFixedFocusMode = 2;

// The camera sends numbers high byte first, so the bytes 02 F4 read as 756.
uint16_t Word(const uint8_t* reply, int offset) {
    return static_cast<uint16_t>(reply[offset] << 8 | reply[offset + 1]);
}

// The high word is widened before the shift, since a 16-bit value promoted to int could run into
// the sign bit. The bytes 00 01 00 02 give 65538.
uint32_t Long(const uint8_t* reply, int offset) {
    return static_cast<uint32_t>(Word(reply, offset)) << 16 | Word(reply, offset + 2);
}

// Picks the fields out of their fixed places in the reply, which must hold at least 45 bytes, as
// the description ends at byte 44. Fields that the reply does not fill stay zero through the
// initialiser.
TarqPictureHeader HeaderOfMemoryReply(const uint8_t* reply) {
    TarqPictureHeader h{};
    h.firstByte = reply[0];
    h.secondByte = reply[1];
    h.pictureNumber = Word(reply, 2);
    h.qualityCode = reply[4];
    h.compressedSize = Long(reply, 8);
    h.timeTaken = static_cast<int32_t>(Long(reply, 12));
    h.flashFired = reply[16];
    h.flashMode = reply[17];
    h.exposureA = reply[18];
    h.focusStep = reply[19];
    h.focusMode = reply[20];
    h.zoomCode = reply[21];
    h.byte22 = reply[22];
    h.exposureB = reply[24];
    h.exposureC = reply[25];
    h.selfTimer = reply[27];
    h.exposureTime = Long(reply, 28);
    h.aperture = reply[33];
    h.battery = reply[34];
    h.exposureProgram = reply[35];
    h.cameraValue = reply[36];
    std::memcpy(h.description, reply + 37, 8);
    // The eight description bytes need not end in a zero, so the terminator is set here.
    h.description[8] = '\0';
    return h;
}

// Codes other than 0 and 2 all give 50. That includes codes above 2, which TarqTransferPicture
// refuses, so a picture can have information and still not be transferable.
SHORT QualityValue(uint16_t code) {
    return code == 0 ? 83 : code == 2 ? 17 : 50;
}

// Codes 0 to 6 index the table; a higher code gets the value of code 0, 93, instead of reading
// past its end.
SHORT ZoomValue(uint16_t code) {
    constexpr SHORT kZoom[] = {93, 79, 64, 50, 36, 21, 7};
    return code <= 6 ? kZoom[code] : kZoom[0];
}

SHORT BatteryPercent(uint16_t code) {
    return code == 0 ? 100 : code == 1 ? 50 : 0;
}

// The reading counts eighths above the base and the result is in thousandths: a reading of 20 with
// base 6.5 gives 2.5 + 6.5 = 9.0, stored as 9000.
SHORT ExposureValue(uint16_t reading, double base) {
    return static_cast<SHORT>(static_cast<int>((reading / 8.0 + base) * 1000.0));
}

// KX_SELECT_AUTOMATIC is left out on purpose of the test: TarqFillPictInfo accepts that selector
// for the information but then leaves the caller's detail untouched.
bool FillsFirstDetail(ULONG selector) {
    return selector == KX_SELECT_TARQ_OFFLINE || selector == KX_SELECT_TARQ_REDUCED ||
           selector == KX_CAMERA_TYPE_ZOLK || selector == KX_SELECT_TARQ;
}

void FillDetail(const TarqState& state, const TarqPictureHeader& h, bool extended,
                KxPictDetail& d) {
    const KxImageProcessing& settings = *state.settings;
    d.selfTimer = static_cast<SHORT>(h.selfTimer);
    d.flashFired = h.flashFired;
    d.flashMode = h.flashMode;
    d.quality = QualityValue(h.qualityCode);
    d.zoom = ZoomValue(h.zoomCode);
    d.exposureProgram = h.exposureProgram;
    d.exposureTime = static_cast<LONG>(h.exposureTime * 10u);
    d.aperture = static_cast<SHORT>(h.aperture);
    d.battery = BatteryPercent(h.battery);
    // Rotation code 4 stands for the picture's own orientation, other codes are passed on as they
    // are, and disabled rotation wins over both.
    if (settings.rotationEnabled == 0) {
        d.rotationCode = 0;
    } else {
        d.rotationCode =
            static_cast<LONG>(settings.rotationCode == 4 ? h.orientation : settings.rotationCode);
    }
    // Without `extended` the fields below keep whatever the caller had in them.
    if (!extended) return;
    d.cameraValue = static_cast<SHORT>(h.cameraValue);
    d.focusMode = h.focusMode;
    // In focus mode 2 the focus step is ignored and the distance is 500; otherwise it is worked
    // out from the step.
    d.subjectDistance = static_cast<LONG>(
        h.focusMode == kFixedFocusMode ? kFixedSubjectDistance : TarqFocusDistance(h.focusStep));
    d.exposureA = ExposureValue(h.exposureA, 6.5);
    d.exposureB = ExposureValue(h.exposureB, 6.5);
    d.exposureC = ExposureValue(h.exposureC, 2.0);
    std::memcpy(d.description, h.description, 8);
    d.description[8] = '\0';
}

// The rotation a thumbnail of the camera is turned by.
uint32_t ThumbnailRotation(const KxImageProcessing& settings) {
    // Code 4 would need the picture's own orientation, which TarqReadPictureHeader sets to 0, so
    // such a thumbnail is not turned.
    return settings.rotationEnabled == 0 || settings.rotationCode == 4 ? 0 : settings.rotationCode;
}

}  // namespace

// The counts come from the last status read, so callers run TarqRefresh first. With 5 pictures in
// memory and 3 on the card, number 7 is card index 2 and number 9 is refused. `location` is
// written only on success.
SHORT TarqLocatePicture(const TarqState& state, int number, TarqPictureLocation* location) {
    const int memory = state.status.MemoryCount();
    const int card = state.CardInserted() ? state.status.CardCount() : 0;
    if (number < 1) return KX_ERR_PARAMETER;
    if (number <= memory) {
        *location = {TarqMedium::kMemory, static_cast<uint16_t>(number)};
        return KX_OK;
    }
    if (!state.CardInserted() || number - memory > card) return KX_ERR_PARAMETER;
    *location = {TarqMedium::kCard, static_cast<uint16_t>(number - memory)};
    return KX_OK;
}

SHORT TarqReadPictureHeader(TarqState& state, const TarqPictureLocation& location,
                            TarqPictureHeader* header) {
    // One buffer of the card reply's size serves both media.
    uint8_t reply[kCardInfoReplySize];
    if (location.medium == TarqMedium::kMemory) {
        const TarqResult read =
            TarqCommand(*state.link, kOpReadMemoryPictureInfo, location.index, 0, reply);
        if (read != kTarqOk) return MapLinkResult(read);
        *header = HeaderOfMemoryReply(reply);
    } else {
        const TarqResult read =
            TarqCommand(*state.link, kOpReadCardPictureInfo, location.index, 0, reply);
        if (read != kTarqOk) return MapLinkResult(read);
        // The card keeps the picture's native file; its header area is the
        // reply. One that does not read as a file is an unexpected answer.
        if (NativeDecodeTarqInfo(std::span<const uint8_t>(reply, kCardInfoReplySize), header) !=
            KX_OK) {
            return KX_ERR_INTERNAL;
        }
    }
    // Both media end with orientation 0, so rotation code 4 leaves a picture read from the camera
    // unturned.
    header->orientation = 0;
    return KX_OK;
}

// Checks the selector before writing anything, then fills whichever of the two records is present.
// A number of -1 takes the picture number from the header instead.
SHORT TarqFillPictInfo(TarqState& state, const TarqPictureHeader& h, int number, ULONG selector,
                       std::span<const uint8_t> file, KxPictInfo* info, KxPictDetail* detail) {
    if (!FillsFirstDetail(selector) && selector != KX_SELECT_AUTOMATIC) return KX_ERR_UNSUPPORTED;
    const KxImageProcessing& settings = *state.settings;
    if (info != nullptr) {
        info->number = static_cast<SHORT>(number == -1 ? h.pictureNumber : number);
        info->thumbnailWidth = 96;
        info->thumbnailHeight = 64;
        // The pointer is cleared without freeing, so a block from an earlier call has to be
        // released before the record is used again.
        info->thumbnail = nullptr;
        info->width = kPictureWidth;
        info->height = kPictureHeight;
        // Added in 64 bits so that a huge compressed size is capped at the largest ULONG instead
        // of wrapping to a small one. TarqTransferPicture subtracts the same offset again to get
        // the data length.
        const uint64_t fileSize = uint64_t{h.compressedSize} + kTarqDataOffset;
        info->fileSize = fileSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(fileSize);
        info->nativeSize = kProcessingBufferSize;
        const ULONG bytesPerPixel = settings.colorMode != 0 ? 3 : 1;
        uint32_t rotation = settings.rotationCode;
        // Only a native file with its bytes at hand can supply its own orientation; for camera
        // pictures code 4 becomes 0.
        if (rotation == 4) rotation = number == -1 && !file.empty() ? h.orientation : 0;
        if (settings.rotationEnabled == 0) rotation = 0;
        // A strip is two rows: 2 x 756 = 1512 pixels, or 2 x 504 = 1008 when rotation 1 or 3 swaps
        // the sides. In colour with rotation 1 that makes 3 x 1008 = 3024 bytes.
        info->stripSize = bytesPerPixel * (rotation == 1 || rotation == 3 ? 1008 : 1512);
        native::CameraClockToKxClock(h.timeTaken, &info->taken);
        // The state may have no link here, in which case the pause is skipped.
        if (state.link) state.link->Sleep(10);
    }
    if (detail != nullptr && FillsFirstDetail(selector)) {
        FillDetail(state, h, selector != KX_SELECT_TARQ_REDUCED, *detail);
    }
    return KX_OK;
}

// `raw` must have room for kRawThumbnailSize bytes; the medium only decides the opcode.
SHORT TarqReadRawThumbnail(TarqState& state, const TarqPictureLocation& location, uint8_t* raw) {
    const uint8_t opcode =
        location.medium == TarqMedium::kMemory ? kOpReadMemoryThumbnail : kOpReadCardThumbnail;
    return MapLinkResult(TarqCommand(*state.link, opcode, location.index, 0, raw));
}

// The pages are committed at once, because OS/2 memory that is merely reserved cannot be written.
// The block must go back through the system's memory calls, not delete.
uint8_t* TarqAllocateThumbnailBlock() {
    void* block = nullptr;
    if (DosAllocMem(&block, kThumbnailBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE) != 0) {
        return nullptr;
    }
    return static_cast<uint8_t*>(block);
}

// Clearing the pointer makes a second release harmless.
void TarqReleaseThumbnailBlock(KxPictInfo& info) {
    if (info.thumbnail != nullptr) DosFreeMem(info.thumbnail);
    info.thumbnail = nullptr;
}

// The status is refreshed first because locating the picture relies on its counts. The information
// is complete before the thumbnail is tried, so when only the thumbnail fails the other fields are
// already filled although an error is returned.
SHORT TarqPictureInfo(KxCamera& camera, int number, LONG wantThumbnail, KxPictInfo* info,
                      KxPictDetail* detail) {
    if (!TarqConnectedSelector(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    TarqPictureLocation location{};
    if (const SHORT located = TarqLocatePicture(state, number, &location); located != KX_OK) {
        return located;
    }
    state.link->Sleep(10);
    TarqPictureHeader header{};
    if (const SHORT read = TarqReadPictureHeader(state, location, &header); read != KX_OK) {
        return read;
    }
    const SHORT filled = TarqFillPictInfo(state, header, number, camera.selector, {}, info, detail);
    if (filled != KX_OK) return filled;
    state.nativeFlag = 0;
    if (info == nullptr || wantThumbnail != 1) return KX_OK;

    info->thumbnail = TarqAllocateThumbnailBlock();
    if (info->thumbnail == nullptr) return KX_ERR_NO_MEMORY;
    // The nothrow form gives null instead of an exception, which becomes KX_ERR_NO_MEMORY and
    // still reaches the release of the caller's block below.
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[kRawThumbnailSize]);
    SHORT result = raw ? TarqReadRawThumbnail(state, location, raw.get()) : KX_ERR_NO_MEMORY;
    if (result == KX_OK) {
        IpImageLayout layout{};
        layout.fullWidth = layout.cropWidth = 96;
        layout.fullHeight = layout.cropHeight = 64;
        layout.outputFormat = state.settings->colorMode;
        layout.orientation = ThumbnailRotation(*state.settings);
        layout.firstStrip = layout.lastStrip = 1;
        result = MapImagingResult(IpConvertThumbnailToRGBEx(
            state.context.get(), raw.get(), kRawThumbnailSize, info->thumbnail, &layout));
    }
    // A failed thumbnail leaves no block behind for the caller to free.
    if (result != KX_OK) TarqReleaseThumbnailBlock(*info);
    return result;
}

}  // namespace velmora::tarq
