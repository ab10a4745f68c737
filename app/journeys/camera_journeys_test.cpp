// One journey per camera, as a person makes it: start velmora, choose the
// camera and COM1, Start, view picture 1 and zoom it, copy it, open the
// thumbnails of all, select three, save them through the File Setting
// dialog into a new folder with the log on, close everything. The saved
// files must equal what velmora-cli writes for the same pictures, and
// velmora.log and velmora.ini must hold what they should.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMetaObject>
#include <set>

#include "journey_fixture.h"

namespace velmora::journeys {
namespace {

constexpr Camera kCameras[] = {
    {"Zolk", "Halvex Zolk", 0, "zolk", false, 0, "zolk"},
    {"Tarq", "Halvex Tarq", 1, "tarq", true, 128, "tarq"},
    {"Wemb", "ZELTA Wemb", 2, "wemb", false, 0, "wemb"},
};

// Where the user drags velmora's main window before choosing the camera.
constexpr POINTL kMainWindowMovedTo = {40, 30};

// Thumbnail menu items: Image (the runs), Save (enabled once all arrived).
constexpr ULONG kImageMenu = 769;
constexpr ULONG kSaveMenu = 770;
// File Setting dialog.
constexpr ULONG kFileSettingDialog = 1025;
constexpr ULONG kDirectoryField = 1028;
constexpr ULONG kTemplateField = 1031;
constexpr ULONG kIndexSpin = 1034;
constexpr ULONG kLogCheck = 1039;
constexpr ULONG kOk = 1040;

constexpr int kPictureCount = 4;
constexpr int kChosen[] = {1, 3, 4};

template <typename Read>
auto InGui(Read read) {
    decltype(read()) result{};
    QMetaObject::invokeMethod(
        qApp, [&] { result = read(); }, Qt::BlockingQueuedConnection);
    return result;
}

SWP FramePos(HWND frame) {
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return swp;
}

// "%2d/%2d/%4d %2d:%02d" of a real date: blanks only where they pad.
bool IsLogDate(const std::string& text) {
    const std::string form = "_9/_9/9999 _9:99";  // _ blank or digit, 9 digit
    if (text.size() != form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == '9'   ? !digit
            : form[i] == '_' ? !(digit || text[i] == ' ')
                             : text[i] != form[i])
            return false;
    }
    return true;
}

// A value's bytes as velmora.ini holds them, or "<absent>".
std::string StoredBytes(HINI ini, const char* section, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(ini, section, key, &size)) return "<absent>";
    std::string bytes(size, '\0');
    PrfQueryProfileData(ini, section, key, bytes.data(), &size);
    return bytes;
}

std::set<std::string> SectionNames(HINI ini) {
    const std::string list = StoredBytes(ini, nullptr, nullptr);
    std::set<std::string> names;
    for (size_t from = 0; from < list.size() && list[from] != '\0';) {
        const size_t zero = list.find('\0', from);
        names.insert(list.substr(from, zero - from));
        from = zero + 1;
    }
    return names;
}

class CameraJourney : public Journey, public ::testing::WithParamInterface<Camera> {};

TEST_P(CameraJourney, ViewCopyAndSaveThreePictures) {
    const Camera& camera = GetParam();
    ConnectCamera(camera.simulator, {"--scene", "chart", "--count", std::to_string(kPictureCount)});
    StartVelmora();
    ASSERT_TRUE(WinSetWindowPos(app().frame, 0, kMainWindowMovedTo.x, kMainWindowMovedTo.y, 0, 0,
                                SWP_MOVE));
    StartCamera(camera);
    HWND page = PageWith(camera.NormalImage());
    ASSERT_NE(page, 0u) << "the camera's page is in the notebook";
    ASSERT_EQ(app().pictureCount, kPictureCount);

    // Picture 1, shown whole, then zoomed in and out.
    ASSERT_TRUE(driver::SetSpinValue(page, camera.PictureSpin(), 1));
    ASSERT_TRUE(driver::Click(page, camera.NormalImage()));
    app::PictureRecord& first = *app().pictures[0];
    ASSERT_TRUE(WaitFor(
        [&] { return first.frame != 0 && (first.flags & app::kRecordDiveBuffer) != 0; }, 120))
        << MessageTexts();
    ASSERT_TRUE(WaitFor([&] {
        return driver::IsEnabled(driver::Control(page, camera.NormalImage()));
    })) << "the run ended and the page is unlocked";
    const HWND pictureFrame = first.frame;
    const SWP shown = FramePos(pictureFrame);
    // Ctrl+2 doubles (the desktop may cap it), Ctrl+H halves, Ctrl+1 restores.
    ASSERT_TRUE(driver::PressKey(first.client, '2', KC_CTRL));
    ASSERT_TRUE(WaitFor([&] { return FramePos(pictureFrame).cx > shown.cx; }));
    ASSERT_TRUE(driver::PressKey(first.client, 'h', KC_CTRL));
    ASSERT_TRUE(WaitFor([&] { return FramePos(pictureFrame).cx < shown.cx; }));
    ASSERT_TRUE(driver::PressKey(first.client, '1', KC_CTRL));
    ASSERT_TRUE(WaitFor([&] { return FramePos(pictureFrame).cx == shown.cx; }));

    // Copied: another program finds a picture of the same size on the clipboard.
    InGui([] {
        QApplication::clipboard()->clear();  // not the picture of the journey before
        return true;
    });
    ASSERT_TRUE(driver::PressVirtualKey(first.client, VK_INSERT, KC_CTRL));
    ASSERT_TRUE(WaitFor([&] {
        return InGui([] { return !QApplication::clipboard()->image().isNull(); });
    })) << "a picture is on the clipboard";
    const MRESULT pictureSize = WinSendMsg(app().moduleDialog, UM_QUERY, AM_MP_PAIR(Q_SIZE, 0),
                                           AM_MP_PAIR(1, AM_KIND_PICTURE));
    EXPECT_EQ(InGui([] { return QApplication::clipboard()->image().size(); }),
              QSize(AM_MP_LOW(pictureSize), AM_MP_HIGH(pictureSize)));
    ASSERT_TRUE(driver::CloseFrame(pictureFrame));
    ASSERT_TRUE(WaitFor([&] { return first.frame == 0; }));

    // The thumbnails of all pictures.
    ASSERT_TRUE(driver::Click(page, camera.AllRadio()));
    ASSERT_TRUE(driver::Click(page, camera.RangeThumbnails()));
    app::PictureRecord& sheet = app().thumbnail;
    ASSERT_TRUE(WaitFor([&] { return sheet.frame != 0; }));
    const HWND menu = WinWindowFromID(sheet.frame, FID_MENU);
    auto menuEnabled = [&](ULONG id) {
        for (const auto& item : driver::Menu(menu).items) {
            if (item.id == id) return item.enabled;
        }
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return menuEnabled(kSaveMenu); }, 120)) << "every thumbnail arrived";

    // Three chosen by clicks on their cells.
    const MRESULT thumbSize = WinSendMsg(app().moduleDialog, UM_QUERY, AM_MP_PAIR(Q_SIZE, 0),
                                         AM_MP_PAIR(1, AM_KIND_THUMBNAIL));
    const LONG cellWidth = AM_MP_LOW(thumbSize) + 20, cellHeight = AM_MP_HIGH(thumbSize) + 20;
    RECTL client{};
    WinQueryWindowRect(sheet.client, &client);
    const LONG columns = std::max<LONG>(1, std::min<LONG>(8, client.xRight / cellWidth));
    for (int number : kChosen) {
        const int index = number - 1;
        const LONG x = (index % columns) * cellWidth + cellWidth / 2;
        const LONG y = client.yTop - (index / columns) * cellHeight - cellHeight / 2;
        ASSERT_TRUE(driver::ClickAt(sheet.client, x, y)) << "cell of picture " << number;
    }

    // Saved through the File Setting dialog into a folder that does not exist yet.
    const std::filesystem::path target =
        std::filesystem::path(dir().path()) / "saved" / camera.name;
    driver::WhenDialogRuns(kFileSettingDialog, [&](HWND dialog) {
        driver::Type(dialog, kDirectoryField, target.string());
        driver::Type(dialog, kTemplateField, "vlm%%%%");
        driver::SetSpinValue(dialog, kIndexSpin, 1);
        if (driver::CheckState(dialog, kLogCheck) == 0) driver::Click(dialog, kLogCheck);
        driver::Click(dialog, kOk);
    });
    driver::AnswerMessageBox({0, ""}, MBID_YES);                // create the folder
    ASSERT_TRUE(driver::PressKey(sheet.client, 's', KC_CTRL));  // Save selected
    ASSERT_TRUE(WaitFor([&] { return !menuEnabled(kImageMenu); }));
    ASSERT_TRUE(WaitFor([&] { return menuEnabled(kImageMenu); }, 180)) << MessageTexts();
    ASSERT_TRUE(driver::CloseFrame(sheet.frame));
    ASSERT_TRUE(WaitFor([&] { return sheet.frame == 0; }));
    EndVelmora();

    // The same pictures through velmora-cli, byte for byte.
    ASSERT_EQ(RunCli(camera, "get 1,3,4 -f bmp -o cli"), 0) << ReadText("cli.out");
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(target))
        saved.push_back(entry.path());
    std::sort(saved.begin(), saved.end());
    ASSERT_EQ(saved.size(), 3u);
    std::vector<std::filesystem::path> fetched;
    for (const auto& entry : std::filesystem::directory_iterator("cli"))
        if (entry.path().extension() == ".bmp") fetched.push_back(entry.path());  // not the journal
    std::sort(fetched.begin(), fetched.end());
    ASSERT_EQ(fetched.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(saved[i].filename(), "vlm000" + std::to_string(i + 1) + ".bmp");
        EXPECT_TRUE(ReadBytes(saved[i]) == ReadBytes(fetched[i]))
            << saved[i] << " equals " << fetched[i];
    }

    // One line per saved picture: string 260's date and number, the full
    // file name, CR LF.
    const std::string log = ReadText("velmora.log");
    size_t at = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << log;
        const std::string line = log.substr(at, end - at);
        char number[16];
        std::snprintf(number, sizeof number, "  No.%3d  ", kChosen[i]);
        ASSERT_GE(line.size(), 16u) << line;
        EXPECT_TRUE(IsLogDate(line.substr(0, 16))) << line;
        EXPECT_EQ(line.substr(16), number + saved[i].string());
        at = end + 2;
    }
    EXPECT_EQ(at, log.size()) << "nothing after the three lines:\n" << log;

    // velmora.ini: what each window wrote, byte for byte where the journey
    // decided it, and of its width where the desktop did.
    const HINI ini = PrfOpenProfile(0, "velmora.ini");
    ASSERT_NE(ini, 0u) << ReadText("velmora.ini");
    auto value = [&](const char* section, const char* key) {
        return StoredBytes(ini, section, key);
    };
    auto text = [](const std::string& t) { return t + '\0'; };
    auto int32 = [](LONG v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto int16 = [](SHORT v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const struct {
        const char* section;
        const char* key;
        std::string bytes;
    } stored[] = {
        {"Library", "Halvex Zolk", text("zolk")},
        {"Library", "Halvex Tarq", text("tarqa")},
        {"Library", "ZELTA Wemb", text("wemb")},
        {"Last", "Library", text(camera.displayName)},
        {"Last", "Port", int32(1)},
        {"MainWnd", "PosX", int32(kMainWindowMovedTo.x)},
        {"MainWnd", "PosY", int32(kMainWindowMovedTo.y)},
        {"MainWnd", "Width", int32(420)},
        {"MainWnd", "Height", int32(440)},
        {"FileSetting", "Directory", target.string()},
        {"FileSetting", "File", "vlm%%%%"},
        {"FileSetting", "Index", int32(1)},  // as OK stored it; the run advances its own
        {"FileSetting", "Flag", int16(8)},   // the log only
        {"Option", "0x0001", int32(0)},
    };
    for (const auto& entry : stored) {
        EXPECT_EQ(value(entry.section, entry.key), entry.bytes)
            << entry.section << "/" << entry.key;
    }
    for (const char* section : {"NormalPict", "ThumbnailPict", "FileSetting"}) {
        for (const char* key : {"PosX", "PosY"}) {
            EXPECT_EQ(value(section, key).size(), 4u) << section << "/" << key;
        }
    }
    EXPECT_EQ(SectionNames(ini), (std::set<std::string>{"Library", "Last", "MainWnd", "NormalPict",
                                                        "ThumbnailPict", "FileSetting", "Option"}))
        << "no section of another program";
    PrfCloseProfile(ini);
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, CameraJourney, ::testing::ValuesIn(kCameras),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace velmora::journeys
