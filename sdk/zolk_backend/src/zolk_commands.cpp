/*
 * Turns each camera operation into a call of the link, mostly a letter command with numbers of
 * given widths, and the link's result into an internal status. Queries go through Transact, which
 * can repeat them, and most answers are then parsed; most commands that change the camera go
 * through Confirmed, which passes on the link's acknowledge mode. When a command changes a mode,
 * the link and the ZolkDevice mirror are updated after its success, so the command itself still
 * runs under the old mode and the next one under the new.
 */
#include "zolk_commands.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace velmora::zolk {
namespace {

// Total number of tries, not extra ones. Only queries use it: sending a picture command again
// after a lost confirmation could take a second picture.
constexpr int kRepeatedAttempts = 5;
// Replaces the link's default reply timeout for the J command only.
constexpr uint32_t kShortStatusTimeoutMs = 2000;
// Indexed by the rate index that ZolkSetRate takes; kRateDigits has to keep the same order.
constexpr std::array<uint32_t, kHighestRateIndex + 1> kRates = {9600,  19200,  38400,
                                                                57600, 115200, 230400};
// The rate digit of the B command: "0", ":", "<", "=", ">", "?".
constexpr std::array<uint32_t, kHighestRateIndex + 1> kRateDigits = {0, 10, 12, 13, 14, 15};
// Guarantees that every index ZolkSetBlockSize lets through has an entry.
static_assert(kBlockSizes.size() == kHighestBlockSizeIndex + 1);

uint16_t RateIndexOf(uint32_t rate) {
    for (uint16_t i = 1; i <= 4; ++i)
        if (kRates[i] == rate) return i;
    return 0;
}

// Returns 0 for the first size and equally for a size that is not in the table.
uint16_t BlockSizeIndexOf(uint32_t size) {
    for (size_t i = 1; i < kBlockSizes.size(); ++i)
        if (kBlockSizes[i] == size) return static_cast<uint16_t>(i);
    return 0;
}

// Copies the link's modes into the mirror. Without withHandle the port entry keeps its value.
void MirrorAll(ZolkCalls calls, bool withHandle) {
    // The mirror holds only 1 or 0 for an open port, not the handle itself.
    if (withHandle) calls.device.portHandle = calls.link.port ? 1 : 0;
    calls.device.ackMode = static_cast<uint16_t>(calls.link.ackMode);
    calls.device.rateIndex = RateIndexOf(calls.link.rate);
    calls.device.blockSizeIndex = BlockSizeIndexOf(calls.link.blockSize);
    calls.device.downloadMode = static_cast<uint16_t>(calls.link.downloadMode);
}

ZolkInternalStatus Status(ZolkCalls calls, int linkResult) {
    return ZolkLinkStatus(calls.link, linkResult);
}

// Tries until the link returns 0 and converts the last result only, so errors of earlier tries are
// lost once one succeeds. The parameter answerOrFlag is the answer size for most queries and the
// acknowledge mode for commands without an answer buffer.
ZolkInternalStatus Transact(ZolkCalls calls, ZolkCommandId id, const ZolkCommand& command,
                            uint32_t answerOrFlag, uint8_t* answer, int attempts = 1) {
    int result = kZolkFailed;
    for (int attempt = 0; attempt < attempts && result != 0; ++attempt) {
        result = ZolkLinkTransact(calls.link, id, command.Bytes(), answerOrFlag, answer);
    }
    return Status(calls, result);
}

// One try, no answer buffer; the link is told through ackMode whether a confirmation is due.
ZolkInternalStatus Confirmed(ZolkCalls calls, ZolkCommandId id, const ZolkCommand& command) {
    return Transact(calls, id, command, calls.link.ackMode, nullptr);
}

// A malformed answer is an unexpected answer of the link.
ZolkInternalStatus Invalid(ZolkCalls calls) {
    // The error is also recorded in the link, as the link itself saw nothing wrong with the
    // transfer.
    calls.link.Fail(kErrUnexpected);
    return kStatusProtocol;
}

// Identity, identification number, configuration and full status all send the same S command and
// pick their part from the same answer. The id passed to the link is what tells them apart.
ZolkInternalStatus StatusAnswer(ZolkCalls calls, ZolkCommandId id,
                                std::array<uint8_t, kStatusAnswerSize>* answer, int attempts = 1) {
    return Transact(calls, id, ZolkFormatCommand('S'), kStatusAnswerSize, answer->data(), attempts);
}

}  // namespace

ZolkInternalStatus ZolkOpenLink(ZolkCalls calls, int portNumber) {
    const ZolkInternalStatus status = Status(calls, ZolkLinkOpen(calls.link, portNumber));
    // After a failed open the mirror keeps its former contents.
    if (status == kStatusOk) MirrorAll(calls, true);
    return status;
}

ZolkInternalStatus ZolkCloseLink(ZolkCalls calls) {
    ZolkLinkClose(calls.link);
    // Only the port entry is cleared; the other modes stay in the mirror until the next successful
    // open.
    calls.device.portHandle = 0;
    return kStatusOk;
}

ZolkInternalStatus ZolkBreakOn(ZolkCalls calls) {
    return Status(calls, ZolkLinkBreakOn(calls.link));
}

ZolkInternalStatus ZolkBreakOff(ZolkCalls calls) {
    const ZolkInternalStatus status = Status(calls, ZolkLinkBreakOff(calls.link));
    // The link's modes are copied again after the break, while the port entry is left as it is.
    if (status == kStatusOk) MirrorAll(calls, false);
    return status;
}

ZolkInternalStatus ZolkGetIdent(ZolkCalls calls, ZolkIdent* ident) {
    std::array<uint8_t, kStatusAnswerSize> answer{};
    const ZolkInternalStatus status = StatusAnswer(calls, ZolkCommandId::kIdent, &answer);
    if (status != kStatusOk) return status;
    return ZolkParseIdent(answer, ident) ? kStatusOk : Invalid(calls);
}

ZolkInternalStatus ZolkGetIdNumber(ZolkCalls calls, uint32_t* idNumber) {
    std::array<uint8_t, kStatusAnswerSize> answer{};
    const ZolkInternalStatus status = StatusAnswer(calls, ZolkCommandId::kIdNumber, &answer);
    if (status != kStatusOk) return status;
    uint32_t value = 0;
    // The token may carry more than 24 bits and the upper ones are dropped: 0x01000005 gives 5.
    if (!ZolkParseToken(answer, 'I', &value)) return Invalid(calls);
    *idNumber = value & 0xFFFFFF;
    return kStatusOk;
}

ZolkInternalStatus ZolkGetConfig(ZolkCalls calls, ZolkConfig* config) {
    std::array<uint8_t, kStatusAnswerSize> answer{};
    const ZolkInternalStatus status =
        StatusAnswer(calls, ZolkCommandId::kConfig, &answer, kRepeatedAttempts);
    if (status != kStatusOk) return status;
    uint32_t word = 0;
    // The configuration travels as one packed word; ZolkSetConfig sends it in the same form.
    if (!ZolkParseToken(answer, 'C', &word)) return Invalid(calls);
    *config = ZolkUnpackConfig(word);
    return kStatusOk;
}

ZolkInternalStatus ZolkGetStatus(ZolkCalls calls, ZolkStatus* status) {
    std::array<uint8_t, kStatusAnswerSize> answer{};
    const ZolkInternalStatus result = StatusAnswer(calls, ZolkCommandId::kFullStatus, &answer);
    if (result != kStatusOk) return result;
    return ZolkParseStatus(answer, status) ? kStatusOk : Invalid(calls);
}

ZolkInternalStatus ZolkGetShortStatus(ZolkCalls calls, uint16_t* picturesStored) {
    std::array<uint8_t, kShortStatusSize> answer{};
    calls.link.replyTimeoutMs = kShortStatusTimeoutMs;
    const ZolkInternalStatus status =
        Transact(calls, ZolkCommandId::kShortStatus, ZolkFormatCommand('J'), kShortStatusSize,
                 answer.data());
    // Restored before the status is tested, so that a failed query does not leave the short
    // timeout to later commands.
    calls.link.replyTimeoutMs = kDefaultReplyTimeoutMs;
    if (status != kStatusOk) return status;
    return ZolkParseShortStatus(answer, picturesStored) ? kStatusOk : Invalid(calls);
}

ZolkInternalStatus ZolkGetPictureHeader(ZolkCalls calls, uint16_t picture,
                                        ZolkPictureHeader* header,
                                        std::span<uint8_t, kRawThumbnailSize> rawThumbnail) {
    // One buffer for both parts of the answer: the header first, the raw thumbnail directly behind
    // it.
    std::array<uint8_t, kPictureHeaderSize + kRawThumbnailSize> answer{};
    const ZolkInternalStatus status =
        Transact(calls, ZolkCommandId::kThumbnail, ZolkFormatCommand('A', {{picture, 4}}), 0,
                 answer.data(), kRepeatedAttempts);
    if (status != kStatusOk) return status;
    // Copied before the header is parsed, so the caller's thumbnail buffer is overwritten even
    // when the header turns out to be invalid.
    std::copy(answer.begin() + kPictureHeaderSize, answer.end(), rawThumbnail.begin());
    const auto first = std::span<const uint8_t>(answer).first<kPictureHeaderSize>();
    return ZolkParsePictureHeader(first, header) ? kStatusOk : Invalid(calls);
}

// Each try asks for the same offset and count and writes to the start of destination, so a
// repeated block replaces a partial one.
ZolkInternalStatus ZolkGetPictureData(ZolkCalls calls, uint16_t picture, uint32_t offset,
                                      uint32_t count, uint8_t* destination) {
    return Transact(calls, ZolkCommandId::kData,
                    ZolkFormatCommand('c', {{picture, 4}, {offset, 8}, {count, 8}}), count,
                    destination, kRepeatedAttempts);
}

ZolkInternalStatus ZolkGetColorMatrix(ZolkCalls calls, ZolkColorMatrix* matrix) {
    std::array<uint8_t, kColorMatrixAnswerSize> answer{};
    // V with 1 asks for the colour matrix; the compression table uses V with 2.
    const ZolkInternalStatus status =
        Transact(calls, ZolkCommandId::kColorMatrix, ZolkFormatCommand('V', {{1, 4}}),
                 kColorMatrixAnswerSize, answer.data(), kRepeatedAttempts);
    if (status != kStatusOk) return status;
    return ZolkParseColorMatrix(answer, matrix) ? kStatusOk : Invalid(calls);
}

// The bytes are handed on as received, without any parsing.
ZolkInternalStatus ZolkGetCompressionTable(ZolkCalls calls,
                                           std::span<uint8_t, kTableAnswerSize> table) {
    return Transact(calls, ZolkCommandId::kTable, ZolkFormatCommand('V', {{2, 4}}),
                    kTableAnswerSize, table.data(), kRepeatedAttempts);
}

ZolkInternalStatus ZolkSetBlockSize(ZolkCalls calls, int index) {
    // Tested before sending, since the index goes into the command and also selects the entry of
    // kBlockSizes.
    if (index < 0 || index > kHighestBlockSizeIndex) return kStatusBadArgument;
    const ZolkInternalStatus status =
        Confirmed(calls, ZolkCommandId::kBlockSize,
                  ZolkFormatCommand('O', {{0, 3}, {static_cast<uint32_t>(index), 1}}));
    if (status != kStatusOk) return status;
    // Changed only after the camera has accepted the new size; otherwise the two sides would use
    // different block sizes.
    calls.link.blockSize = kBlockSizes[index];
    calls.device.blockSizeIndex = BlockSizeIndexOf(calls.link.blockSize);
    return kStatusOk;
}

ZolkInternalStatus ZolkSetRate(ZolkCalls calls, int index) {
    if (index < 0 || index > kHighestRateIndex) return kStatusBadArgument;
    // Index 4, for example, sends digit 14, written as ">", and stands for 115200.
    const ZolkCommand command = ZolkFormatCommand('B', {{0, 3}, {kRateDigits[index], 1}});
    // Goes through its own link call and not Confirmed, because the link needs the new rate as
    // well as the command.
    const ZolkInternalStatus status = Status(
        calls,
        ZolkLinkSetRate(calls.link, kRates[index], command.Bytes(), calls.link.ackMode == 1));
    if (status != kStatusOk) return status;
    calls.link.rate = kRates[index];
    calls.device.rateIndex = RateIndexOf(calls.link.rate);
    return kStatusOk;
}

ZolkInternalStatus ZolkSetClock(ZolkCalls calls, int month, int day, int year, int hour, int minute,
                                int second) {
    // The six clock fields become one number before they are sent.
    const uint32_t time = ZolkCameraTime(month, day, year, hour, minute, second);
    return Confirmed(calls, ZolkCommandId::kClock, ZolkFormatCommand('t', {{time, 8}}));
}

ZolkInternalStatus ZolkSetConfig(ZolkCalls calls, const ZolkConfig& config) {
    const ZolkInternalStatus status = Confirmed(
        calls, ZolkCommandId::kWriteConfig, ZolkFormatCommand('W', {{ZolkPackConfig(config), 8}}));
    if (status != kStatusOk) return status;
    // Later commands follow the mode just written. Byte 1, manual exposure, is passed to the link
    // as well.
    calls.link.ackMode = config[kAckModeByte];
    calls.link.longExposure = config[1];
    calls.device.ackMode = config[kAckModeByte];
    return kStatusOk;
}

ZolkInternalStatus ZolkSetIdNumber(ZolkCalls calls, uint32_t idNumber) {
    // The number is followed by a check value calculated from it.
    return Confirmed(calls, ZolkCommandId::kWriteId,
                     ZolkFormatCommand('Z', {{idNumber, 8}, {ZolkIdCheckValue(idNumber), 4}}));
}

ZolkInternalStatus ZolkErase(ZolkCalls calls, bool all) {
    // 0xFFFF stands for all pictures and 0 for the single erase; no picture number is sent.
    return Confirmed(calls, ZolkCommandId::kErase,
                     ZolkFormatCommand('E', {{all ? 0xFFFFu : 0u, 4}}));
}

ZolkInternalStatus ZolkResetCamera(ZolkCalls calls) {
    const ZolkInternalStatus status =
        Confirmed(calls, ZolkCommandId::kResetMode, ZolkFormatCommand('N'));
    if (status != kStatusOk) return status;
    // The reset camera is taken to be out of acknowledge mode, so later commands must not wait for
    // a confirmation.
    calls.link.ackMode = 0;
    calls.device.ackMode = 0;
    return kStatusOk;
}

ZolkInternalStatus ZolkTakePicture(ZolkCalls calls) {
    ZolkCommand command = ZolkFormatCommand('T', {{0xFFFF, 4}});
    return Confirmed(calls, ZolkCommandId::kTake, command);
}

ZolkInternalStatus ZolkCmdY(ZolkCalls calls) {
    return Confirmed(calls, ZolkCommandId::kPrepare, ZolkFormatCommand('Y'));
}

ZolkInternalStatus ZolkEnterDownload(ZolkCalls calls) {
    const ZolkInternalStatus status =
        Confirmed(calls, ZolkCommandId::kLoader, ZolkFormatCommand('R'));
    if (status != kStatusOk) return status;
    // Stays 1 until ZolkDownload succeeds.
    calls.link.downloadMode = 1;
    calls.device.downloadMode = 1;
    return kStatusOk;
}

ZolkInternalStatus ZolkDownload(ZolkCalls calls, const ZolkFirmware& firmware) {
    // The link call already returns an internal status, so it is not converted. After a failure
    // the download mode remains set.
    const ZolkInternalStatus status = ZolkLinkDownload(calls.link, firmware);
    if (status == kStatusOk) {
        calls.link.downloadMode = 0;
        calls.device.downloadMode = 0;
    }
    return status;
}

ZolkInternalStatus ZolkSetExposure(ZolkCalls calls, uint16_t apertureCode, uint32_t exposureTime) {
    // The time is in camera units, a tenth of the value in the SDK record.
    return Confirmed(calls, ZolkCommandId::kExposure,
                     ZolkFormatCommand('X', {{apertureCode, 4}, {exposureTime, 8}}));
}

}  // namespace velmora::zolk
