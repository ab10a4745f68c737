// What every camera's unit test sets up: a scripted host on a ScriptedLine,
// a fault plan, the default picture content and a log, with the camera
// served until the script ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "camsim/exchange_log.h"
#include "camsim/fault_plan.h"
#include "camsim/picture_content.h"
#include "camsim/scripted_line.h"

namespace velmora::camsim {

template <class Camera, class Imaging>
class ScriptedCameraTest : public ::testing::Test {
  protected:
    void Host(const std::vector<uint8_t>& bytes, uint32_t rate = 0) {
        line_.HostSends(bytes, rate);
    }
    // Builds the camera from `setup` under `faults`, takes its pictures and
    // serves the host's script to its end.
    template <class Setup>
    void Serve(const Setup& setup, const std::string& faults) {
        std::string error;
        std::optional<FaultPlan> plan = FaultPlan::Parse(faults, &error);
        ASSERT_TRUE(plan) << error;
        plan_ = *plan;
        content_ = PictureContent::Create({}, &error);
        ASSERT_TRUE(content_) << error;
        camera_.emplace(line_, imaging_, *content_, plan_, log_, setup);
        ASSERT_TRUE(camera_->Populate(&error)) << error;
        camera_->Serve();
    }

    ScriptedLine line_;
    Imaging imaging_;
    FaultPlan plan_;
    std::optional<PictureContent> content_;
    ExchangeLog log_;
    std::optional<Camera> camera_;
};

}  // namespace velmora::camsim
