/*
 * Checks what ScriptedSerialPort::Read returns and how long it sleeps on the port's virtual clock
 * under different control blocks. Every port starts with three queued bytes, so the requested
 * count decides whether there is a shortfall.
 */
#include "velmora/scripted_serial_port.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

class CameraWithThreeBytes : public ScriptedSerialPort {
  public:
    CameraWithThreeBytes() { Deliver({reinterpret_cast<const uint8_t*>("abc"), 3}); }
};

// A link that sets the control block wrong must see the waits a real port
// would make it wait.
TEST(ScriptedSerialPort, ReadsWaitAsTheControlBlockSays) {
    struct Case {
        const char* name;
        uint8_t timeoutFlags;
        ULONG count;
        ULONG read;
        uint64_t waitedMs;
    };
    const Case cases[] = {
        {"no-wait returns what has arrived", 0x0E, 5, 3, 0},
        {"no-wait with nothing asked", 0x0E, 0, 0, 0},
        {"wait for something, something there", 0x04, 5, 3, 0},
        {"normal waits the time-out for a shortfall", 0x02, 5, 3, 250},
        {"normal with enough queued", 0x02, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new port for each case restores the three bytes and a sleep total of zero.
        CameraWithThreeBytes port;
        // The unit is 10 ms, so 25 gives the 250 ms in the table.
        port.dcb.readTimeout = 25;
        port.dcb.timeoutFlags = c.timeoutFlags;
        uint8_t buffer[8];
        // No case expects 99, so a Read that forgets to set the count is caught.
        ULONG actual = 99;
        ASSERT_EQ(port.Read(buffer, c.count, &actual), 0u);
        EXPECT_EQ(actual, c.read);
        EXPECT_EQ(port.LineClock().SleptMs(), c.waitedMs);
    }
}

TEST(ScriptedSerialPort, StartsWithARealPortsControlBlock) {
    CameraWithThreeBytes port;
    // Drops the three bytes, so the one-byte read below falls short.
    port.FlushInput();
    uint8_t byte;
    ULONG actual = 99;
    ASSERT_EQ(port.Read(&byte, 1, &actual), 0u);
    EXPECT_EQ(actual, 0u);
    EXPECT_EQ(port.LineClock().SleptMs(), 60000u);  // 6000 × 10 ms
}

}  // namespace
}  // namespace velmora
