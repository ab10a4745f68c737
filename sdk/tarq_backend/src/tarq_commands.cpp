/*
 * Runs camera commands from a table, so that one function can serve commands with very different
 * shapes. An opcode is looked up, its first parameter checked against the row, and a packet built
 * and issued; the row then decides whether data is received, sent or left to the caller, and how
 * long to wait for completion. The order is fixed by the protocol steps, and the first failing
 * step ends the command with its result. Changing the line speed stands apart, since the host must
 * change its own rate as well.
 */
#include "tarq_commands.h"

#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"

namespace velmora::tarq {
namespace {

using P = CommandParameters;
using D = CommandData;

// As the largest 32-bit value, this makes the range check in TarqCommand pass for every first
// parameter.
constexpr uint32_t kAny = 0xFFFFFFFFu;
// Completion time-outs in milliseconds: 3 seconds for ordinary commands, up to 200 seconds for an
// erase.
constexpr uint32_t kShort = 3000;
constexpr uint32_t kLens = 16000;
constexpr uint32_t kShot = 30000;
constexpr uint32_t kErase = 200000;

// An opcode without a row is refused by TarqCommand. The columns follow CommandRow: opcode,
// parameter kind, highest first parameter, data phase, data length, block size, completion
// time-out. The kAlone rows have zeros at the end because their caller receives the data and sees
// to the end of the transfer.
constexpr CommandRow kCommands[] = {
    {kOpReadFirmwareBlock, P::kWord, kAny, D::kReceive, kFirmwareBlockSize, 257, kShort},
    {kOpWriteFirmwareBlock, P::kWord, kAny, D::kSendRaw, kFirmwareBlockSize, 257, kShort},
    {kOpPrepareFirmwareArea, P::kWord, 1, D::kNone, 0, 0, kShort},
    {kOpWriteParameterWord, P::kTwoWords, kAny, D::kNone, 0, 0, kShort},
    {kOpReadMemoryPicture, P::kWord, kAny, D::kAlone, 0, 0, 0},
    {kOpReadMemoryPictureInfo, P::kWord, kAny, D::kReceive, kPictureInfoReplySize, 257, kShort},
    {kOpReadMemoryThumbnail, P::kWord, kAny, D::kReceive, kThumbnailReplySize, 1025, kShort},
    {kOpReadCardPicture, P::kWord, kAny, D::kAlone, 0, 0, 0},
    {kOpReadCardPictureInfo, P::kWord, kAny, D::kReceive, kCardInfoReplySize, 257, kShort},
    {kOpReadCardThumbnail, P::kWord, kAny, D::kReceive, kThumbnailReplySize, 1025, kShort},
    {kOpSetQuality, P::kByte, 2, D::kNone, 0, 0, kShort},
    {kOpSetFlashMode, P::kByte, 2, D::kNone, 0, 0, kShort},
    {kOpSetLensMode, P::kByte, 2, D::kNone, 0, 0, kLens},
    {kOpSetSelfTimer, P::kByte, 1, D::kNone, 0, 0, kShort},
    {kOpSetClock, P::kLong, kAny, D::kNone, 0, 0, kShort},
    {kOpCopyPictureToCard, P::kWord, kAny, D::kNone, 0, 0, kShort},
    {kOpTakePictureToMemory, P::kNone, 0, D::kNone, 0, 0, kShot},
    {kOpSetZoom, P::kByte, 6, D::kNone, 0, 0, kLens},
    {kOpEraseMemory, P::kNone, 0, D::kNone, 0, 0, kErase},
    {kOpEraseCard, P::kNone, 0, D::kNone, 0, 0, kErase},
    {kOpTakePictureToCard, P::kNone, 0, D::kNone, 0, 0, kShot},
    {kOpReadStatus, P::kNone, 0, D::kReceive, kStatusReplySize, 257, kShort},
    {kOpSetAdjustment, P::kByte, 0xFF, D::kNone, 0, 0, kShort},
    {kOpSetExposureTime, P::kLong, kAny, D::kNone, 0, 0, kShort},
    {kOpSetTiming, P::kByte, 255, D::kNone, 0, 0, kShort},
    {kOpReadColorMatrix, P::kNone, 0, D::kReceive, kColorMatrixReplySize, 257, kShort},
    {kOpReadCompressionTables, P::kNone, 0, D::kReceive, kCompressionTablesReplySize, 257, kShort},
    {kOpReadPreview, P::kNone, 0, D::kAlone, 0, 0, 0},
    {kOpStorePreviewToMemory, P::kNone, 0, D::kNone, 0, 0, kShot},
    {kOpStorePreviewToCard, P::kNone, 0, D::kNone, 0, 0, kShot},
    {kOpErasePreview, P::kNone, 0, D::kNone, 0, 0, kErase},
    {kOpResetCamera, P::kNone, 0, D::kNone, 0, 0, kShort},
    {kOpSetExposureMode, P::kByte, 1, D::kNone, 0, 0, kShort},
    {kOpEnterBootMode, P::kNone, 0, D::kNone, 0, 0, kShort},
    {kOpSetOwnerText, P::kNone, 0, D::kSend, 32, 60, kShort},
    {kOpFinishFirmware, P::kNone, 0, D::kNone, 0, 0, kShort},
};

// Packed-decimal speed codes: the first four digits of the rate.
constexpr uint16_t kSpeedCodes[] = {0x9600, 0x1920, 0x3840, 0x5760, 0x1152, 0x2304};

// Narrows the values to the width the command carries. For kWord and kTwoWords just the low 16
// bits are sent, so 0x12345 would go out as 0x2345; callers must keep to the width themselves
// where the row says kAny.
void PutParameters(CommandPacket& packet, CommandParameters kind, uint32_t first, uint32_t second) {
    switch (kind) {
        case P::kNone:
            break;
        case P::kByte:
            PutParameter8(packet, static_cast<uint8_t>(first));
            break;
        case P::kWord:
            PutParameter16(packet, static_cast<uint16_t>(first));
            break;
        case P::kTwoWords:
            PutParameters16(packet, static_cast<uint16_t>(first), static_cast<uint16_t>(second));
            break;
        case P::kLong:
            PutParameter32(packet, first);
            break;
    }
}

}  // namespace

// Gives null for kOpSetLineSpeed too, which has no row, so TarqCommand cannot run it by mistake
// and leave the host at the old rate.
const CommandRow* FindCommand(uint8_t opcode) {
    for (const CommandRow& row : kCommands) {
        if (row.opcode == opcode) return &row;
    }
    return nullptr;
}

TarqResult TarqCommand(TarqLink& link, uint8_t opcode, uint32_t parameter, uint32_t secondParameter,
                       uint8_t* data) {
    const CommandRow* row = FindCommand(opcode);
    // Refused before anything is sent, so the camera is undisturbed. Zoom, for example, takes 0 to
    // 6, and 7 returns kTarqInvalid. A command without parameters has a limit of 0 and refuses any
    // other value. The second parameter is not checked.
    if (row == nullptr || parameter > row->highestParameter) return kTarqInvalid;
    // The buffer must hold the row's dataLength bytes; its size cannot be checked here, only that
    // it is not null.
    if (row->data != D::kNone && row->data != D::kAlone && data == nullptr) return kTarqInvalid;
    CommandPacket packet = MakePacket(opcode);
    PutParameters(packet, row->parameters, parameter, secondParameter);
    const TarqResult issued = TarqIssueCommand(link, packet);
    if (issued != kTarqOk) return issued;
    switch (row->data) {
        case D::kReceive:
            // Returns directly instead of reaching the wait below, because the completion byte is
            // part of this transfer and a second wait would look for one that never comes.
            return TarqReceiveBlocks(link, data, row->dataLength, row->blockSize, kPieceLast);
        case D::kSend: {
            const TarqResult sent = TarqSendBlocks(link, data, row->dataLength, row->blockSize);
            if (sent != kTarqOk) return sent;
            break;
        }
        case D::kSendRaw: {
            const TarqResult sent = TarqSendRawBlock(link, data);
            if (sent != kTarqOk) return sent;
            break;
        }
        case D::kAlone:
        case D::kNone:
            break;
    }
    // For kAlone rows the time-out is 0, so success here means only that the command was accepted
    // and the caller must now receive the data.
    return row->completionMs != 0 ? TarqWaitCompletion(link, row->completionMs) : kTarqOk;
}

TarqResult TarqSetLineSpeed(TarqLink& link, int speedIndex) {
    if (speedIndex < kLowestSpeedIndex || speedIndex > kHighestSpeedIndex) return kTarqInvalid;
    CommandPacket packet = MakePacket(kOpSetLineSpeed);
    // Speed indexes count from 1 and the array from 0: index 1 picks 0x9600 and index 5 picks
    // 0x1152.
    PutParameter16(packet, kSpeedCodes[speedIndex - 1]);
    const TarqResult issued = TarqIssueCommand(link, packet);
    // The host changes rate only after the command was issued successfully at the old one; on
    // failure it stays where it was. Success does not show that both sides understand each other,
    // which callers find out by reading the status.
    return issued != kTarqOk ? issued : TarqLinkSetSpeed(link, speedIndex);
}

}  // namespace velmora::tarq
