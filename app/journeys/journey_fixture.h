// A person's use of velmora, scripted: a camera simulator on COM1, a fresh
// working directory (so a fresh velmora.ini), velmora's main window with
// the real plug-ins, and the window layer's test driver acting as the user
// on windows that the presenter shows.
#pragma once

#include <camsim/camsim_launcher.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <velmora/access_module.h>
#include <velmora/beside_self.h>
#include <velmora/kernel.h>
#include <velmora/profile.h>
#include <velmora/temp_dir.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_state.h"
#include "main_window/main_window.h"
#include "resources/resource_ids.h"

namespace velmora::journeys {

namespace driver = win::driver;

// A camera as the user meets it: its entry in the camera list, the
// simulator that plays it, and its picture page's controls (the Tarq page
// numbers its controls 128 above the Zolk and Wemb pages).
struct Camera {
    const char* name;         // for test names
    const char* displayName;  // its key in velmora.ini's "Library"
    LONG listIndex;           // in the default "Library" order: Zolk, Tarq, Wemb
    const char* simulator;
    bool asksForConnection;
    ULONG idBase;
    const char* cliCamera;

    ULONG PictureSpin() const { return idBase + 260; }
    ULONG NormalImage() const { return idBase + 263; }
    ULONG AllRadio() const { return idBase + 265; }
    ULONG RangeThumbnails() const { return idBase + 271; }
};

inline std::vector<BYTE> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Journey : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        // English texts; the Japanese ones are the app's own tests' concern.
        setenv("LC_ALL", "C", 1);
        unsetenv("VELMORA_MODULE_PATH");  // the installed layout: ../lib/velmora
        driver::Reset();
        driver::SetLanguage(VELMORA_LANGUAGE_ENGLISH);
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, 0u);
    }

    void TearDown() override {
        EndVelmora();
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        std::filesystem::current_path(previousDir_);
    }

    // A simulated camera on COM1.
    void ConnectCamera(const std::string& camera, std::vector<std::string> arguments = {}) {
        camsim::LaunchOptions options;
        options.camera = camera;
        options.arguments = std::move(arguments);
        std::string error;
        auto launched = camsim::CamsimProcess::Launch(options, &error);
        ASSERT_TRUE(launched.has_value()) << error;
        simulator_.emplace(std::move(*launched));
        setenv("VELMORA_COM1", simulator_->Device().c_str(), 1);
    }
    const std::string& CameraDevice() const { return simulator_->Device(); }

    void StartVelmora() {
        app_ = std::make_unique<app::AppState>();
        app_->hab = hab_;
        ASSERT_TRUE(app::CreateMainWindow(*app_));
        ASSERT_TRUE(WaitFor([&] { return app_->optionsPage != 0; }));
    }

    // The user's End, or the end of the test: the main window is closed (the
    // module closes its camera) and destroyed, as the program's end does.
    void EndVelmora() {
        if (app_ != nullptr && app_->frame != 0) {
            driver::CloseFrame(app_->frame);
            driver::Pump();
        }
        DestroyVelmora();
    }
    // What the program does once its message loop has seen WM_QUIT.
    void DestroyVelmora() {
        if (app_ == nullptr) return;
        if (app_->frame != 0) WinDestroyWindow(app_->frame);
        PrfCloseProfile(app_->settings);
        while (app_->module != 0 && DosFreeModule(app_->module) == 0) {
        }
        app_.reset();
    }

    // Chooses the camera and COM1 and presses Start; answers the Tarq
    // module's connection question with Yes.
    void StartCamera(const Camera& camera) {
        if (camera.asksForConnection) {
            driver::AnswerMessageBox({0, "Halvex Tarq"}, MBID_YES);
        }
        ASSERT_TRUE(driver::ChooseComboEntry(app_->selectPage, app::kCameraList, camera.listIndex));
        ASSERT_TRUE(driver::Click(app_->selectPage, app::kCom1Button));
        ASSERT_TRUE(driver::Click(app_->selectPage, app::kStartButton));
        ASSERT_TRUE(WaitFor([&] { return (app_->flags & app::kAppCameraBound) != 0; }, 90))
            << "the camera was bound; messages: " << MessageTexts();
    }

    // The module's notebook page that holds control `id` (velmora's own
    // pages use the same ids).
    HWND PageWith(ULONG id) {
        for (const auto& page : driver::Notebook(app_->notebook).pages) {
            const HWND own[] = {app_->selectPage, app_->versionPage, app_->optionsPage};
            if (page.window == 0 ||
                std::find(std::begin(own), std::end(own), page.window) != std::end(own))
                continue;
            if (driver::Control(page.window, id) != 0) return page.window;
        }
        return 0;
    }

    // Runs this thread's messages until `done` holds.
    bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
        return driver::WaitUntil(done, std::chrono::seconds(seconds));
    }

    std::string MessageTexts() const {
        std::string texts;
        for (const auto& box : driver::MessageBoxesShown()) texts += "[" + box.text + "] ";
        return texts;
    }

    // velmora-cli on the same camera (velmora has let go of the port).
    int RunCli(const Camera& camera, const std::string& arguments) {
        const std::string command = test::BesideSelf("velmora-cli") + " --quiet -c " +
                                    camera.cliCamera + " -p '" + CameraDevice() + "' " + arguments +
                                    " >cli.out 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    app::AppState& app() { return *app_; }
    const test::TempDir& dir() const { return dir_; }

  private:
    test::TempDir dir_;
    std::filesystem::path previousDir_;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    std::optional<camsim::CamsimProcess> simulator_;
    std::unique_ptr<app::AppState> app_;
};

}  // namespace velmora::journeys
