#include "velmora/scripted_serial_port.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

class CameraWithThreeBytes : public ScriptedSerialPort {
  public:
    CameraWithThreeBytes() { Deliver({reinterpret_cast<const uint8_t*>("abc"), 3}); }
};

// Each read waits exactly as long as it says, on the port's clock.
TEST(ScriptedSerialPort, ReadsWaitAsLongAsTheyAreTold) {
    struct Case {
        const char* name;
        bool wait;
        ULONG count;
        ULONG read;
        uint64_t waitedMs;
    };
    const Case cases[] = {
        {"available returns what has arrived", false, 5, 3, 0},
        {"available with nothing asked", false, 0, 0, 0},
        {"a shortfall waits the whole time-out", true, 5, 3, 250},
        {"enough queued returns at once", true, 3, 3, 0},
        {"nothing asked never waits", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraWithThreeBytes port;
        uint8_t buffer[8];
        ULONG actual = 99;
        ASSERT_EQ(c.wait ? port.ReadFor(buffer, c.count, 250, &actual)
                         : port.ReadAvailable(buffer, c.count, &actual),
                  0u);
        EXPECT_EQ(actual, c.read);
        EXPECT_EQ(port.LineClock().SleptMs(), c.waitedMs);
    }
}

TEST(ScriptedSerialPort, StartsWithARealPortsControlBlock) {
    CameraWithThreeBytes port;
    SerialDcb dcb{};
    ASSERT_EQ(port.QueryDcb(&dcb), 0u);
    EXPECT_EQ(dcb.writeTimeout, 6000u);  // 60 s
    EXPECT_EQ(dcb.handshakeFlags, 0x01);
    dcb.writeTimeout = 100;
    ASSERT_EQ(port.SetDcb(dcb), 0u);
    EXPECT_EQ(port.dcb().writeTimeout, 100u);
}

}  // namespace
}  // namespace velmora
