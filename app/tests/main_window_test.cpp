// velmora's start-up and main window, headless.
#include <sys/stat.h>
#include <unistd.h>
#include <velmora/profile_text.h>

#include <filesystem>
#include <functional>

#include "app_messages.h"
#include "pictures/picture_order.h"
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

// Reads one key back as a raw LONG. The size goes in as the room in value and comes back as the
// length stored, so a key kept as int16 fails the second check although the call itself works.
// EXPECT is used because ASSERT needs a void function; the reader then carries on with what the
// call left in value, 0 if it wrote nothing.
LONG StoredLong(HINI settings, const char* section, const char* key) {
    LONG value = 0;
    ULONG size = sizeof value;
    EXPECT_TRUE(PrfQueryProfileData(settings, section, key, &value, &size))
        << section << "/" << key;
    EXPECT_EQ(size, sizeof value);
    return value;
}

TEST_F(VelmoraTest, FreshSettingsGetTheThreeCamerasInOrder) {
    StartVelmora();
    // The three lines are searched as one string, so this checks their order and that nothing
    // stands between them, not only that each key is there.
    EXPECT_NE(Settings().find("[Library]\n"
                              "Halvex Zolk = \"zolk\"\n"
                              "Halvex Tarq = \"tarqa\"\n"
                              "ZELTA Wemb = \"wemb\"\n"),
              std::string::npos);
    EXPECT_EQ(driver::Combo(app().selectPage, kCameraList).entries,
              (std::vector<std::string>{"Halvex Zolk", "Halvex Tarq", "ZELTA Wemb"}));
}

// One key under [Library], whatever its name, is enough to keep the default cameras out of both
// the list on the page and the file.
TEST_F(VelmoraTest, ACameraListWithAnyKeyIsLeftAsItIs) {
    WriteSettings("[Library]\nOther = \"other\"\n");
    StartVelmora();
    EXPECT_EQ(driver::Combo(app().selectPage, kCameraList).entries,
              (std::vector<std::string>{"Other"}));
    EXPECT_EQ(Settings().find("Halvex"), std::string::npos);
}

// velmora.ini that cannot be read: one message names the file and its first
// fault, the camera list stays empty and the file is never written.
TEST_F(VelmoraTest, ASettingsFileThatCannotBeReadIsReportedOnceAndLeftAsItIs) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* fault;
    };
    // Makes a function that writes the given text to the file. The inner lambda captures content
    // by value because it runs later, in the loop, when the string passed to text is already gone;
    // a captured reference would dangle.
    auto text = [](const std::string& content) {
        return [content](const fs::path& file) { std::ofstream(file) << content; };
    };
    // Each case pairs a way to make velmora.ini unreadable with the part of the message that must
    // name the fault. The large file is one byte over kProfileFileLimit, the smallest size that
    // must be refused. The FIFO has no writer, so a start-up that simply opened it for reading
    // would block and hang the test.
    const Case cases[] = {
        {"a bad line", text("[Library]\nOther = \"other\"\nnot a setting\n"),
         "line 3: = is missing after the key name"},
        {"garbage", text("\x01\x02 binary"), "line 1:"},
        {"too large", text(std::string(kProfileFileLimit + 1, ';')), "larger than 16 MiB"},
        {"a directory", [](const fs::path& file) { fs::create_directory(file); },
         "not a regular file"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir() / "velmora.ini";
        // The case before may have left a directory or a FIFO under this name. remove_all clears
        // either, so that the next make starts from nothing; mkfifo, for one, fails on a name that
        // exists.
        fs::remove_all(file);
        c.make(file);
        // The type is compared for every case, the content only for regular files: a directory has
        // no text to read, and reading the FIFO would block.
        const auto before = fs::status(file).type();
        const std::string content = fs::is_regular_file(file) ? Settings() : "";
        // The message texts add up over the rounds of this loop, so each round counts from here
        // and cuts the earlier ones off before it looks at shown[0]. The ASSERT on the size must
        // come before the erase and the indexing, which both rely on it.
        const size_t earlier = MessageTexts().size();
        StartVelmora();
        EXPECT_EQ(app().settings, 0u);
        EXPECT_TRUE(driver::Combo(app().selectPage, kCameraList).entries.empty());
        std::vector<std::string> shown = MessageTexts();
        ASSERT_EQ(shown.size(), earlier + 1);
        shown.erase(shown.begin(), shown.begin() + static_cast<long>(earlier));
        EXPECT_NE(shown[0].find("velmora.ini: "), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(c.fault), std::string::npos) << shown[0];
        // With readable settings a move and a resize store the placement under MainWnd. Doing both
        // here, and comparing the file only after EndVelmora, covers writes made on a move as well
        // as on the way out.
        WinSetWindowPos(app().frame, 0, 3, 4, 430, 450, SWP_MOVE | SWP_SIZE);
        EndVelmora();
        EXPECT_EQ(fs::status(file).type(), before);
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(Settings(), content) << "never rewritten";
        }
    }
}

TEST_F(VelmoraTest, ASettingsFileWithoutTheRightToReadIsReported) {
    // Permission bits do not stop root from reading, so the fault under test could not arise.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteSettings("[Library]\n");
    std::filesystem::permissions(dir() / "velmora.ini", std::filesystem::perms::none);
    StartVelmora();
    std::vector<std::string> shown = MessageTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("velmora.ini: Permission denied"), std::string::npos) << shown[0];
    EndVelmora();
    // The rights have to come back before Settings() reads the file, and only after EndVelmora, so
    // that velmora runs from start to end without them.
    std::filesystem::permissions(dir() / "velmora.ini", std::filesystem::perms::owner_all);
    EXPECT_EQ(Settings(), "[Library]\n");
}

TEST_F(VelmoraTest, MainWindowHoldsTheNotebookWithThreePages) {
    StartVelmora();
    EXPECT_EQ(driver::Text(app().frame), "Velmora");
    EXPECT_EQ(driver::FrameFlags(app().frame), 0x481Bu);
    // In a window style the low 16 bits belong to the window class and the high ones are general,
    // such as visibility. The mask leaves just the notebook's own style bits to compare.
    EXPECT_EQ(WinQueryWindowULong(app().notebook, QWL_STYLE) & 0xFFFF, 0x8811u);
    EXPECT_EQ(WinQueryWindowUShort(app().notebook, QWS_ID), 4);
    auto notebook = driver::Notebook(app().notebook);
    ASSERT_EQ(notebook.pages.size(), 3u);
    // The first two pages form one major section, with the version page as its minor page, and
    // their status lines count within that section: 1 of 2 and 2 of 2. Options is a section of its
    // own and has no count.
    struct Expected {
        HWND window;
        USHORT style;
        const char* tab;
        const char* status;
    } expected[] = {
        {app().selectPage, BKA_MAJOR, "~Camera select", "Page 1 of 2"},
        {app().versionPage, BKA_MINOR, "~Version 情報", "Page 2 of 2"},
        {app().optionsPage, BKA_MAJOR, "~Options", ""},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notebook.pages[i].window, expected[i].window);
        EXPECT_EQ(notebook.pages[i].style & (BKA_MAJOR | BKA_MINOR), expected[i].style);
        EXPECT_EQ(notebook.pages[i].tabText, expected[i].tab);
        EXPECT_EQ(notebook.pages[i].statusText, expected[i].status);
    }
    EXPECT_EQ(notebook.topPage, notebook.pages[0].id);
    EXPECT_EQ(notebook.majorTab.cx, 150);
    EXPECT_EQ(notebook.minorTab.cy, 36);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(app().selectPage, kStartButton));
    EXPECT_NE(app().dive, 0u);
    EXPECT_EQ(app().screenDepth, 32u);
}

TEST_F(VelmoraTest, InEnglishEveryPageAndMessageSpeaksEnglish) {
    // The language has to be set before StartVelmora, which builds the pages whose texts are
    // checked below.
    UseEnglish();
    WriteTestLibrary();
    StartVelmora();
    auto notebook = driver::Notebook(app().notebook);
    ASSERT_EQ(notebook.pages.size(), 3u);
    EXPECT_EQ(notebook.pages[1].tabText, "~Version information");
    EXPECT_EQ(notebook.pages[1].statusText, "Page 2 of 2");
    EXPECT_EQ(driver::Text(driver::Control(app().optionsPage, kOwnFormatButton)),
              "Linux ~own format");
    EXPECT_EQ(driver::Text(driver::Control(app().optionsPage, kBmpFormatGroup)), "BMP file format");
    EXPECT_EQ(driver::Text(driver::Control(app().versionPage, kMainNeedGroup)),
              "Main Program requirement");
    // A second argument of 0 starts the camera with no port chosen, which brings up the message;
    // the other tests pass 1. at(0) throws if no box was shown, so the test fails cleanly instead
    // of reading past an empty list.
    StartCamera(0, 0);
    EXPECT_EQ(driver::MessageBoxesShown().at(0).text,
              "Choose the serial port to which Test Camera is connected.");
}

TEST_F(VelmoraTest, WithoutAStoredPlacementTheWindowIsCentredAndAMoveStoresIt) {
    StartVelmora();
    SWP swp;
    WinQueryWindowPos(app().frame, &swp);
    // The desktop is 1024 x 768 pels, so a 420 x 440 frame is expected at x = 302 and y = 164.
    EXPECT_EQ(swp.x, (1024 - 420) / 2);
    EXPECT_EQ(swp.y, (768 - 440) / 2);
    EXPECT_EQ(swp.cx, 420);
    EXPECT_EQ(swp.cy, 440);
    EXPECT_EQ(Settings().find("MainWnd"), std::string::npos) << "placing is not moving";

    WinSetWindowPos(app().frame, 0, 10, 20, 500, 460, SWP_MOVE | SWP_SIZE);
    EXPECT_TRUE(driver::Pump());
    EXPECT_EQ(StoredLong(app().settings, "MainWnd", "PosX"), 10);
    EXPECT_EQ(StoredLong(app().settings, "MainWnd", "PosY"), 20);
    EXPECT_EQ(StoredLong(app().settings, "MainWnd", "Width"), 500);
    EXPECT_EQ(StoredLong(app().settings, "MainWnd", "Height"), 460);
    // WinQueryWindowRect gives a rectangle relative to the window itself, with its origin at the
    // bottom left, so xRight is the width and yTop the height. Comparing these two compares the
    // sizes.
    RECTL client, notebook;
    WinQueryWindowRect(app().client, &client);
    WinQueryWindowRect(app().notebook, &notebook);
    EXPECT_EQ(notebook.xRight, client.xRight) << "the notebook fills the client";
    EXPECT_EQ(notebook.yTop, client.yTop);

    // A second start can know the placement only from the file, so this shows that the four stored
    // values are read back as well as written.
    EndVelmora();
    StartVelmora();
    WinQueryWindowPos(app().frame, &swp);
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 500);
    EXPECT_EQ(swp.cy, 460);
}

TEST_F(VelmoraTest, AStoredPlacementThatIsNoWindowGivesTheDefault) {
    // The placement counts only as a whole. The cases are a zero width, a negative width, an
    // absurd height, a PosX of the wrong integer type and a missing PosY. In each the other values
    // are usable, yet x must be the centred 302 and not the stored 5.
    for (const char* placement :
         {"PosX = int32 5\nPosY = int32 5\nWidth = int32 0\nHeight = int32 300\n",
          "PosX = int32 5\nPosY = int32 5\nWidth = int32 -400\nHeight = int32 300\n",
          "PosX = int32 5\nPosY = int32 5\nWidth = int32 300\nHeight = int32 2000000000\n",
          "PosX = int16 5\nPosY = int32 5\nWidth = int32 300\nHeight = int32 300\n",
          "PosX = int32 5\nWidth = int32 300\nHeight = int32 300\n"}) {
        SCOPED_TRACE(placement);
        WriteSettings(std::string("[MainWnd]\n") + placement);
        StartVelmora();
        SWP swp;
        WinQueryWindowPos(app().frame, &swp);
        EXPECT_EQ(swp.cx, 420);
        EXPECT_EQ(swp.x, (1024 - 420) / 2);
        EndVelmora();
    }
}

TEST_F(VelmoraTest, QueriesOfTheMainClient) {
    WriteTestLibrary();
    TestModule().pictureCount = 3;
    StartVelmora();
    StartCamera(0, 1);
    ASSERT_EQ(app().pictureCount, 3);
    auto ask = [&](USHORT code, USHORT high = 0) {
        return WinSendMsg(app().client, UM_QUERY, AM_MP_PAIR(code, high), 0);
    };
    EXPECT_EQ(ask(Q_MODULEDIALOG), app().moduleDialog);
    EXPECT_EQ(ask(Q_MODULEHANDLE), app().module);
    EXPECT_EQ(ask(Q_DIVE), app().dive);
    EXPECT_EQ(ask(Q_SCREENDEPTH), 32u);
    // Picture numbers start at 1 while the array starts at 0: number 1 is pictures[0] and number 3
    // is pictures[2]. With three pictures, 0 and 4 are the nearest numbers outside and are
    // answered with 0, not with a pointer beyond the array.
    EXPECT_EQ(ask(Q_RECORD, 1), reinterpret_cast<MRESULT>(app().pictures[0]));
    EXPECT_EQ(ask(Q_RECORD, 3), reinterpret_cast<MRESULT>(app().pictures[2]));
    EXPECT_EQ(ask(Q_RECORD, 4), 0u) << "no such picture";
    EXPECT_EQ(ask(Q_RECORD, 0), 0u);
    EXPECT_EQ(ask(Q_PROFILE), app().settings);
    EXPECT_EQ(ask(Q_CONTEXT), reinterpret_cast<MRESULT>(app().moduleContext));
    EXPECT_EQ(ask(Q_BMPFORM, 1), 0u);
    ASSERT_TRUE(driver::SelectPage(app().notebook, driver::Notebook(app().notebook).pages[2].id));
    ASSERT_TRUE(driver::Click(app().optionsPage, kOwnFormatButton));
    EXPECT_EQ(ask(Q_BMPFORM, 1), 1u) << "asked of the Options page";
    EXPECT_EQ(ask(Q_BMPFORM, 0), 0u);
    // Codes the main client does not answer give 0, among them ones that have a name, such as
    // Q_COUNT, and the largest a USHORT can hold.
    for (USHORT unknown : {0, Q_COUNT, Q_SIZE, Q_INTERFACE, 0x1000, 0x1008, 0xFFFF}) {
        EXPECT_EQ(ask(unknown), 0u) << unknown;
    }
}

TEST_F(VelmoraTest, ClosingWithoutABoundCameraCallsNoTermCamera) {
    WriteTestLibrary();
    TestModule().initResult = AM_ERR_OPEN;
    StartVelmora();
    StartCamera(0, 1);
    // Shows that the module was reached and refused. Without it, termCalls would also be 0 if the
    // camera had not been started at all.
    ASSERT_EQ(TestModule().initCalls, 1);
    ASSERT_TRUE(driver::CloseFrame(app().frame));
    EXPECT_FALSE(driver::Pump()) << "WM_QUIT waits";
    EXPECT_EQ(TestModule().termCalls, 0);
}

TEST_F(VelmoraTest, ClosingABoundCameraCallsTermCameraOnceWithItsContext) {
    WriteTestLibrary();
    StartVelmora();
    StartCamera(0, 1);
    // Taken while the camera is bound, so that the context handed over at the close is compared
    // with the one in use before it.
    PVOID context = TestModule().context;
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(driver::CloseFrame(app().frame));
    EXPECT_FALSE(driver::Pump());
    EXPECT_EQ(TestModule().termCalls, 1);
    EXPECT_EQ(TestModule().termContext, context);
    EXPECT_EQ(driver::Notebook(app().notebook).pages.size(), 3u) << "the module took its page away";
}

// The End button and the frame's close can both be queued before WM_QUIT.
TEST_F(VelmoraTest, TwoQueuedClosesCallTermCameraOnce) {
    WriteTestLibrary();
    StartVelmora();
    StartCamera(0, 1);
    // Both closes are posted before anything is pumped, so the second is already waiting while the
    // first is handled.
    WinPostMsg(app().client, WM_CLOSE, 0, 0);
    WinPostMsg(app().client, WM_CLOSE, 0, 0);
    EXPECT_FALSE(driver::Pump());
    EXPECT_EQ(TestModule().termCalls, 1);
}

// The main window closed in the same breath as a picture was asked for: the
// picture's window thread is still creating its frame, and its record must
// outlive it (the sanitizer build sees a record freed under it).
TEST_F(VelmoraTest, ClosingWhileAPictureWindowIsStillStartingWaitsForIt) {
    WriteTestLibrary();
    TestModule().pictureCount = 2;
    StartVelmora();
    StartCamera(0, 1);
    // Nothing is pumped between these posts and the close, so all three messages wait in the queue
    // together and the close follows directly on the requests.
    for (int attempt = 0; attempt < 2; ++attempt) {
        WinPostMsg(app().client, UM_SHOWPICTURES, AM_MP_PAIR(1, 2), 0);
    }
    WinPostMsg(app().client, WM_CLOSE, 0, 0);
    EXPECT_FALSE(driver::Pump());
    EXPECT_EQ(app().pictures, nullptr) << "the records went only after their window threads";
    EXPECT_EQ(TestModule().termCalls, 1);
}

// A stand-in for a picture window: a frame whose client notes UM_REBIND
// and the orders it is sent.
struct OpenPicture {
    HWND frame = 0;
    HWND client = 0;
    // Both lists are static because Proc is a plain window procedure with no object to reach. All
    // OpenPicture windows share them and they outlive a test, so a test clears the list it reads
    // before it acts.
    static inline std::vector<std::pair<MPARAM, MPARAM>> rebinds;
    static inline std::vector<PictureOrder> orders;

    // The record belongs to velmora and is written again by the destructor, so it must outlive
    // this object. As a local of the test body, the object is gone before the fixture is torn
    // down.
    PictureRecord& record;
    explicit OpenPicture(HAB hab, PictureRecord& shown) : record(shown) {
        WinRegisterClass(hab, "TEST_PICTURE", Proc, 0, 4);
        ULONG flags = FCF_TITLEBAR;
        // The style of 0 leaves the frame hidden, so a test that later finds it visible knows that
        // velmora showed it.
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TEST_PICTURE", "", 0, 0, 1, &client);
        record.frame = frame;
        record.client = client;
        record.flags |= kRecordWindowThread;
    }
    // As a window thread does: the frame field is cleared last.
    ~OpenPicture() {
        WinDestroyWindow(frame);
        record.frame = 0;
        record.flags &= static_cast<USHORT>(~kRecordWindowThread);
    }
    static MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == UM_REBIND) rebinds.emplace_back(mp1, mp2);
        // mp1 carries only a pointer to the order, so the order is copied while the message is
        // being handled.
        if (msg == UM_ORDER) orders.push_back(*static_cast<const PictureOrder*>(PVOIDFROMMP(mp1)));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
};

TEST_F(VelmoraTest, APictureWhoseWindowIsOpenIsRaisedAndTheRunGoesOn) {
    WriteTestLibrary();
    TestModule().pictureCount = 3;
    StartVelmora();
    StartCamera(0, 1);
    OpenPicture second(WinQueryAnchorBlock(app().client), *app().pictures[1]);
    OpenPicture third(WinQueryAnchorBlock(app().client), *app().pictures[2]);

    OpenPicture::orders.clear();
    // Pictures 2 to 3 are asked for and 2 is already open. Just one order results: it goes to
    // window 2 and carries the whole range, first 2 and last 3, along with the windows to notify
    // and to report to.
    WinPostMsg(app().client, UM_SHOWPICTURES, AM_MP_PAIR(2, 3), 0);
    driver::Pump();
    // The order goes to the window, which alone writes its record.
    ASSERT_EQ(OpenPicture::orders.size(), 1u);
    EXPECT_EQ(OpenPicture::orders[0].first, 2);
    EXPECT_EQ(OpenPicture::orders[0].last, 3);
    EXPECT_EQ(OpenPicture::orders[0].notify, app().client);
    EXPECT_EQ(OpenPicture::orders[0].report, app().moduleDialog);
    EXPECT_EQ(app().pictures[1]->first, 0) << "not written behind the window's back";
    EXPECT_TRUE(driver::IsVisible(second.frame)) << "raised and shown";
    // The third picture's window was created after the second's, so the second is on top only
    // because it was raised.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), second.frame);
    WinPostMsg(app().client, UM_SHOWPICTURES, AM_MP_PAIR(3, 3), 0);
    driver::Pump();
    // A reference to the live list, so the size check after the stray numbers would see a message
    // they had caused.
    const auto& seen = TestModule().pageMessages;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, UM_SHOWPICTURES);
    EXPECT_EQ(seen[0].mp1, AM_MP_PAIR(3, 3));
    EXPECT_EQ(seen[1].msg, UM_RUNDONE);
    EXPECT_EQ(seen[1].mp1, 0u);

    // With three pictures, 0 and 4 lie just outside the valid numbers 1 to 3.
    for (USHORT stray : {0, 4, 0xFFFF}) {
        WinPostMsg(app().client, UM_SHOWPICTURES, AM_MP_PAIR(stray, stray), 0);
    }
    driver::Pump();
    EXPECT_EQ(seen.size(), 2u) << "numbers outside the records are ignored";
    EXPECT_TRUE(driver::MessageBoxesShown().empty());
}

TEST_F(VelmoraTest, RebindReachesTheOpenPictureWindowsFromTheFirstNumberOn) {
    WriteTestLibrary();
    TestModule().pictureCount = 4;
    StartVelmora();
    StartCamera(0, 1);
    HAB hab = WinQueryAnchorBlock(app().client);
    OpenPicture first(hab, *app().pictures[0]);
    OpenPicture third(hab, *app().pictures[2]);
    OpenPicture fourth(hab, *app().pictures[3]);
    OpenPicture::rebinds.clear();
    // The first number is 2. Picture 1 is open but below it, and picture 2 has no window to tell,
    // which leaves 3 and 4. WinSendMsg returns only after the client has handled the message, so
    // the list is read without a Pump.
    WinSendMsg(app().client, UM_REBIND, AM_MP_PAIR(2, 0), 0);
    ASSERT_EQ(OpenPicture::rebinds.size(), 2u) << "pictures 3 and 4, not 1";
    for (const auto& [mp1, mp2] : OpenPicture::rebinds) {
        EXPECT_EQ(mp1, app().client);
        EXPECT_EQ(mp2, app().moduleDialog);
    }
}

}  // namespace
}  // namespace velmora::app::testing
