// The loader's download: ESC D, then the image in 128-byte blocks (127 data
// bytes and their XOR), each confirmed with ACK. One failure counter serves
// the re-sent command and the rejected blocks together.
#include <array>

#include "zolk_firmware_file.h"
#include "zolk_link.h"

namespace velmora::zolk {
namespace {

// Runs the image download as one blocking exchange. It checks the file and the link's download
// mode, gets the loader to acknowledge the command, then sends the image block by block and moves
// on only after an ACK. Progress goes to the caller before the first block and after each accepted
// one, and a callback answering 0 ends the download there. A send or wait that fails ends it with
// the status made from the link.
constexpr int kFailureLimit = 3;

// 0 to go on, kStatusCancelled when the caller's callback answers 0.
ZolkInternalStatus Report(const KxProgress* progress, ULONG stage, ULONG percent,
                          const char* text) {
    // A caller without progress or a callback cannot cancel, so the download goes on.
    if (progress == nullptr || progress->callback == nullptr) return kStatusOk;
    return progress->callback(stage, percent, text, progress->user) == 0 ? kStatusCancelled
                                                                         : kStatusOk;
}

ZolkInternalStatus Failed(ZolkLink& link) {
    return ZolkLinkStatus(link, kZolkFailed);
}

}  // namespace

ZolkInternalStatus ZolkLinkDownload(ZolkLink& link, const ZolkFirmware& firmware) {
    const std::span<const uint8_t> file = firmware.file;
    if (!FirmwareFileComplete(file) || FirmwareTableCount(file) == 0) return kStatusBadArgument;
    // The link must already be in download mode 1; nothing here switches it.
    if (link.downloadMode != 1) return kStatusInternal;
    const uint8_t command[] = {kEsc, 'D'};
    if (ZolkLinkSend(link, command) != 0) return Failed(link);
    int failures = 0;
    for (;;) {
        uint8_t answer = 0;
        if (ZolkLinkWaitByte(link, &answer) != 0) return Failed(link);
        if (answer == kAck) break;
        // Tested before counting, so the command is re-sent up to three times and the fourth
        // answer other than ACK ends the download.
        if (failures >= kFailureLimit) {
            link.Fail(kErrRetries);
            return Failed(link);
        }
        ++failures;
        if (ZolkLinkSend(link, command) != 0) return Failed(link);
    }
    if (ZolkInternalStatus status =
            Report(firmware.progress, KX_STAGE_BEGIN, 0, KX_TEXT_FIRMWARE_BEGIN);
        status != kStatusOk) {
        return status;
    }
    const std::span<const uint8_t> image =
        file.subspan(FirmwareImageOffset(file), kFirmwareImageSize);
    size_t position = 0;
    while (position < kFirmwareImageSize) {
        const size_t count = FirmwareBlockBytes(position);
        // The block starts as zeros and is sent whole. When count is short the tail stays zero,
        // which does not alter the XOR, and the checksum keeps its place in the last byte.
        std::array<uint8_t, kFirmwareBlockData + 1> block{};
        uint8_t check = 0;
        for (size_t i = 0; i < count; ++i) {
            uint8_t byte = image[position + i];
            // The loader takes its first bytes as 7-bit text.
            if (position + i < kFirmwareClearedBytes) byte &= 0x7F;
            block[i] = byte;
            // Taken after the mask, so the checksum covers the byte as sent: 0xC1 among the first
            // bytes goes out, and is counted, as 0x41.
            check ^= byte;
        }
        block[kFirmwareBlockData] = check;
        for (;;) {
            if (ZolkLinkSend(link, block) != 0) return Failed(link);
            uint8_t answer = 0;
            if (ZolkLinkWaitByte(link, &answer) != 0) return Failed(link);
            if (answer == kAck) break;
            if (++failures == kFailureLimit) {
                link.Fail(kErrRetries);
                return Failed(link);
            }
        }
        position += count;
        // The division rounds down, so 100 appears only once the whole image is acknowledged, and
        // that report alone carries the end stage.
        const ULONG percent = static_cast<ULONG>(position * 100 / kFirmwareImageSize);
        const bool done = percent == 100;
        if (ZolkInternalStatus status =
                Report(firmware.progress, done ? KX_STAGE_END : KX_STAGE_PROGRESS, percent,
                       done ? KX_TEXT_FIRMWARE_END : KX_TEXT_FIRMWARE);
            status != kStatusOk) {
            return status;
        }
    }
    return kStatusOk;
}

}  // namespace velmora::zolk
