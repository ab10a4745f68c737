/*
 * Finds out which camera model answers on a serial port. ProbePort opens the port and runs the
 * model probes in a fixed order; each sends its model's short command and returns an Answer, or
 * nothing so that the next may try. A busy or refusing reply still identifies the camera and ends
 * the search. The probes share one open port, so each first sets the opening rate again and drops
 * stale input. RefusingCamera runs the same search to word an error.
 */
#include "camera_probe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <numeric>
#include <vector>

#include "display_text.h"
#include "port_problem.h"
#include "velmora/serial_port.h"
#include "velmora/wemb_link.h"
#include "zolk_protocol_constants.h"

namespace velmora::cli {
namespace {

constexpr uint32_t kOpeningRate = 9600;

// Waits of the protocols: a Tarq command's acknowledgement and data block,
// the Zolk short status.
constexpr uint32_t kTarqReplyMs = 3000;
constexpr uint32_t kZolkShortStatusMs = 2000;

constexpr uint8_t kTarqAccepted = 0xD1;
constexpr uint8_t kTarqRefused = 0xE1;
constexpr uint8_t kTarqBusy = 0x10;
constexpr uint8_t kTarqBlockGood = 0xD2;
constexpr uint8_t kTarqReadStatus = 0x7F;
// 256 bytes of data, then one check byte that must equal their XOR.
constexpr size_t kTarqStatusBlock = 257;
constexpr size_t kTarqOwnerAt = 80, kTarqOwnerLength = 32;

// Up to `count` bytes within `timeoutMs`; how many came.
size_t ReadWithin(SerialPort& port, uint8_t* buffer, size_t count, uint32_t timeoutMs) {
    ULONG actual = 0;
    // A failed read counts as nothing received, so callers treat it like silence and need only
    // compare the count.
    if (port.ReadFor(buffer, static_cast<ULONG>(count), timeoutMs, &actual) != 0) return 0;
    return actual;
}

bool WriteAll(SerialPort& port, std::span<const uint8_t> bytes) {
    ULONG actual = 0;
    // A partial write counts as a failure even when the port reports no error.
    return port.Write(bytes.data(), static_cast<ULONG>(bytes.size()), &actual) == 0 &&
           actual == bytes.size();
}

// A break returns the Tarq and Zolk cameras' lines to 9600 bit/s.
void BreakPulse(SerialPort& port, uint32_t onMs, uint32_t afterMs) {
    port.SetBreak(true);
    port.PortClock().SleepMs(onMs);
    port.SetBreak(false);
    port.SetBitRate(kOpeningRate);
    port.PortClock().SleepMs(afterMs);
}

void Flush(SerialPort& port) {
    port.FlushInput();
    port.FlushOutput();
    port.PortClock().SleepMs(50);
}

uint8_t Xor(std::span<const uint8_t> bytes) {
    // Starting from 0, the bytes 0x12 and 0x34 give 0x26. Callers leave the last byte out of the
    // span and compare the result with it.
    return std::accumulate(bytes.begin(), bytes.end(), uint8_t{0},
                           [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a ^ b); });
}

struct Answer {
    CameraAnswer answer;
    std::string detail;
};

// The status command: its acknowledgement alone tells a Tarq camera; the
// status block is read to the end so that the camera stays in step.
std::optional<Answer> ProbeTarq(SerialPort& port) {
    BreakPulse(port, 300, 300);
    Flush(port);
    const std::array<uint8_t, 8> packet = {kTarqReadStatus, 0, 0, 0, 0, 0, 0, 0x1A};
    if (!WriteAll(port, packet)) return std::nullopt;
    uint8_t reply = 0;
    if (ReadWithin(port, &reply, 1, kTarqReplyMs) != 1) return std::nullopt;
    if (reply == kTarqBusy) return Answer{CameraAnswer::kBusy, ""};
    if (reply == kTarqRefused) return Answer{CameraAnswer::kRefused, ""};
    if (reply != kTarqAccepted) return std::nullopt;
    std::vector<uint8_t> block(kTarqStatusBlock);
    // The acknowledgement has already identified the camera, so a short or damaged block costs
    // only the owner detail, and the good-block byte is not sent for it.
    if (ReadWithin(port, block.data(), block.size(), kTarqReplyMs) != block.size() ||
        Xor(std::span(block).first(block.size() - 1)) != block.back())
        return Answer{CameraAnswer::kReady, ""};
    port.TransmitImmediate(kTarqBlockGood);
    uint8_t completion = 0;
    // The value is ignored; the read takes the camera's closing byte off the line, waiting 3000 ms
    // at most.
    ReadWithin(port, &completion, 1, kTarqReplyMs);
    auto owner =
        std::string(block.begin() + kTarqOwnerAt, block.begin() + kTarqOwnerAt + kTarqOwnerLength);
    // The name ends at its first NUL: "ALICE" and 27 NULs shrink to 5 characters. Without a NUL,
    // find gives npos and the minimum keeps all 32.
    owner.resize(std::min(owner.find('\0'), owner.size()));
    return Answer{CameraAnswer::kReady,
                  owner.empty() ? "" : "owner \"" + Cp932ToUtf8(owner) + "\""};
}

// The short status: one 16-byte block, after an ACK when the camera's
// acknowledge mode is on.
std::optional<Answer> ProbeZolk(SerialPort& port) {
    using namespace velmora::zolk;
    port.SetBreak(true);
    port.PortClock().SleepMs(100);
    port.SetBreak(false);
    port.PortClock().SleepMs(100);
    port.SetBitRate(kOpeningRate);
    port.PortClock().SleepMs(100);
    port.FlushInput();
    const std::array<uint8_t, 2> command = {kEsc, 'J'};
    if (!WriteAll(port, command)) return std::nullopt;
    std::array<uint8_t, kResetBlockSize + 1> reply{};
    // One byte is read first because it decides the rest: NAK ends the probe, ACK is overwritten
    // by the block once got is back at 0, and any other byte is the block's first, leaving 15 to
    // read. On a silent line both reads run out, up to 4000 ms together.
    size_t got = ReadWithin(port, reply.data(), 1, kZolkShortStatusMs);
    if (got == 1 && reply[0] == kNak) return Answer{CameraAnswer::kRefused, ""};
    if (got == 1 && reply[0] == kAck) got = 0;  // the block follows
    got += ReadWithin(port, reply.data() + got, kResetBlockSize - got, kZolkShortStatusMs);
    // The check byte keeps a full-length run of stray bytes from being taken for a Zolk camera
    // unless its XOR happens to match.
    if (got != kResetBlockSize ||
        Xor(std::span(reply).first(kResetBlockSize - 1)) != reply[kResetBlockSize - 1])
        return std::nullopt;
    port.PortClock().SleepMs(10);
    port.TransmitImmediate(kAck);
    // Two base-16 digits counted up from '0', so ten is ':' and not 'A': '1' and '2' give 18, '1'
    // and ':' give 26.
    const int pictures = (reply[12] - '0') * 16 + (reply[13] - '0');
    return Answer{CameraAnswer::kReady, std::to_string(pictures) + " pictures"};
}

// ENQ and the quit command: a Wemb camera acknowledges both and stays as it
// was.
std::optional<Answer> ProbeWemb(SerialPort& port) {
    port.SetBitRate(kOpeningRate);
    port.FlushInput();
    const std::array<uint8_t, 2> quit = {'Q', 'X'};
    switch (WembTransaction(port, quit)) {
        case WembResult::kOk:
            return Answer{CameraAnswer::kReady, ""};
        case WembResult::kRefused:
            return Answer{CameraAnswer::kRefused, ""};
        // Any other result leaves the port without a recognised Wemb camera.
        default:
            return std::nullopt;
    }
}

void SetUpPort(SerialPort& port) {
    port.SetBitRate(kOpeningRate);
    port.SetLineControl(8, 0, 0);
    port.SetModemLines(kSerialModemDtr, kSerialModemRts);
}

}  // namespace

const char* CameraModelName(CameraModel model) {
    switch (model) {
        case CameraModel::kTarq:
            return "tarq";
        case CameraModel::kZolk:
            return "zolk";
        case CameraModel::kWemb:
            return "wemb";
        default:
            return "auto";
    }
}

const char* CameraAnswerName(CameraAnswer answer) {
    switch (answer) {
        case CameraAnswer::kBusy:
            return "busy";
        case CameraAnswer::kRefused:
            return "refused";
        default:
            return "ready";
    }
}

ProbeResult ProbePort(const std::string& port, CameraModel model) {
    ProbeResult result;
    result.port = port;
    APIRET rc = 0;
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure;
    // if the open fails and errno is still 0, EIO stands in, keeping openError nonzero.
    errno = 0;
    auto serial = SerialOpen(port, &rc);
    if (!serial) {
        result.openError = errno == 0 ? EIO : errno;
        result.problem = PortProblemText(port, result.openError);
        return result;
    }
    SetUpPort(*serial);
    using Probe = std::optional<Answer> (*)(SerialPort&);
    // The order decides how long a search takes: a silent line costs up to 3650 ms in the Tarq
    // probe (600 break, 50 flush, 3000 reply) and 4300 ms in the Zolk probe before Wemb is tried.
    const std::pair<CameraModel, Probe> kProbes[] = {
        {CameraModel::kTarq, ProbeTarq},
        {CameraModel::kZolk, ProbeZolk},
        {CameraModel::kWemb, ProbeWemb},
    };
    for (const auto& [kind, probe] : kProbes) {
        if (model != CameraModel::kAuto && model != kind) continue;
        if (auto answer = probe(*serial)) {
            result.camera = kind;
            result.answer = answer->answer;
            result.detail = answer->detail;
            break;
        }
    }
    // With no answer both camera and problem stay empty, which is how callers tell an open port
    // without a camera from one that failed to open.
    return result;
}

std::optional<CliError> RefusingCamera(const std::string& port, CameraModel model) {
    ProbeResult found = ProbePort(port, model);
    if (!found.camera || found.answer == CameraAnswer::kReady) return std::nullopt;
    std::string camera = CameraModelName(*found.camera);
    // Capitalises the first letter for the message, "tarq" becoming "Tarq"; this relies on
    // CameraModelName returning lower-case ASCII names.
    camera[0] = static_cast<char>(camera[0] - 'a' + 'A');
    return CliError{kExitCamera,
                    "the " + camera + " camera on " + PortNames(port) +
                        (found.answer == CameraAnswer::kBusy ? " is busy (try again)"
                                                             : " refused the connection")};
}

}  // namespace velmora::cli
