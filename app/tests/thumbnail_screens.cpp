// Shows the thumbnail window with a selection and then the File Setting
// dialog on the real screen (run under Xvfb) and captures each with
// ImageMagick's `import -window root`, so that a person can look at what the
// screen gets, and checks that the selection frames reached the screen.
// velmora runs with the test module and drawn thumbnails.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" thumbnail_screens OUTPUT_FOLDER
#include <unistd.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app_state.h"
#include "main_window/main_window.h"
#include "resources/resource_ids.h"
#include "test_module_state.h"
#include "test_picture_script.h"
#include "thumbnails/thumbnail_view.h"

namespace {

using namespace velmora;
using namespace velmora::app;
using namespace velmora::app::testing;
namespace driver = win::driver;

// A thumbnail of sky over a hill, tinted per picture.
ULONG DrawThumbnail(ULONG picture, ULONG kind, PVOID buffer, ULONG size, HWND) {
    auto* bytes = static_cast<BYTE*>(buffer);
    ULONG width = kind == AM_KIND_THUMBNAIL ? TestPictures().thumbWidth : TestPictures().width;
    ULONG rowBytes = ((width + 3) & ~3u) * 3;
    for (ULONG at = 0; at + 2 < size; at += 3) {
        ULONG x = (at % rowBytes) / 3, y = at / rowBytes;
        bool hill = y < 20 + (x * picture) % 25;
        bytes[at] = static_cast<BYTE>(hill ? 40 : 200 + picture * 4);       // blue
        bytes[at + 1] = static_cast<BYTE>(hill ? 140 + picture * 8 : 150);  // green
        bytes[at + 2] = static_cast<BYTE>(hill ? 60 : 90 + y);              // red
    }
    return AM_OK;
}

// Pels of the selection frames' dark blue in a capture.
int DarkBluePels(const std::string& file) {
    QImage image(QString::fromStdString(file));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(0, 0, 0x80);
    }
    return count;
}

// The program's thread keeps answering (the presenter sends to it) while
// the screen settles and is captured.
void Capture(const std::string& file) {
    driver::WaitUntil([] { return false; }, std::chrono::milliseconds(1500));
    std::atomic<bool> done{false};
    std::thread capture([&] {
        std::string command = "import -window root '" + file + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "no capture %s\n", file.c_str());
        done = true;
    });
    driver::WaitUntil([&] { return done.load(); }, std::chrono::seconds(30));
    capture.join();
}

bool MenuEnabled(HWND frame, ULONG id) {
    for (const auto& item : driver::Menu(WinWindowFromID(frame, FID_MENU)).items) {
        if (item.id == id) return item.enabled;
    }
    return false;
}

int Shoot(const std::string& output) {
    std::filesystem::path work = std::filesystem::temp_directory_path() / "velmora-screens";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    std::ofstream("velmora.ini") << "[Library]\n\"Test Camera\" = \"velmora_test_camera\"\n";
    setenv("VELMORA_MODULE_PATH", VELMORA_TEST_MODULE_DIR, 1);
    TestModule().pictureCount = 12;
    TestModule().getImage = DrawThumbnail;
    TestPictures().width = 96;
    TestPictures().height = 64;
    TestPictures().thumbWidth = 96;
    TestPictures().thumbHeight = 64;

    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    AppState app{};
    app.hab = hab;
    if (!CreateMainWindow(app)) return 1;
    driver::WaitUntil([&] { return app.optionsPage != 0; });
    driver::ChooseComboEntry(app.selectPage, kCameraList, 0);
    driver::Click(app.selectPage, kPortButtonBase + 1);
    driver::Click(app.selectPage, kStartButton);
    driver::WaitUntil([&] { return app.pictureCount == 12; });

    WinPostMsg(app.client, UM_SHOWTHUMBNAILS, AM_MP_PAIR(1, 12), 0);
    driver::WaitUntil([&] {
        return app.thumbnail.frame != 0 && MenuEnabled(app.thumbnail.frame, kThumbSaveMenu);
    });
    auto& view = *static_cast<ThumbnailView*>(app.thumbnail.view);
    HWND client = app.thumbnail.client;
    for (int i : {1, 6, 10}) {
        const ThumbnailCell& cell = view.cells[i];
        driver::ClickAt(client, cell.x + 40,
                        view.visibleHeight + view.scrollPos + cell.y - view.sheetHeight + 40);
    }
    driver::WaitForIdle(client);
    Capture(output + "/thumbnail-sheet.png");

    // The dialog of a save run, left for the screen until it is captured.
    driver::SetUnscripted(driver::Unscripted::kWait);
    driver::ChooseMenuItem(app.thumbnail.frame, kThumbSaveAll);
    driver::WaitUntil([&] { return view.fileDialog != 0; });
    Capture(output + "/file-setting.png");
    driver::Click(view.fileDialog, kFileSettingCancel);
    driver::WaitUntil([&] { return view.fileDialog == 0; });

    // Three frames of 4-pel lines around 96 x 64 thumbnails show, the dialog
    // in front of them hides some.
    int framed = DarkBluePels(output + "/thumbnail-sheet.png");
    bool seen = framed > 3 * 4 * 2 * (106 + 74) * 3 / 4;
    if (!seen) std::fprintf(stderr, "selection frames not on the screen (%d pels)\n", framed);

    WinPostMsg(app.thumbnail.frame, WM_CLOSE, 0, 0);
    driver::WaitUntil([&] { return app.thumbnail.frame == 0; });
    WinSendMsg(app.client, WM_CLOSE, 0, 0);
    WinDestroyWindow(app.frame);
    return seen ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = argc > 1 ? argv[1] : ".";
    output = std::filesystem::absolute(output).string();
    return presenter::RunWithPresenter(argc, argv, [output] { return Shoot(output); });
}
