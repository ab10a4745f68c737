// An open SDK camera record on a scripted line with a FakePictureCamera
// behind it, on a virtual clock; progress reports are recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_picture_camera.h"
#include "scripted_port.h"
#include "tarq.h"
#include "tarq_link.h"

namespace velmora::tarq::testing {

struct ProgressReport {
    ULONG stage;
    ULONG percent;
    std::string text;
    bool operator==(const ProgressReport&) const = default;
};

// Records every report; answers 0 (cancel) at report number `cancelAt`.
struct ProgressLog {
    // Zero-based position in `reports`; -1 matches no report, so nothing is cancelled.
    std::vector<ProgressReport> reports;
    int cancelAt = -1;

    KxProgress Record() { return {&ProgressLog::Callback, static_cast<ULONG>(Register(this))}; }
    std::vector<ULONG> Percents(ULONG stage) const {
        std::vector<ULONG> percents;
        for (const ProgressReport& r : reports) {
            if (r.stage == stage) percents.push_back(r.percent);
        }
        return percents;
    }

  private:
    // The callback receives only a ULONG, so the log's index in a static list stands in for its
    // address. Entries are never removed, so a log must stay alive and in place for as long as its
    // KxProgress is in use.
    static int Register(ProgressLog* log) {
        Logs().push_back(log);
        return static_cast<int>(Logs().size() - 1);
    }
    static std::vector<ProgressLog*>& Logs() {
        static std::vector<ProgressLog*> logs;
        return logs;
    }
    static LONG Callback(ULONG stage, ULONG percent, const char* text, ULONG user) {
        ProgressLog& log = *Logs()[user];
        log.reports.push_back({stage, percent, text});
        // The report just added is compared, so cancelAt = 2 cancels at the third report, which is
        // still recorded.
        return static_cast<int>(log.reports.size()) - 1 == log.cancelAt ? 0 : 1;
    }
};

class PictureCameraFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each open builds a new port wired to the same camera. The caller owns it; `port` is only
        // a view that is valid while the link keeps that object, and the next open replaces it.
        SetPortOpener([this](const std::string&, APIRET*) -> std::unique_ptr<SerialPort> {
            auto opened = std::make_unique<ScriptedPort>(clock);
            camera.Attach(*opened);
            port = opened.get();
            return opened;
        });
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
        record.driver = &driver;
        record.port = 1;
        record.name = nameBuffer;
    }
    void TearDown() override {
        // The camera is closed while the scripted line still exists and can answer whatever
        // closing sends.
        if (record.backend != nullptr) KxCloseCamera(&record);
        SetPortOpener(nullptr);
    }
    // Drops the traffic of the opening itself, even when opening fails, so a test sees only what
    // its own calls send. `port` stays null if the opener was never reached.
    SHORT Open(ULONG selector = KX_SELECT_TARQ) {
        record.selector = selector;
        const SHORT opened = KxOpenCamera(&record);
        camera.packets.clear();
        camera.controls.clear();
        camera.hostBlocks.clear();
        if (port != nullptr) port->transmissions.clear();
        return opened;
    }
    void SetImageProcessing(ULONG colorMode, ULONG rotationCode, ULONG rotationEnabled = 1) {
        KxImageProcessing settings{};
        settings.colorMode = colorMode;
        settings.rotationEnabled = rotationEnabled;
        settings.rotationCode = rotationCode;
        settings.useDefaultDisplay = 1;
        ASSERT_EQ(KxSetImageProcessing(&record, &settings), KX_OK);
    }

    VirtualClock clock;
    FakePictureCamera camera;
    ScriptedPort* port = nullptr;
    KxDriver driver{};
    KxCamera record{};
    char nameBuffer[33] = {};
};

}  // namespace velmora::tarq::testing
