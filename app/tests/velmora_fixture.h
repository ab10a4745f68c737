// Starts velmora's main window on the test's thread, headless, in a fresh
// working directory (so with a fresh velmora.ini), with the test module on
// the module path, in Japanese unless a test chooses English (UseEnglish)
// before StartVelmora. The test acts as the user through the window layer's
// test driver.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <velmora/kernel.h>
#include <velmora/profile.h>
#include <velmora/temp_dir.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app_state.h"
#include "main_window/main_window.h"
#include "resources/resource_ids.h"
#include "test_module_state.h"

namespace velmora::app::testing {

// The test modules' names and the camera display names that lead to them.
inline constexpr const char* kTestModule = "velmora_test_camera";
inline constexpr const char* kModuleWithoutVersion = "velmora_test_camera_unversioned";
inline constexpr const char* kModuleWithoutInit = "velmora_test_camera_no_init";
inline constexpr const char* kTestCamera = "Test Camera";

class VelmoraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        setenv("VELMORA_MODULE_PATH", VELMORA_TEST_MODULE_DIR, 1);
        TestModule() = TestModuleState{};
        ResetDriver();
        win::driver::SetDesktopSize(1024, 768);
        hab_ = WinInitialize(0);
        ASSERT_NE(hab_, 0u);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, 0u);
    }

    void TearDown() override {
        EndVelmora();
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        std::filesystem::current_path(previousDir_);
    }

    // Forgets the driver's scripts and records, keeping the test's language.
    void ResetDriver() {
        win::driver::Reset();
        win::driver::SetLanguage(language_);
    }
    void UseEnglish() {
        language_ = VELMORA_LANGUAGE_ENGLISH;
        win::driver::SetLanguage(language_);
    }

    // Writes velmora.ini before velmora starts.
    void WriteSettings(const std::string& text) { std::ofstream(dir_ / "velmora.ini") << text; }
    std::string Settings() const {
        std::ifstream in(dir_ / "velmora.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A "Library" with the test cameras, in this order.
    void WriteTestLibrary(const std::string& more = "") {
        WriteSettings(std::string("[Library]\n\"") + kTestCamera + "\" = \"" + kTestModule +
                      "\"\n"
                      "Unversioned = \"" +
                      kModuleWithoutVersion +
                      "\"\n"
                      "\"No Init\" = \"" +
                      kModuleWithoutInit + "\"\n" + more);
    }

    // Creates the main window and runs its start-up messages.
    void StartVelmora() {
        app_ = std::make_unique<AppState>();
        app_->hab = hab_;
        ASSERT_TRUE(CreateMainWindow(*app_));
        ASSERT_TRUE(RunUntil([&] { return app_->optionsPage != 0; }));
        win::driver::Pump();
    }

    // Destroys the main window (the pages store their settings then) and
    // closes velmora.ini, as the program's end does.
    // The module is unloaded as the process end would, so that the next
    // test loads it afresh.
    void EndVelmora() {
        if (app_ == nullptr) return;
        if (app_->frame != 0) WinDestroyWindow(app_->frame);
        PrfCloseProfile(app_->settings);
        while (app_->module != 0 && DosFreeModule(app_->module) == 0) {
        }
        app_.reset();
    }

    // The user chooses the camera at `index` and port `port` (0: none) and
    // presses Start.
    void StartCamera(LONG index, LONG port) {
        ASSERT_TRUE(win::driver::ChooseComboEntry(app_->selectPage, kCameraList, index));
        if (port != 0) {
            ASSERT_TRUE(win::driver::Click(app_->selectPage, kPortButtonBase + port));
        }
        ASSERT_TRUE(win::driver::Click(app_->selectPage, kStartButton));
        win::driver::Pump();
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : win::driver::MessageBoxesShown()) texts.push_back(box.text);
        return texts;
    }

    // Runs this thread's messages until `done` holds; false after 5 s.
    bool RunUntil(const std::function<bool()>& done) { return win::driver::WaitUntil(done); }

    AppState& app() { return *app_; }
    const test::TempDir& dir() const { return dir_; }

  private:
    test::TempDir dir_;
    std::filesystem::path previousDir_;
    VELMORA_LANGUAGE language_ = VELMORA_LANGUAGE_JAPANESE;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    std::unique_ptr<AppState> app_;
};

}  // namespace velmora::app::testing
