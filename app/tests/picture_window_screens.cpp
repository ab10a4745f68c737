// The picture window on a real screen, for a person to look at: velmora
// with the test camera runs under the presenter; a helper thread acts as
// the user, and at each step captures the whole screen with ImageMagick's
// `import -window root` (the screen as X shows it, not the layer's model).
// It then checks each capture for the picture's frame colour in the amount
// the zoom step should show, and that another program (xclip) pastes the
// copied picture from the X clipboard. Usage: picture_window_screens DIR
// (under X).
#include <stdlib.h>
#include <unistd.h>
#include <velmora/temp_dir.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app_state.h"
#include "main_window/velmora_program.h"
#include "resources/resource_ids.h"
#include "test_module_state.h"
#include "test_picture_script.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

constexpr LONG kWidth = 400, kHeight = 300;

bool WaitFor(const std::function<bool()>& done, int seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

AppState* FindVelmora() {
    for (HWND frame : win::ChildWindows(HWND_DESKTOP)) {
        HWND client = WinWindowFromID(frame, FID_CLIENT);
        if (client != 0 && driver::Text(frame) == "Velmora") {
            return static_cast<AppState*>(WinQueryWindowPtr(client, QWL_USER));
        }
    }
    return nullptr;
}

// Pels of the picture's frame colour on the screen.
long FramePels(const std::string& file) {
    QImage image(QString::fromStdString(file));
    long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb pel = image.pixel(x, y);
            count += qRed(pel) == kGradientFrame[2] && qGreen(pel) == kGradientFrame[1] &&
                     qBlue(pel) == kGradientFrame[0];
        }
    }
    return count;
}

long YellowPels(const std::string& file) {
    QImage image(QString::fromStdString(file));
    long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(255, 255, 0);
    }
    return count;
}

class Screens {
  public:
    explicit Screens(std::string dir) : dir_(std::move(dir)) {}

    // Settles, captures the screen; false if the capture failed.
    bool Capture(const std::string& name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        std::string file = dir_ + "/" + name;
        std::string command = "import -window root '" + file + "'";
        if (std::system(command.c_str()) != 0) return Fail("capture failed: " + file);
        files_.push_back(file);
        return true;
    }
    std::string Last() const { return files_.back(); }

    bool Fail(const std::string& what) {
        std::fprintf(stderr, "picture_window_screens: %s\n", what.c_str());
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }

  private:
    std::string dir_;
    std::vector<std::string> files_;
    bool failed_ = false;
};

// The frame colour the picture shows: a band 4 pels wide around w x h
// pels, scaled with the picture.
bool Expect(Screens& screens, long shown, double scale, const char* step) {
    double band = 4 * scale;
    double expected = 2 * band * (kWidth * scale + kHeight * scale) - 4 * band * band;
    if (shown < expected * 0.8 || shown > expected * 1.2) {
        return screens.Fail(std::string(step) + ": " + std::to_string(shown) +
                            " pels of the picture's frame, about " +
                            std::to_string(static_cast<long>(expected)) + " expected");
    }
    return true;
}

// Copy, then the X clipboard read by another program as a PNG.
void CheckClipboard(Screens& screens, HWND frame, const std::string& dir) {
    driver::PressVirtualKey(frame, VK_INSERT, KC_CTRL);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string file = dir + "/picture-pasted.png";
    std::string command = "xclip -selection clipboard -t image/png -o > '" + file + "'";
    if (std::system(command.c_str()) != 0) {
        screens.Fail("xclip could not paste the picture");
        return;
    }
    QImage pasted(QString::fromStdString(file));
    // A pel inside the frame near the top right: the image is top-down, the
    // picture's rows bottom-up.
    const int x = kWidth - 5, row = kHeight - 1 - 4;
    QRgb inside = qRgb(x * 255 / kWidth, row * 255 / kHeight, 255 - x * 255 / kWidth);
    if (pasted.width() != kWidth || pasted.height() != kHeight ||
        pasted.pixel(0, 0) != qRgb(kGradientFrame[2], kGradientFrame[1], kGradientFrame[0]) ||
        pasted.pixel(x, 4) != inside) {
        screens.Fail("the pasted picture is not the picture");
    }
}

void ActAsTheUser(Screens& screens, const std::string& dir) {
    AppState* app = nullptr;
    if (!WaitFor([&] { return (app = FindVelmora()) != nullptr && app->selectPage != 0; })) {
        screens.Fail("velmora's main window did not come");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    driver::ChooseComboEntry(app->selectPage, kCameraList, 0);
    driver::Click(app->selectPage, kPortButtonBase + 1);
    driver::Click(app->selectPage, kStartButton);
    if (!WaitFor([&] { return app->pictureCount == 1; })) {
        screens.Fail("the test camera did not start");
        return;
    }
    WinPostMsg(app->client, UM_SHOWPICTURES, AM_MP_PAIR(1, 1), 0);
    PictureRecord& record = *app->pictures[0];
    if (!WaitFor([&] { return (record.flags & kRecordProgressDrawn) != 0; })) {
        screens.Fail("no progress was drawn");
    } else if (screens.Capture("picture-progress.png") && YellowPels(screens.Last()) < 1000) {
        screens.Fail("the progress bar is not on the screen");
    }
    TestPictures().released = true;
    if (!WaitFor([&] { return (record.flags & kRecordDiveBuffer) != 0; })) {
        screens.Fail("the picture was not shown");
    } else {
        struct Step {
            char key;
            double scale;
            const char* file;
        } steps[] = {{0, 1, "picture-1x.png"},
                     {'2', 2, "picture-2x.png"},
                     {'h', 0.5, "picture-half.png"},
                     {'1', 1, "picture-1x-again.png"}};
        for (const Step& step : steps) {
            if (step.key != 0) driver::PressKey(record.frame, step.key, KC_CTRL);
            if (!screens.Capture(step.file)) continue;
            Expect(screens, FramePels(screens.Last()), step.scale, step.file);
        }
        CheckClipboard(screens, record.frame, dir);
    }
    driver::CloseFrame(app->frame);
}

}  // namespace
}  // namespace velmora::app::testing

int main(int argc, char** argv) {
    using namespace velmora::app::testing;
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_window_screens DIR\n");
        return 2;
    }
    std::string dir = std::filesystem::absolute(argv[1]).string();
    std::filesystem::create_directories(dir);
    velmora::test::TempDir work;
    std::filesystem::current_path(work.path());
    std::ofstream(work / "velmora.ini") << "[Library]\n\""
                                        << "Test Camera"
                                        << "\" = \""
                                        << "velmora_test_camera"
                                        << "\"\n";
    setenv("VELMORA_MODULE_PATH", VELMORA_TEST_MODULE_DIR, 1);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    TestModule().pictureCount = 1;
    TestPictureScript& script = TestPictures();
    script.width = kWidth;
    script.height = kHeight;
    script.gradient = true;
    script.steps = {0, 20, 45};
    script.stepDelayMs = 100;
    script.holdUntilCancelled = true;

    Screens screens(dir);
    int argcLeft = 1;
    int result = velmora::presenter::RunWithPresenter(argcLeft, argv, [&] {
        std::thread user([&] { ActAsTheUser(screens, dir); });
        int code = velmora::app::RunVelmora();
        user.join();
        return code;
    });
    return result != 0 || screens.failed() ? 1 : 0;
}
