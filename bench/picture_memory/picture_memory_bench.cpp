// Resident memory of velmora with its main window, one picture window and
// ten, each showing a 756 x 504 picture of the test camera, under the
// presenter (offscreen unless a display is set). The figure that counts is
// what a window adds above its picture's own block.
//   bench_picture_memory
#include <stdlib.h>
#include <unistd.h>
#include <velmora/temp_dir.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app_state.h"
#include "main_window/velmora_program.h"
#include "resources/resource_ids.h"
#include "test_module_state.h"
#include "test_picture_script.h"

namespace {

using namespace velmora::app;
using namespace velmora::app::testing;
namespace driver = velmora::win::driver;

// Unsigned arithmetic rounds each row up to a multiple of 4: 756 * 3 = 2268 bytes, already a
// multiple, so a picture's block is 2268 * 504 = 1143072 bytes, about 1.14 MB.
constexpr USHORT kWidth = 756, kHeight = 504;
constexpr ULONG kPictures = 10;
constexpr ULONG kRowBytes = (kWidth * 3u + 3u) & ~3u;  // BMP rows end on 4 bytes
constexpr double kBlockMB = double{kRowBytes} * kHeight / 1e6;

// Polls every 20 ms on the calling thread, testing the condition before the deadline, so it runs
// at least once. False means the time ran out.
bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The second figure in statm is the resident page count; times the page size it gives bytes, shown
// as decimal megabytes. If the file can't be read, the result is 0.
double ResidentMB() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // painted and settled
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Goes by the frame's title and takes the state from the client's window pointer. Null means no
// match yet, or a client whose pointer isn't set, so the caller polls.
AppState* FindVelmora() {
    for (HWND frame : velmora::win::ChildWindows(HWND_DESKTOP)) {
        HWND client = WinWindowFromID(frame, FID_CLIENT);
        if (client != 0 && driver::Text(frame) == "Velmora") {
            return static_cast<AppState*>(WinQueryWindowPtr(client, QWL_USER));
        }
    }
    return nullptr;
}

// Needs at least `count` entries in `pictures`; Measure calls it only after pictureCount has
// reached kPictures.
bool Shown(const AppState& app, ULONG count) {
    for (ULONG i = 0; i < count; ++i) {
        if ((app.pictures[i]->flags & kRecordDiveBuffer) == 0) return false;
    }
    return true;
}

// Runs on its own thread beside the program's message loop, so it reaches the windows through
// posted messages and the driver, and sees progress by polling the shared state.
int Measure() {
    AppState* app = nullptr;
    if (!WaitFor([&] { return (app = FindVelmora()) != nullptr && app->selectPage != 0; })) {
        std::fprintf(stderr, "velmora's main window did not come\n");
        return 1;
    }
    driver::ChooseComboEntry(app->selectPage, kCameraList, 0);
    driver::Click(app->selectPage, kPortButtonBase + 1);
    driver::Click(app->selectPage, kStartButton);
    if (!WaitFor([&] { return app->pictureCount == kPictures; })) {
        std::fprintf(stderr, "the test camera did not start\n");
        return 1;
    }
    double main = ResidentMB();
    WinPostMsg(app->client, UM_SHOWPICTURES, MPFROM2SHORT(1, 1), 0);
    if (!WaitFor([&] { return Shown(*app, 1); })) {
        std::fprintf(stderr, "the first picture was not shown\n");
        return 1;
    }
    double one = ResidentMB();
    // The first picture is already up, so nine more are requested, and the wait then covers all
    // ten.
    for (ULONG n = 2; n <= kPictures; ++n)
        WinPostMsg(app->client, UM_SHOWPICTURES, MPFROM2SHORT(n, n), 0);
    if (!WaitFor([&] { return Shown(*app, kPictures); })) {
        std::fprintf(stderr, "the pictures were not all shown\n");
        return 1;
    }
    double ten = ResidentMB();
    // Dividing the growth by the nine further windows leaves out what the first one loads once.
    // From 60 MB to 90 MB would give 3.33 MB each, 2.19 above the block.
    double perWindow = (ten - one) / (kPictures - 1);
    std::printf("picture windows, %ux%u pictures (block %.2f MB)\n", kWidth, kHeight, kBlockMB);
    std::printf("  main window alone   %7.1f MB\n", main);
    std::printf("  1 picture window    %7.1f MB  (+%.1f)\n", one, one - main);
    std::printf("  %u picture windows  %7.1f MB\n", kPictures, ten);
    std::printf("  each further window %7.2f MB, %.2f MB above its block (goal: at most 3)\n",
                perWindow, perWindow - kBlockMB);
    std::fflush(stdout);
    driver::CloseFrame(app->frame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the presenter starts Qt; the final 0 keeps a platform the user has
    // already chosen.
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    velmora::test::TempDir work;
    std::filesystem::current_path(work.path());
    // The temporary stream closes at the end of the statement, so the settings are written out
    // before the program starts.
    std::ofstream(work / "velmora.ini") << "[Library]\n\"Test Camera\" = \"velmora_test_camera\"\n";
    setenv("VELMORA_MODULE_PATH", VELMORA_TEST_MODULE_DIR, 1);
    TestModule().pictureCount = kPictures;
    TestPictureScript& script = TestPictures();
    script.width = kWidth;
    script.height = kHeight;
    script.gradient = true;
    // Stays 1 unless Measure succeeds, so a run that ends without a measurement reports failure.
    int measured = 1;
    int argcLeft = 1;
    int result = velmora::presenter::RunWithPresenter(argcLeft, argv, [&] {
        std::thread user([&] { measured = Measure(); });
        int code = RunVelmora();
        // The join must precede the return: the thread writes `measured` by reference, and main
        // reads it afterwards.
        user.join();
        return code;
    });
    (void)argc;
    return result != 0 ? result : measured;
}
