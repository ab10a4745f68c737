/*
 * Writes a firmware body to the camera block by block and brings the camera back into service.
 * TarqLoadFirmware checks the image, puts a camera running normal firmware into boot mode, sets
 * the working line speed and passes what follows the 128-byte header to TarqDownload. That wraps
 * WriteBlocks, which writes, verifies and sums the blocks, in a begin and an end report. The
 * caller's progress callback travels in the link's progress slots, and a zero return from it
 * during the blocks cancels the download.
 */
#include "tarq_firmware.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "kx_record_access.h"
#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_pictures.h"
#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"
#include "tarq_result.h"

namespace velmora::tarq {
namespace {

// Block j counts into word j / 256: block 255 still goes to word 0, block 256 to word 1.
// TarqLoadFirmware's limit of 512 blocks keeps the index inside the two words.
constexpr uint32_t kWordsPerArea = 256;  // blocks counted into one checksum word
// Pairs of parameter address and checksum word index; word 0 goes to two addresses.
constexpr uint16_t kChecksumAddresses[][2] = {{0x4F, 0}, {0x6C, 0}, {0x6D, 1}};

// No callback counts as consent to go on.
bool ReportDownload(const TarqLink& link, ULONG stage, ULONG percent, const char* text) {
    return link.progress == nullptr || link.progress(stage, percent, text, link.progressUser) != 0;
}

bool BannerMatches(const uint8_t* image) {
    for (size_t i = 0; i < kFirmwareBannerLength; ++i) {
        // A zero byte in the image fails even if the banner held one at that place.
        if (image[i] == 0 || image[i] != static_cast<uint8_t>(kFirmwareBanner[i])) return false;
    }
    return true;
}

// Writes every block, reads it back and folds it into its checksum word.
TarqResult WriteBlocks(TarqLink& link, const uint8_t* body, uint32_t length, uint8_t* readBack,
                       ULONG* lastPercent) {
    std::array<uint16_t, 2> checksums{};
    // Both commands run while the list is built, before the first result is tested.
    for (TarqResult prepared : {TarqCommand(link, kOpPrepareFirmwareArea, 0),
                                TarqCommand(link, kOpPrepareFirmwareArea, 1)}) {
        if (prepared != kTarqOk) return prepared;
    }
    for (uint32_t j = 0; kFirmwareBlockSize * j < length; ++j) {
        // Zero fill pads a short last block; the zeros are written and compared too, but leave the
        // XOR checksum unchanged.
        uint8_t block[kFirmwareBlockSize] = {};
        std::memcpy(block, body + kFirmwareBlockSize * j,
                    std::min(kFirmwareBlockSize, length - kFirmwareBlockSize * j));
        if (TarqResult written = TarqCommand(link, kOpWriteFirmwareBlock, j, 0, block);
            written != kTarqOk) {
            return written;
        }
        if (TarqResult read = TarqCommand(link, kOpReadFirmwareBlock, j, 0, readBack);
            read != kTarqOk) {
            return read;
        }
        for (uint32_t w = 0; w < kFirmwareBlockSize; w += 2) {
            // Low byte first: bytes 0x34, 0x12 give 0x1234.
            const auto word = static_cast<uint16_t>(block[w] | block[w + 1] << 8);
            checksums[j / kWordsPerArea] ^= word;
            if (word != static_cast<uint16_t>(readBack[w] | readBack[w + 1] << 8)) {
                return kTarqVerifyFailed;
            }
        }
        *lastPercent = static_cast<ULONG>(uint64_t{j + 1} * kFirmwareBlockSize * 100 / length);
        if (!ReportDownload(link, KX_STAGE_PROGRESS, *lastPercent, KX_TEXT_FIRMWARE)) {
            return kTarqCancelled;
        }
    }
    TarqSetLineSpeed(link, kLowestSpeedIndex);
    for (const auto& [address, word] : kChecksumAddresses) {
        // Swapped for sending: 0x1234 is passed as 0x3412.
        const uint16_t value = checksums[word];
        // The camera takes the word low byte first.
        TarqCommand(link, kOpWriteParameterWord, address,
                    static_cast<uint16_t>((value & 0xFF) << 8 | value >> 8));
    }
    return TarqCommand(link, kOpFinishFirmware);
}

// Normal firmware: into boot mode, where the camera echoes the handshake.
SHORT EnterBootMode(TarqState& state) {
    TarqLink& link = *state.link;
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    // Dropping the break puts the host port at 9600, so boot mode is requested at the lowest
    // speed.
    TarqBreakPulse(link, 300, 300);
    TarqLinkSetSpeed(link, kLowestSpeedIndex);
    link.Sleep(200);
    if (const TarqResult entered = TarqCommand(link, kOpEnterBootMode); entered != kTarqOk) {
        // A failure to restore the speed takes precedence over the reason boot mode was refused.
        const TarqResult back = TarqSetLineSpeed(link, state.currentSpeed);
        return MapLinkResult(back != kTarqOk ? back : entered);
    }
    link.Sleep(100);
    if (TarqHandshake(link, reinterpret_cast<const uint8_t*>(kHandshakeText.data())) != kTarqOk) {
        TarqLinkSetSpeed(link, state.currentSpeed);
        return KX_ERR_BOOT_HANDSHAKE;
    }
    return KX_OK;
}

}  // namespace

TarqResult TarqDownload(TarqLink& link, const uint8_t* body, uint32_t length, bool handshake) {
    // TarqLoadFirmware passes false because EnterBootMode, or the probe at open, has already had
    // the handshake echoed.
    if (handshake) {
        const TarqResult shaken =
            TarqHandshake(link, reinterpret_cast<const uint8_t*>(kHandshakeText.data()));
        if (shaken != kTarqOk) return shaken;
    }
    std::unique_ptr<uint8_t[]> readBack(new (std::nothrow) uint8_t[kFirmwareBlockSize + 1]);
    if (!readBack) return kTarqNoMemory;
    ReportDownload(link, KX_STAGE_BEGIN, 0, KX_TEXT_FIRMWARE_BEGIN);
    ULONG lastPercent = 0;
    TarqResult result = WriteBlocks(link, body, length, readBack.get(), &lastPercent);
    // Sent after a failed write as well, with the last percent reached; a zero answer replaces the
    // earlier result with kTarqCancelled.
    if (!ReportDownload(link, KX_STAGE_END, lastPercent, KX_TEXT_FIRMWARE_END)) {
        result = kTarqCancelled;
    }
    link.progress = nullptr;
    return result;
}

SHORT TarqLoadFirmware(KxCamera& camera, const uint8_t* image, uint32_t length,
                       const KxProgress& progress) {
    if (!TarqConnectedSelector(camera.selector)) return KX_ERR_UNSUPPORTED;
    // Bodies beyond two checksum words' reach are refused before anything is sent.
    if (length < kFirmwareHeaderSize || !sdk::Readable(image, length) ||
        length - kFirmwareHeaderSize > kFirmwareMostBlocks * kFirmwareBlockSize) {
        return KX_ERR_PARAMETER;
    }
    TarqState& state = *StateOf(camera);
    TarqLink& link = *state.link;
    // TarqOpenOp sets needsFirmware to 1 for a camera found in boot mode, which needs no entry
    // step.
    if (camera.driver->needsFirmware != 1) {
        if (!BannerMatches(image)) return KX_ERR_PARAMETER;
        if (const SHORT entered = EnterBootMode(state); entered != KX_OK) return entered;
    }
    link.progress = progress.callback;
    link.progressUser = progress.user;
    if (const TarqResult sped = TarqSetLineSpeed(link, state.currentSpeed); sped != kTarqOk) {
        link.progress = nullptr;
        return MapLinkResult(sped);
    }
    const TarqResult downloaded =
        TarqDownload(link, image + kFirmwareHeaderSize, length - kFirmwareHeaderSize, false);
    if (downloaded != kTarqOk) {
        TarqLinkSetSpeed(link, state.currentSpeed);
        return MapLinkResult(downloaded);
    }
    link.progress = nullptr;
    link.Sleep(3000);
    // The pulses leave the host port at 9600, so the refresh starts there and the working speed is
    // set only after it succeeds.
    TarqBreakPulse(link, 1000, 1000);
    TarqBreakPulse(link, 300, 300);
    TarqLinkSetSpeed(link, kLowestSpeedIndex);
    link.Sleep(200);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    const TarqResult sped = TarqSetLineSpeed(link, state.currentSpeed);
    if (sped != kTarqOk) return MapLinkResult(sped);
    link.Sleep(100);
    return KX_OK;
}

}  // namespace velmora::tarq
