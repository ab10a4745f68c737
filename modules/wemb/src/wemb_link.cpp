#include "velmora/wemb_link.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmora {
namespace {

constexpr int kReadsPerBlock = 4;
// A bad block's left-over bytes are dropped until the line has been quiet
// this long, so that the repeated block starts clean.
constexpr uint32_t kQuietMs = 50;

enum class ReadOutcome { kComplete, kShort, kError };

// Reads exactly `count` bytes, waiting up to `timeoutMs` on the port's clock.
ReadOutcome ReadExactly(SerialPort& port, uint8_t* buffer, size_t count, uint32_t timeoutMs) {
    ULONG actual = 0;
    if (port.ReadFor(buffer, static_cast<ULONG>(count), timeoutMs, &actual) != 0)
        return ReadOutcome::kError;
    return actual == count ? ReadOutcome::kComplete : ReadOutcome::kShort;
}

bool WriteAll(SerialPort& port, const uint8_t* bytes, size_t count) {
    ULONG actual = 0;
    return port.Write(bytes, static_cast<ULONG>(count), &actual) == 0 && actual == count;
}

bool WriteByte(SerialPort& port, uint8_t byte) {
    return WriteAll(port, &byte, 1);
}

void DiscardUntilQuiet(SerialPort& port) {
    Clock& clock = port.PortClock();
    const uint32_t start = clock.NowMs();
    uint8_t scrap[256];
    while (clock.NowMs() - start < kWembReadTimeoutMs) {
        ULONG queued = 0;
        if (port.WaitForInput(1, kQuietMs, &queued) != 0 || queued == 0) return;
        ULONG actual = 0;
        if (port.ReadAvailable(scrap, static_cast<ULONG>(std::min<size_t>(queued, sizeof scrap)),
                               &actual) != 0)
            return;
    }
}

// One read of a data block of at most `limit` bytes in all: the header
// first, then exactly the rest it announces, so that a short last block
// does not wait for the time-out. The data lands in block[3 .. 3 + L).
bool ReadBlock(SerialPort& port, size_t limit, std::vector<uint8_t>& block, size_t* length) {
    block.resize(3);
    if (ReadExactly(port, block.data(), 3, kWembReadTimeoutMs) != ReadOutcome::kComplete)
        return false;
    const size_t announced = size_t{block[1]} << 8 | block[2];
    if (block[0] != kWembStx || announced + kWembBlockOverhead > limit) {
        DiscardUntilQuiet(port);
        return false;
    }
    block.resize(announced + kWembBlockOverhead);
    if (ReadExactly(port, block.data() + 3, announced + 2, kWembReadTimeoutMs) !=
        ReadOutcome::kComplete)
        return false;
    const std::span<const uint8_t> covered(block.data() + 1, announced + 3);
    if (WembChecksum(covered) != block.back()) return false;
    *length = announced;
    return true;
}

}  // namespace

uint8_t WembChecksum(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t byte : bytes) sum += byte;
    return static_cast<uint8_t>(~sum);
}

WembResult WembReadByte(SerialPort& port, uint8_t* byte) {
    switch (ReadExactly(port, byte, 1, kWembReadTimeoutMs)) {
        case ReadOutcome::kError:
            return WembResult::kPortError;
        case ReadOutcome::kShort:
            return WembResult::kNoAnswer;
        case ReadOutcome::kComplete:
            break;
    }
    return WembResult::kOk;
}

WembResult WembTransaction(SerialPort& port, std::span<const uint8_t> command) {
    if (!WriteByte(port, kWembEnq)) return WembResult::kPortError;
    uint8_t answer = 0;
    WembResult result = WembReadByte(port, &answer);
    if (result != WembResult::kOk) return result;
    if (answer != kWembAck) return WembResult::kRefused;
    if (!WriteAll(port, command.data(), command.size())) return WembResult::kPortError;
    uint8_t echo = 0;
    // A read error or silence ends the transaction without a reply.
    if ((result = WembReadByte(port, &echo)) != WembResult::kOk) return result;
    if (echo != WembChecksum(command)) {
        WriteByte(port, kWembNak);
        return WembResult::kWrongEcho;
    }
    return WriteByte(port, kWembAck) ? WembResult::kOk : WembResult::kPortError;
}

// The expected size E shrinks to the real one when a block comes shorter
// than asked for; the block after the last data must be empty.
WembResult WembReceive(SerialPort& port, std::span<uint8_t> destination,
                       const WembProgress& progress, size_t* received) {
    *received = 0;
    if (!WriteByte(port, kWembStartTransfer)) return WembResult::kPortError;
    size_t expected = destination.size();
    size_t total = 0;
    size_t asked = std::min(kWembBlockDataLimit, expected) + kWembBlockOverhead;
    bool cancelled = false;
    std::vector<uint8_t> block;
    for (bool ended = false; !ended;) {
        size_t length = 0;
        int reads = 1;
        while (!ReadBlock(port, asked, block, &length)) {
            if (reads == kReadsPerBlock) return WembResult::kBadBlock;
            if (!WriteByte(port, kWembNak)) return WembResult::kPortError;
            ++reads;
        }
        if (length + kWembBlockOverhead < asked) {
            expected = total + length;
            asked = kWembBlockOverhead;
        }
        if (length != 0) std::memcpy(destination.data() + total, block.data() + 3, length);
        total += length;
        if (expected - total < asked) asked = expected - total + kWembBlockOverhead;
        if (length == 0) {
            expected = total;
            ended = true;
        }
        if (progress && !cancelled)
            cancelled = !progress(expected == 0 ? 100 : static_cast<int>(total * 100 / expected));
        if (!WriteByte(port, kWembAck)) return WembResult::kPortError;
    }
    *received = total;
    return cancelled ? WembResult::kCancelled : WembResult::kOk;
}

}  // namespace velmora
