// An open driver and a camera record whose ports are scripted lines with a
// fake Tarq camera behind them, on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_tarq_camera.h"
#include "scripted_port.h"
#include "tarq.h"
#include "tarq_link.h"

namespace velmora::tarq::testing {

// Gives each test an open driver and a camera record, and replaces the SDK's port opener so that
// an open yields a scripted line attached to the fake camera. The opener reads portHighestRate
// when it runs, so tests set it before opening. The SDK owns the opened port; the port member
// merely points at it. TearDown closes the camera before it removes the opener, which captures
// this fixture.
class SdkFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPortOpener([this](const std::string& name, APIRET*) -> std::unique_ptr<SerialPort> {
            openedPorts.push_back(name);
            auto opened = std::make_unique<ScriptedPort>(clock);
            opened->reportedHighestRate = portHighestRate;
            opened->highestRate = portHighestRate == 0 ? 230400 : portHighestRate;
            camera.Attach(*opened);
            port = opened.get();
            return opened;
        });
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
        record.driver = &driver;
        record.port = 2;
        record.selector = KX_SELECT_TARQ;
        record.name = nameBuffer;
    }
    void TearDown() override {
        if (record.backend != nullptr) KxCloseCamera(&record);
        SetPortOpener(nullptr);
    }

    SHORT Open(ULONG selector = KX_SELECT_TARQ) {
        record.selector = selector;
        return KxOpenCamera(&record);
    }
    // A failed ASSERT here returns from this helper alone; the calling test goes on. Clearing
    // afterwards keeps the open's own traffic out of later checks.
    void OpenConnected(ULONG selector = KX_SELECT_TARQ) {
        ASSERT_EQ(Open(selector), KX_OK);
        port->transmissions.clear();
        port->events.clear();
        camera.opcodes.clear();
    }

    VirtualClock clock;
    FakeTarqCamera camera;
    ScriptedPort* port = nullptr;
    uint32_t portHighestRate = 230400;
    std::vector<std::string> openedPorts;
    KxDriver driver{};
    KxCamera record{};
    char nameBuffer[33] = {};
};

}  // namespace velmora::tarq::testing
