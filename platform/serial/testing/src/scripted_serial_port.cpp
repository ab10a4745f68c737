#include "velmora/scripted_serial_port.h"

#include <algorithm>

#include "port_rules.h"

namespace velmora {

void ScriptedSerialPort::Deliver(std::span<const uint8_t> bytes) {
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

ScriptedSerialPort::ScriptedSerialPort() : clock_(ownClock_) {}

ScriptedSerialPort::ScriptedSerialPort(VirtualClock& clock) : clock_(clock) {}

// As a real port reads: the control block's time-out flags decide whether a
// shortfall waits, and for how long.
APIRET ScriptedSerialPort::ReadAvailable(void* buffer, ULONG count, ULONG* actual) {
    const ULONG taken = std::min<ULONG>(count, static_cast<ULONG>(input_.size()));
    std::copy_n(input_.begin(), taken, static_cast<uint8_t*>(buffer));
    input_.erase(input_.begin(), input_.begin() + taken);
    *actual = taken;
    return 0;
}

APIRET ScriptedSerialPort::Write(const void* buffer, ULONG count, ULONG* actual) {
    const APIRET result = OnWrite({static_cast<const uint8_t*>(buffer), count});
    // A refused write leaves *actual untouched, so callers must look at the result first.
    if (result == 0) *actual = count;
    return result;
}

APIRET ScriptedSerialPort::TransmitImmediate(uint8_t byte) {
    OnTransmitImmediate(byte);
    return 0;
}

APIRET ScriptedSerialPort::SetBitRate(uint32_t bitsPerSecond) {
    // The check comes before any change, so a refused rate leaves currentRate as it was and Noted
    // hears nothing.
    if (bitsPerSecond > highestRate) return 87;
    currentRate = bitsPerSecond;
    Noted("rate " + std::to_string(bitsPerSecond));
    return 0;
}

APIRET ScriptedSerialPort::SetLineControl(uint8_t bits, uint8_t parityCode, uint8_t stopCode) {
    dataBits = bits, parity = parityCode, stopBits = stopCode;
    Noted("line " + std::to_string(bits) + std::to_string(parityCode) + std::to_string(stopCode));
    return 0;
}

APIRET ScriptedSerialPort::SetBreak(bool on) {
    breakOn = on;
    // Counts calls that ask for a break, even if one is already on.
    if (on) ++breaksRaised;
    Noted(on ? "break on" : "break off");
    return 0;
}

APIRET ScriptedSerialPort::SetModemLines(uint8_t onMask, uint8_t offMask) {
    modemOn = onMask, modemOff = offMask;
    return 0;
}

// Tells reportedHighestRate, not the highestRate that SetBitRate enforces, so a test can make the
// two differ.
APIRET ScriptedSerialPort::QueryBitRates(SerialBitRates* rates) {
    *rates = SerialBitRates{currentRate, 300, reportedHighestRate};
    return 0;
}

APIRET ScriptedSerialPort::QueryComStatus(uint8_t* status) {
    *status = 0;
    return 0;
}

// The count is capped to fit 16 bits: 70000 queued bytes report 65535 instead of wrapping to 4464.
APIRET ScriptedSerialPort::QueryReceiveQueue(SerialQueue* queue) {
    *queue = SerialQueue{static_cast<uint16_t>(std::min<size_t>(input_.size(), 0xFFFF)), 4096};
    return 0;
}

APIRET ScriptedSerialPort::QueryTransmitQueue(SerialQueue* queue) {
    *queue = SerialQueue{transmitQueueCount, 4096};
    return 0;
}

APIRET ScriptedSerialPort::FlushInput() {
    input_.clear();
    return 0;
}

APIRET ScriptedSerialPort::FlushOutput() {
    return 0;
}

// Returns 0 even on a shortfall, so the caller has to compare *queued with count; it may also be
// larger than count.
APIRET ScriptedSerialPort::WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) {
    if (input_.size() < count) clock_.SleepMs(timeoutMs);
    *queued = static_cast<ULONG>(input_.size());
    return 0;
}

}  // namespace velmora
