// Receiving the camera's answers: checked blocks, the ACK/EOT confirmation,
// and the choice between them by command.
#include <algorithm>
#include <array>

#include "zolk_link.h"

namespace velmora::zolk {
namespace {

// Short status answers use this fixed block size whatever block size the link currently has.
constexpr uint32_t kShortStatusBlockSize = 16;
constexpr uint32_t kMaxBlockSize = 1024;
constexpr uint32_t kStatusFlushPauseMs = 50;
constexpr uint32_t kBlockAnswerPauseMs = 10;
constexpr uint32_t kEraseTimeoutMs = 200000;
constexpr uint32_t kTakeTimeoutMs = 30000;
constexpr uint32_t kLongTakeTimeoutMs = 245000;
constexpr int kBadBlockLimit = 3;
constexpr int kHandshakeAttempts = 3;

// For these commands a NAK is a final refusal. ZolkLinkHandshake repeats the others after a NAK.
bool IsRefusable(ZolkCommandId id) {
    return id == ZolkCommandId::kErase || id == ZolkCommandId::kTake;
}

int SendAnswerByte(ZolkLink& link, uint8_t byte) {
    link.Sleep(kBlockAnswerPauseMs);
    return ZolkLinkSend(link, {&byte, 1});
}

// Waits until exactly one block is queued; fails on time-out (CAN sent) or
// when more than one block has arrived.
int AwaitBlock(ZolkLink& link, uint32_t blockSize) {
    SerialPort& port = *link.port;
    Clock& clock = link.LinkClock();
    // The deadline applies to one block and starts again with each call, so a long answer may take
    // much longer than the reply time-out in total.
    const uint32_t deadline = clock.NowMs() + link.replyTimeoutMs;
    for (;;) {
        SerialQueue queue{};
        if (port.QueryReceiveQueue(&queue) != 0) return link.Fail(kErrRead);
        // The next block should come only after this one is answered, so extra bytes mean that the
        // two sides are out of step.
        if (queue.count > blockSize && blockSize > 1) return link.Fail(kErrUnexpected);
        if (queue.count == blockSize) return 0;
        const int32_t left = static_cast<int32_t>(deadline - clock.NowMs());
        if (left < 0) {
            link.Fail(kErrTimeout);
            const uint8_t cancel = kCan;
            ZolkLinkSend(link, {&cancel, 1});
            return kZolkFailed;
        }
        ULONG queued = 0;
        if (port.WaitForInput(blockSize, static_cast<ULONG>(left) + 1, &queued) != 0) {
            return link.Fail(kErrRead);
        }
    }
}

// Gives erase and take their longer limits only when a confirmation is expected, and a take with
// long exposure gets the longest one.
uint32_t ConfirmTimeout(const ZolkLink& link, ZolkCommandId id, uint32_t flag) {
    if (flag == 0) return link.replyTimeoutMs;
    if (id == ZolkCommandId::kErase) return kEraseTimeoutMs;
    if (id == ZolkCommandId::kTake) {
        return link.longExposure == 1 ? kLongTakeTimeoutMs : kTakeTimeoutMs;
    }
    return link.replyTimeoutMs;
}

}  // namespace

int ZolkLinkReceive(ZolkLink& link, uint32_t total, uint32_t blockSize, uint32_t offset,
                    bool ackFirst, uint8_t* buffer) {
    if (blockSize < 2 || blockSize > kMaxBlockSize) return link.Fail(kErrUnexpected);
    if (ackFirst) {
        uint8_t first = 0;
        if (ZolkLinkWaitByte(link, &first) != 0) return kZolkFailed;
        if (first != kAck) return link.Fail(kErrUnexpected);
    }
    std::array<uint8_t, kMaxBlockSize> block{};
    const uint32_t dataPerBlock = blockSize - 1;
    uint32_t taken = 0;
    int badBlocks = 0;
    while (taken < total) {
        std::fill_n(block.begin(), 4, 0);
        if (AwaitBlock(link, blockSize) != 0) {
            link.bytesBeforeFailure = taken;
            return kZolkFailed;
        }
        ULONG actual = 0;
        if (link.port->ReadAvailable(block.data(), blockSize, &actual) != 0 ||
            actual != blockSize) {
            link.bytesBeforeFailure = taken;
            return link.Fail(kErrRead);
        }
        uint8_t check = 0;
        for (uint32_t i = 0; i < dataPerBlock; ++i) check ^= block[i];
        if (check == block[dataPerBlock]) {
            const uint32_t count = std::min(dataPerBlock, total - taken);
            std::copy_n(block.begin(), count, buffer + offset + taken);
            taken += count;
            if (SendAnswerByte(link, kAck) != 0) return kZolkFailed;
        } else {
            if (++badBlocks == kBadBlockLimit) {
                link.bytesBeforeFailure = taken;
                return link.Fail(kErrRetries, 1);
            }
            if (SendAnswerByte(link, kNak) != 0) return kZolkFailed;
        }
    }
    return 0;
}

// Waits for ACK followed by EOT. The command must already have been sent, since this method sends
// it only as a repeat. A flag of 0 succeeds at once without reading, and values above 1 fail.
int ZolkLinkHandshake(ZolkLink& link, ZolkCommandId id, std::span<const uint8_t> command,
                      uint32_t acknowledge) {
    if (acknowledge == 0) return 0;
    if (acknowledge != 1) return kZolkFailed;
    for (int attempt = 1;; ++attempt) {
        uint8_t answer = 0;
        if (ZolkLinkWaitByte(link, &answer) != 0) return kZolkFailed;
        if (answer == kAck) {
            if (ZolkLinkWaitByte(link, &answer) != 0) return kZolkFailed;
            // Once ACK has come the command is not repeated, even if the byte after it is wrong.
            return answer == kEot ? 0 : link.Fail(kErrNoEot);
        }
        if (answer == kNak && IsRefusable(id)) return link.Fail(kErrRefused);
        // The third wrong answer gives up, so the command is sent three times at most, counting
        // the first send by ZolkLinkTransact.
        if (attempt == kHandshakeAttempts) return link.Fail(kErrRetries);
        if (ZolkLinkSend(link, command) != 0) return kZolkFailed;
    }
}

// Sends the command and then receives the answer in the form its id calls for. answer is written
// only by the block kinds; the confirmed kinds leave it untouched.
int ZolkLinkTransact(ZolkLink& link, ZolkCommandId id, std::span<const uint8_t> command,
                     uint32_t answerOrFlag, uint8_t* answer) {
    // The download has its own exchange (ZolkLinkDownload).
    if (id == ZolkCommandId::kDownload) return kZolkFailed;
    // Bytes left over from an earlier exchange would spoil the block count in AwaitBlock, so they
    // are removed before the command goes out.
    if (answerOrFlag == kStatusAnswerSize) {
        link.port->FlushInput();
        link.Sleep(kStatusFlushPauseMs);
    }
    if (ZolkLinkSend(link, command) != 0) return kZolkFailed;
    const bool ackFirst = link.ackMode == 1;
    switch (id) {
        case ZolkCommandId::kThumbnail:
            // The thumbnail answer comes as two block transfers into one buffer, first the header
            // and then the pixels behind it. An ACK can precede only the first, so the second call
            // passes false.
            if (ZolkLinkReceive(link, kPictureHeaderSize, link.blockSize, 0, ackFirst, answer) !=
                0) {
                return kZolkFailed;
            }
            return ZolkLinkReceive(link, kRawThumbnailSize, link.blockSize, kPictureHeaderSize,
                                   false, answer);
        case ZolkCommandId::kData:
        case ZolkCommandId::kColorMatrix:
        case ZolkCommandId::kTable:
            return ZolkLinkReceive(link, answerOrFlag, link.blockSize, 0, ackFirst, answer);
        case ZolkCommandId::kFullStatus:
        case ZolkCommandId::kConfig:
        case ZolkCommandId::kIdNumber:
        case ZolkCommandId::kIdent:
            // In download mode these answers start directly with a block, even when ackMode is 1.
            return ZolkLinkReceive(link, answerOrFlag, link.blockSize, 0,
                                   ackFirst && link.downloadMode != 1, answer);
        case ZolkCommandId::kShortStatus:
            return ZolkLinkReceive(link, answerOrFlag, kShortStatusBlockSize, 0, ackFirst, answer);
        case ZolkCommandId::kBlockSize:
        case ZolkCommandId::kClock:
        case ZolkCommandId::kWriteConfig:
        case ZolkCommandId::kWriteId:
        case ZolkCommandId::kErase:
        case ZolkCommandId::kResetMode:
        case ZolkCommandId::kTake:
        case ZolkCommandId::kPrepare:
        case ZolkCommandId::kLoader:
        case ZolkCommandId::kExposure: {
            const uint32_t flag =
                id == ZolkCommandId::kBlockSize && link.downloadMode == 1 ? 1 : answerOrFlag;
            const uint32_t kept = link.replyTimeoutMs;
            // The handshake takes its time limit from the link, so the limit is exchanged for this
            // one call. Afterwards erase and take leave the default time-out, while the other
            // commands put back the value found before.
            link.replyTimeoutMs = ConfirmTimeout(link, id, flag);
            const int result = ZolkLinkHandshake(link, id, command, flag);
            link.replyTimeoutMs = id == ZolkCommandId::kErase || id == ZolkCommandId::kTake
                                      ? kDefaultReplyTimeoutMs
                                      : kept;
            return result;
        }
        case ZolkCommandId::kDownload:
            return kZolkFailed;
    }
    return kZolkFailed;
}

}  // namespace velmora::zolk
