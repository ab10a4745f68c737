/*
 * Checks that over a pseudo-terminal the host's break, modem line and line control calls succeed
 * but leave no trace at the camera.
 */
#include <gtest/gtest.h>

#include "sim_line_fixture.h"

namespace velmora {
namespace {

TEST(PseudoTerminalLine, CarriesDataOnlyAndNamesADevicePath) {
    SimLineFixture fixture;
    fixture.Connect(Transport::kPseudoTerminal);
    EXPECT_EQ(fixture.server_->HostDevice().rfind("/dev/", 0), 0u) << fixture.server_->HostDevice();
    SerialPort& port = *fixture.port_;
    ASSERT_EQ(port.SetBreak(true), 0u);
    ASSERT_EQ(port.SetBreak(false), 0u);
    ASSERT_EQ(port.SetModemLines(0x01, 0xFD), 0u);
    ASSERT_EQ(port.SetLineControl(8, 0, 0), 0u);
    fixture.HostWrites("x");
    uint8_t buffer[4];
    size_t got = 0;
    SimLineEvent event;
    // A queued control event would come back as kEvent before the byte, so kOk shows that none was
    // there.
    EXPECT_EQ(fixture.line_->Read(buffer, 1, 1000, &got, &event), SimLineStatus::kOk);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_FALSE(fixture.line_->HostBreak());
}

}  // namespace
}  // namespace velmora
