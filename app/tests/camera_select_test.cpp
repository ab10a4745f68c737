// The camera selection page: the list, the port, and Start binding the
// module with its version check and InitCamera.
#include "app_messages.h"
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

// Gives "" for a missing key and for an empty value alike; HasKey is there for tests that must
// know whether something was stored.
std::string StoredString(HINI settings, const char* section, const char* key) {
    char text[300] = {};
    PrfQueryProfileString(settings, section, key, "", text, sizeof text);
    return text;
}

bool HasKey(HINI settings, const char* section, const char* key) {
    ULONG size = 0;
    return PrfQueryProfileSize(settings, section, key, &size) && size != 0;
}

// Buttons 386 to 389 stand for ports 1 to 4, so the stored port 3 checks 388 and leaves the other
// three off. The camera is found by its name, as the second entry of the test list.
TEST_F(VelmoraTest, LastCameraAndPortArePreselected) {
    WriteTestLibrary("[Last]\nLibrary = \"Unversioned\"\nPort = int32 3\n");
    StartVelmora();
    EXPECT_EQ(driver::Combo(app().selectPage, kCameraList).selection, 1);
    EXPECT_EQ(driver::CheckState(app().selectPage, 388), 1);
    for (ULONG id : {386u, 387u, 389u})
        EXPECT_EQ(driver::CheckState(app().selectPage, id), 0) << id;
}

// The stored name differs from "Test Camera" only in its capitals, and port 9 has no button, so
// both are ignored rather than matched loosely. Start then has no camera to work with and asks for
// one in a box owned by the page.
TEST_F(VelmoraTest, AnUnknownLastCameraSelectsNothingAndStartAsksForOne) {
    WriteTestLibrary("[Last]\nLibrary = \"test camera\"\nPort = int32 9\n");
    StartVelmora();
    EXPECT_EQ(driver::Combo(app().selectPage, kCameraList).selection, LIT_NONE)
        << "compared exactly";
    for (ULONG id = 386; id <= 389; ++id)
        EXPECT_EQ(driver::CheckState(app().selectPage, id), 0) << id;
    ASSERT_TRUE(driver::Click(app().selectPage, kStartButton));
    auto shown = driver::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "使用するデジタル・カメラを選んで下さい");
    EXPECT_EQ(shown[0].caption, "Velmora");
    EXPECT_EQ(shown[0].style, MB_OK | MB_WARNING);
    EXPECT_EQ(shown[0].owner, app().selectPage);
    EXPECT_EQ(shown[0].parent, HWND_DESKTOP);
}

// Port 0 stands for no port chosen. The camera's name is stored before the port is looked at, so
// it is kept although the start fails, and the load count of 0 shows that the module is not
// touched until both are known.
TEST_F(VelmoraTest, StartWithoutAPortNamesTheCameraAndStoresOnlyTheCamera) {
    WriteTestLibrary();
    StartVelmora();
    StartCamera(0, 0);
    EXPECT_EQ(
        MessageTexts(),
        (std::vector<std::string>{"Test Camera を接続しているシリアル・ポートを選んで下さい"}));
    EXPECT_EQ(StoredString(app().settings, "Last", "Library"), kTestCamera);
    EXPECT_FALSE(HasKey(app().settings, "Last", "Port"));
    EXPECT_EQ(TestModule().loads, 0);
}

TEST_F(VelmoraTest, StartBindsTheModuleAndMakesItsPictureRecords) {
    WriteTestLibrary();
    // Set before the start, because binding takes the count from the module and makes the records
    // from it.
    TestModule().pictureCount = 5;
    StartVelmora();
    StartCamera(0, 2);
    EXPECT_TRUE(MessageTexts().empty());
    // The test module keeps what InitCamera was given. Comparing it with the app's state shows
    // that the module got velmora's own handles, and that its page and context came back into that
    // state.
    const TestModuleState& module = TestModule();
    EXPECT_EQ(module.initCalls, 1);
    EXPECT_EQ(module.hab, WinQueryAnchorBlock(app().client));
    EXPECT_EQ(module.profile, app().settings);
    EXPECT_EQ(module.module, app().module);
    EXPECT_EQ(module.notebook, app().notebook);
    EXPECT_EQ(module.mainClient, app().client);
    EXPECT_EQ(module.port, 2u);
    EXPECT_EQ(app().moduleDialog, module.mainPage);
    EXPECT_EQ(app().moduleContext, module.context);
    EXPECT_EQ(app().pictureCount, 5);
    ASSERT_NE(app().pictures, nullptr);
    // The last of the five records; frame 0 means that no window is open on it.
    EXPECT_EQ(app().pictures[4]->frame.load(), 0u);
    EXPECT_EQ(app().flags & kAppCameraBound, kAppCameraBound);
    // Start is off while a camera is bound, so a second module cannot be bound over the first.
    EXPECT_FALSE(driver::IsEnabled(driver::Control(app().selectPage, kStartButton)));
    EXPECT_TRUE(driver::IsEnabled(driver::Control(app().selectPage, kEndButton)));
    EXPECT_EQ(StoredString(app().settings, "Last", "Library"), kTestCamera);
    LONG port = 0;
    ULONG size = sizeof port;
    EXPECT_TRUE(PrfQueryProfileData(app().settings, "Last", "Port", &port, &size));
    EXPECT_EQ(port, 2);
    EXPECT_EQ(driver::Notebook(app().notebook).pages.size(), 4u) << "the module's page behind ours";
}

// With a count of 0 `pictures` stays null although the camera is bound, so the bound flag alone
// does not allow an index into it.
TEST_F(VelmoraTest, AModuleWithNoPicturesIsBoundWithoutRecords) {
    WriteTestLibrary();
    StartVelmora();
    StartCamera(0, 1);
    EXPECT_EQ(app().flags & kAppCameraBound, kAppCameraBound);
    EXPECT_EQ(app().pictureCount, 0);
    EXPECT_EQ(app().pictures, nullptr);
}

// The module cannot be asked, so both its library and interface versions are taken as 1.00. That
// is below velmora's interface 1.01 but reaches the needed "1.00 up", which gives a warning and
// not a refusal.
TEST_F(VelmoraTest, AModuleWithoutQueryVersionCountsAsVersionOneHundred) {
    WriteTestLibrary();
    StartVelmora();
    StartCamera(1, 1);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"ライブラリ velmora_test_camera_unversioned(DLL) "
                                        "のバージョンが低いため正常に動作しない場合があります"}));
    EXPECT_EQ(app().flags & kAppCameraBound, kAppCameraBound);
    for (ULONG id : {kLibraryVersionValue, kLibraryInterfaceValue}) {
        EXPECT_EQ(driver::Text(driver::Control(app().versionPage, id)), "1.00") << id;
    }
    EXPECT_EQ(driver::Text(driver::Control(app().versionPage, kMainNeedValue)), "1.00 up");
}

// Entry 2 of the test list lacks the InitCamera entry. The load itself worked, so the handle is
// kept and nothing is unloaded, while Start stays on for another try.
TEST_F(VelmoraTest, AModuleWithoutInitCameraIsReportedAsDamagedAndStaysLoaded) {
    WriteTestLibrary();
    StartVelmora();
    StartCamera(2, 1);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "ライブラリ velmora_test_camera_no_init(DLL) が壊れている可能性があります"}));
    EXPECT_NE(app().module, 0u);
    EXPECT_EQ(TestModule().unloads, 0);
    EXPECT_EQ(app().flags & kAppCameraBound, 0);
    EXPECT_TRUE(driver::IsEnabled(driver::Control(app().selectPage, kStartButton)));
}

// Module names that velmora.ini might hold: only bare names are loaded.
TEST_F(VelmoraTest, AModuleNameThatIsNotABareNameIsRefusedUnloaded) {
    // The first name is the full path of the test module's own file. The message alone would not
    // tell a refusal from a file that was not found, so the load count has to stay 0 as well.
    const std::string module = std::string(VELMORA_TEST_MODULE_DIR) + "/" + kTestModule + ".so";
    for (const std::string& name :
         {module, std::string("../test-modules/") + kTestModule, std::string(kTestModule) + ".so",
          std::string(".."), std::string(kTestModule) + " x"}) {
        SCOPED_TRACE(name);
        // Clears the message boxes of the round before, since each round starts and ends velmora
        // anew and expects just its own message.
        ResetDriver();
        WriteSettings("[Library]\nCam = \"" + name + "\"\n");
        StartVelmora();
        StartCamera(0, 1);
        EXPECT_EQ(MessageTexts(),
                  (std::vector<std::string>{"ライブラリ " + name +
                                            "(DLL) が読み込めません/見つかりません"}));
        EXPECT_EQ(app().module, 0u);
        EXPECT_EQ(TestModule().loads, 0);
        EndVelmora();
    }
}

// This name has an allowed form, so it gets as far as the load and fails there, with the same
// words that a refused name gets.
TEST_F(VelmoraTest, AModuleThatCannotBeFoundIsReported) {
    WriteSettings("[Library]\nCam = \"no_such_module\"\n");
    StartVelmora();
    StartCamera(0, 4);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "ライブラリ no_such_module(DLL) が読み込めません/見つかりません"}));
    EXPECT_TRUE(driver::IsEnabled(driver::Control(app().selectPage, kStartButton)));
}

// No camera is started first: End has to close velmora from the unbound state too.
TEST_F(VelmoraTest, EndClosesTheMainWindow) {
    StartVelmora();
    ASSERT_TRUE(driver::Click(app().selectPage, kEndButton));
    EXPECT_FALSE(driver::Pump()) << "WM_QUIT waits";
}

// `result` is the whole ULONG that InitCamera returns, so a case can also set its upper half.
struct InitCase {
    ULONG result;
    const char* message;
};

class InitCameraFailure : public VelmoraTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitCameraFailure, IsReportedAndStartCanBeTriedAgain) {
    WriteTestLibrary();
    TestModule().initResult = GetParam().result;
    StartVelmora();
    StartCamera(0, 3);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{GetParam().message}));
    EXPECT_EQ(app().flags & kAppCameraBound, 0);
    EXPECT_NE(app().module, 0u) << "the module stays loaded";

    // The first message is cleared so that the empty list below speaks for the second try alone.
    // Camera and port are still selected, so a click on Start is enough, and initCalls reaches 2
    // because it counts both tries.
    ResetDriver();
    TestModule().initResult = AM_OK;
    ASSERT_TRUE(driver::Click(app().selectPage, kStartButton));
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(TestModule().initCalls, 2);
    EXPECT_EQ(app().flags & kAppCameraBound, kAppCameraBound);
}

// Only the low 16 bits decide, so 0xABCD0000 with AM_ERR_OPEN reads like AM_ERR_OPEN alone. The
// two library codes share one text, and a code without words of its own, such as 0x7777, gets the
// general one that the driver and status errors use.
INSTANTIATE_TEST_SUITE_P(
    Results, InitCameraFailure,
    ::testing::Values(
        InitCase{AM_ERR_OPEN, "Test Camera のオープンが出来ませんでした 接続を確認して下さい"},
        InitCase{0xABCD0000u | AM_ERR_OPEN,
                 "Test Camera のオープンが出来ませんでした 接続を確認して下さい"},
        InitCase{AM_ERR_LIBRARY_LOAD,
                 "Test Camera を扱うために必要なライブラリ(DLL)の読み込みが出来ませんでした"},
        InitCase{AM_ERR_LIBRARY_ENTRY,
                 "Test Camera を扱うために必要なライブラリ(DLL)の読み込みが出来ませんでした"},
        InitCase{AM_ERR_MEMORY,
                 "メモリの割振りに失敗しました他のプログラムを終了するなど メモリを解放後 "
                 "再度実行して下さい"},
        InitCase{AM_ERR_DRIVER, "Test Camera の初期化に失敗しました"},
        InitCase{AM_ERR_STATUS, "Test Camera の初期化に失敗しました"},
        InitCase{0x7777, "Test Camera の初期化に失敗しました"}));

// Versions hold the major number in the high 16 bits and the minor in the low 16: 0x10001 is 1.01,
// and 0x20003 is shown as 2.03.
struct VersionCase {
    ULONG interface;
    ULONG requiredMain;
    bool accepted;
    const char* message;  // "" for none
};

class VersionCheck : public VelmoraTest, public ::testing::WithParamInterface<VersionCase> {};

// The version is checked before InitCamera, so a refused module gets no init call and is unloaded.
// The version page is filled in either way, so the user can see the numbers behind the decision.
TEST_P(VersionCheck, DecidesAndShowsTheWords) {
    WriteTestLibrary();
    TestModule().versions[0] = 0x20003;
    TestModule().versions[1] = GetParam().interface;
    TestModule().versions[2] = GetParam().requiredMain;
    StartVelmora();
    StartCamera(0, 1);
    std::vector<std::string> expected;
    if (*GetParam().message) expected.push_back(GetParam().message);
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(app().flags & kAppCameraBound, GetParam().accepted ? kAppCameraBound : 0);
    EXPECT_EQ(TestModule().initCalls, GetParam().accepted ? 1 : 0);

    HWND page = app().versionPage;
    EXPECT_EQ(driver::Text(driver::Control(page, kLibraryGroup)), "Test Camera Library");
    EXPECT_EQ(driver::Text(driver::Control(page, kLibraryVersionValue)), "2.03");
    for (ULONG id = kLibraryGroup; id <= kMainNeedValue; ++id) {
        EXPECT_TRUE(driver::IsEnabled(driver::Control(page, id))) << id;
    }
    auto notebook = driver::Notebook(app().notebook);
    if (GetParam().accepted) {
        EXPECT_NE(app().module, 0u);
        return;
    }
    EXPECT_EQ(app().module, 0u);
    EXPECT_EQ(TestModule().unloads, 1) << "refused modules are unloaded";
    // The page's own answer to a refused module.
    char failName[64];
    // The refusal unloaded the module and cleared the handle, so it is loaded again before the
    // page is asked directly. The message is sent by hand to see the page's return value, which
    // StartCamera does not show.
    ASSERT_EQ(DosLoadModule(failName, sizeof failName, kTestModule, &app().module), 0u);
    EXPECT_EQ(WinSendMsg(page, UM_CHECKVERSION, MPFROMP(kTestCamera), MPFROMP(kTestModule)),
              kRefuseModule);
    EXPECT_EQ(notebook.topPage, notebook.pages[1].id);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(page, kLibraryGroup));
    EXPECT_TRUE(driver::IsEnabled(driver::Control(app().selectPage, kStartButton)));
}

// velmora's interface is 1.01 and it needs 1.00 from a library. A library at 1.01 matches, and its
// own demand is then not looked at, not even 9.00. At 1.00 it is older but usable, which warns; at
// 0xFFFF, major 0, it is refused. A newer library decides by what it requires: 1.02 asking for
// 1.01 warns, 1.02 asking for 1.02 is refused.
INSTANTIATE_TEST_SUITE_P(
    Words, VersionCheck,
    ::testing::Values(
        VersionCase{0x10001, 0x10001, true, ""}, VersionCase{0x10001, 0x90000, true, ""},
        VersionCase{0x10000, 0x10000, true,
                    "ライブラリ velmora_test_camera(DLL) "
                    "のバージョンが低いため正常に動作しない場合があります"},
        VersionCase{0xFFFF, 0x10000, false,
                    "ライブラリ velmora_test_camera(DLL) のバージョンがプログラム velmora(EXE) "
                    "の動作に必要なバージョンより低いため実行できません"},
        VersionCase{0x10002, 0x10001, true,
                    "プログラム velmora(EXE) のバージョンが低いため正常に動作しない場合があります"},
        VersionCase{0x20000, 0x10000, true,
                    "プログラム velmora(EXE) のバージョンが低いため正常に動作しない場合があります"},
        VersionCase{0x10002, 0x10002, false,
                    "プログラム velmora(EXE) のバージョンがモジュール velmora_test_camera(DLL) "
                    "の動作に必要なバージョンより低いため実行できません"}));

// The library's controls, whose ids run without a gap from kLibraryGroup to kMainNeedValue, stay
// off until a module has been checked. velmora's own group is on from the start.
TEST_F(VelmoraTest, VersionPageShowsVelmorasOwnVersionsAndWaitsForAModule) {
    StartVelmora();
    HWND page = app().versionPage;
    EXPECT_EQ(driver::Text(driver::Control(page, kMainVersionValue)), "1.02");
    EXPECT_EQ(driver::Text(driver::Control(page, kMainInterfaceValue)), "1.01");
    EXPECT_EQ(driver::Text(driver::Control(page, kLibraryNeedValue)), "1.00 up");
    for (ULONG id = kLibraryGroup; id <= kMainNeedValue; ++id) {
        EXPECT_FALSE(driver::IsEnabled(driver::Control(page, id))) << id;
    }
    EXPECT_TRUE(driver::IsEnabled(driver::Control(page, kMainProgramGroup)));
}

}  // namespace
}  // namespace velmora::app::testing
