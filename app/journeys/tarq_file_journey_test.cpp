// The Tarq module without a camera: the user says it is not connected,
// chooses .QPX files written earlier, views them and saves them; the files
// must equal what velmora-cli converts from the same .QPX files.
#include "journey_fixture.h"

namespace velmora::journeys {
namespace {

// Makes its own input: velmora-cli first fetches two pictures from the simulator as .qpx and
// converts them to .bmp, then velmora opens the same .qpx files through the file page and saves
// each window with Ctrl+S. Both results come from the same two files, so they can be compared byte
// for byte. The command-line runs finish before StartVelmora, and velmora is ended before the
// files are read back.
constexpr Camera kTarq = {"Tarq", "Halvex Tarq", 1, "tarq", true, 128, "tarq"};
// The file page.
constexpr ULONG kChooseFiles = 266;
constexpr ULONG kFilePictures = 268;

using TarqFileJourney = Journey;

TEST_F(TarqFileJourney, ViewAndSaveQpxFilesWithoutACamera) {
    ConnectCamera(kTarq.simulator, {"--scene", "zoneplate", "--count", "2"});
    ASSERT_EQ(RunCli(kTarq, "get 1,2 -f qpx -o qpx"), 0) << ReadText("cli.out");
    const std::filesystem::path folder = std::filesystem::path(dir().path()) / "qpx";
    const std::vector<std::string> files = {(folder / "vlm0001.qpx").string(),
                                            (folder / "vlm0002.qpx").string()};
    ASSERT_EQ(RunCli(kTarq, "convert " + files[0] + " " + files[1] + " -f bmp -o converted"), 0)
        << ReadText("cli.out");

    StartVelmora();
    // StartCamera is not used here because it would answer this question with Yes. The answer has
    // to be in place before Start is clicked, as the question comes up while the module starts.
    driver::AnswerMessageBox({0, "Halvex Tarq"}, MBID_NO);  // no camera connected
    ASSERT_TRUE(driver::ChooseComboEntry(app().selectPage, app::kCameraList, kTarq.listIndex));
    ASSERT_TRUE(driver::Click(app().selectPage, app::kCom1Button));
    ASSERT_TRUE(driver::Click(app().selectPage, app::kStartButton));
    ASSERT_TRUE(WaitFor([&] { return (app().flags & app::kAppCameraBound) != 0; }, 60))
        << MessageTexts();
    const HWND page = PageWith(kChooseFiles);
    ASSERT_NE(page, 0u) << "the file page";

    driver::AnswerFileDialog({true, files});
    ASSERT_TRUE(driver::Click(page, kChooseFiles));
    // The records are indexed below only after this wait, since pictures holds entries up to
    // pictureCount - 1.
    ASSERT_TRUE(WaitFor([&] { return app().pictureCount == 2; })) << MessageTexts();
    ASSERT_TRUE(WaitFor([&] { return driver::IsEnabled(driver::Control(page, kFilePictures)); }));

    // Both pictures, one window after the other; each saved with Ctrl+S.
    ASSERT_TRUE(driver::Click(page, kFilePictures));
    for (int i = 0; i < 2; ++i) {
        app::PictureRecord& record = *app().pictures[i];
        ASSERT_TRUE(WaitFor(
            [&] { return record.frame != 0 && (record.flags & app::kRecordDiveBuffer) != 0; }, 60))
            << "picture " << i + 1 << ": " << MessageTexts();
    }
    for (int i = 0; i < 2; ++i) {
        app::PictureRecord& record = *app().pictures[i];
        const std::string name = "viewed" + std::to_string(i + 1) + ".bmp";
        driver::AnswerFileDialog({true, {(std::filesystem::path(dir().path()) / name).string()}});
        ASSERT_TRUE(driver::PressKey(record.client, 's', KC_CTRL));
        // The bare name and the full path given to the dialog mean the same file, because SetUp
        // made the temporary directory the current one.
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(name); })) << MessageTexts();
        ASSERT_TRUE(driver::CloseFrame(record.frame));
        ASSERT_TRUE(WaitFor([&] { return record.frame == 0; }));
    }
    // After this call app() has no object behind it. TearDown calls EndVelmora again, which then
    // finds app_ empty and does nothing.
    EndVelmora();

    for (int i = 0; i < 2; ++i) {
        const std::string number = std::to_string(i + 1);
        EXPECT_TRUE(ReadBytes("viewed" + number + ".bmp") ==
                    ReadBytes("converted/vlm000" + number + ".bmp"))
            << "picture " << number;
        // ReadBytes gives an empty vector for a missing file, so two missing files would compare
        // equal. This check rules that out.
        EXPECT_FALSE(ReadBytes("viewed" + number + ".bmp").empty());
    }
    EXPECT_EQ(driver::MessageBoxesShown().size(), 1u)
        << "only the connection question: " << MessageTexts();
}

}  // namespace
}  // namespace velmora::journeys
