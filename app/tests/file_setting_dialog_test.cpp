// The File Setting dialog, headless, against velmora.ini (Japanese locale).
#include "saving/file_setting_dialog.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "thumbnails/thumbnail_view.h"
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

constexpr ULONG kBoxes[] = {kOverwriteBox, kSkipBox, kIndexIsPictureBox, kLogBox};

class FileSettingTest : public VelmoraTest {
  protected:
    void SetUp() override {
        VelmoraTest::SetUp();
        // The dialog reaches its settings block through the record's view, so the two are joined
        // before a test runs.
        record_.view = &view_;
    }
    ULONG Run(bool fromRun = false) {
        // app().settings is open only once StartVelmora has run, which each test does for itself,
        // so the handle is passed on here and not in SetUp.
        view_.settings = app().settings;
        return RunFileSettingDialog(app().client, record_, fromRun);
    }
    static std::string FieldText(HWND dialog, ULONG id) {
        return driver::Text(driver::Control(dialog, id));
    }
    static bool Enabled(HWND dialog, ULONG id) {
        return driver::IsEnabled(driver::Control(dialog, id));
    }

    PictureRecord record_{};
    ThumbnailView view_{};
};

// Nothing is stored yet, so the dialog offers the current directory, "vlm%%%%" and index 1. Four
// digits set the spin button's limit to 9999.
TEST_F(FileSettingTest, FreshSettingsShowTheDefaultsAndOkStoresTheirExactBytes) {
    StartVelmora();
    const std::string here = std::filesystem::current_path().string();
    driver::WhenDialogRuns(kFileSettingDialog, [&](HWND dialog) {
        EXPECT_EQ(FieldText(dialog, kTemplateField), "vlm%%%%");
        EXPECT_EQ(FieldText(dialog, kDirectoryField), here);
        auto spin = driver::Spin(dialog, kIndexSpin);
        EXPECT_EQ(spin.lower, 1);
        EXPECT_EQ(spin.upper, 9999);
        EXPECT_EQ(spin.value, 1);
        for (ULONG box : kBoxes) {
            EXPECT_EQ(driver::CheckState(dialog, box), 0) << box;
            EXPECT_TRUE(Enabled(dialog, box)) << box;
        }
        EXPECT_TRUE(driver::Click(dialog, kLogBox));
        EXPECT_TRUE(driver::SetSpinValue(dialog, kIndexSpin, 42));
        EXPECT_TRUE(driver::Click(dialog, kFileSettingOk));
    });
    EXPECT_EQ(Run(), ULONG{DID_OK});
    EXPECT_STREQ(view_.settingsBlock.fileTemplate, "vlm%%%%");
    EXPECT_STREQ(view_.settingsBlock.directory, here.c_str());
    EXPECT_EQ(view_.settingsBlock.index, 42);
    EXPECT_EQ(view_.settingsBlock.flags, kFileWriteLog);
    // The block goes out as bytes for the texts, int32 for the index and int16 for the flags,
    // where 8 is the log bit alone. The compared text stops before the value of PosX, which
    // depends on where the dialog stood.
    EXPECT_NE(Settings().find("[FileSetting]\nDirectory = bytes \"" + here +
                              "\"\nFile = bytes \"vlm%%%%\"\nIndex = int32 42\nFlag = int16 8\n"
                              "PosX = int32 "),
              std::string::npos)
        << Settings();
}

// Flag 10 is skip (2) and log (8). The 300 stored bytes of the directory are cut to the 245 that
// the field shows, and the stored position places the dialog.
TEST_F(FileSettingTest, StoredSettingsAreReadIntoTheirFieldsAndCancelKeepsThem) {
    WriteSettings("[FileSetting]\nDirectory = bytes \"" + std::string(300, 'd') +
                  "\"\nFile = bytes \"pic%%\"\nIndex = int32 42\nFlag = int16 10\n"
                  "PosX = int32 30\nPosY = int32 40\n");
    StartVelmora();
    // The whole text is kept for comparison, so Cancel may write nothing at all, neither the
    // changed template nor a position.
    const std::string before = Settings();
    driver::WhenDialogRuns(kFileSettingDialog, [&](HWND dialog) {
        SWP place{};
        WinQueryWindowPos(dialog, &place);
        EXPECT_EQ(place.x, 30);
        EXPECT_EQ(place.y, 40);
        EXPECT_EQ(FieldText(dialog, kDirectoryField), std::string(245, 'd'));
        EXPECT_EQ(FieldText(dialog, kTemplateField), "pic%%");
        auto spin = driver::Spin(dialog, kIndexSpin);
        EXPECT_EQ(spin.upper, 99);
        EXPECT_EQ(spin.value, 42);
        // Skip and log are on; skipping excludes overwrite and picture number.
        EXPECT_EQ(driver::CheckState(dialog, kSkipBox), 1);
        EXPECT_EQ(driver::CheckState(dialog, kLogBox), 1);
        EXPECT_FALSE(Enabled(dialog, kOverwriteBox));
        EXPECT_FALSE(Enabled(dialog, kIndexIsPictureBox));
        // Skip and picture number exclude each other in both directions: whichever is on disables
        // the other, and clearing it gives the other back.
        EXPECT_TRUE(driver::Click(dialog, kSkipBox));
        EXPECT_TRUE(Enabled(dialog, kOverwriteBox));
        EXPECT_TRUE(Enabled(dialog, kIndexIsPictureBox));
        EXPECT_TRUE(driver::Click(dialog, kIndexIsPictureBox));
        EXPECT_FALSE(Enabled(dialog, kSkipBox));
        EXPECT_TRUE(driver::Click(dialog, kIndexIsPictureBox));
        EXPECT_TRUE(Enabled(dialog, kSkipBox));
        // One digit allows 1..9: the index is pulled in.
        EXPECT_TRUE(driver::Type(dialog, kTemplateField, "ab%"));
        // Read again, because `spin` holds the values from before the template changed. One digit
        // lowers the limit from 99 to 9, and the 42 comes down with it.
        spin = driver::Spin(dialog, kIndexSpin);
        EXPECT_EQ(spin.upper, 9);
        EXPECT_EQ(spin.value, 9);
        EXPECT_TRUE(driver::Click(dialog, kFileSettingCancel));
    });
    EXPECT_EQ(Run(), ULONG{DID_CANCEL});
    EXPECT_EQ(Settings(), before);
}

// Three answers wait for a single Run. The first two clicks on OK are refused, each with its own
// message, and leave the dialog open for the next answer; the third ends it with DID_OK.
TEST_F(FileSettingTest, OkRefusesAnEmptyOrEscapingTemplateAndStaysOpen) {
    StartVelmora();
    for (const char* text : {"", "../v%", "v%"}) {
        // `text` is captured by value because the answers run inside Run, after this loop and its
        // variable have ended.
        driver::WhenDialogRuns(kFileSettingDialog, [text](HWND dialog) {
            EXPECT_TRUE(driver::Type(dialog, kTemplateField, text));
            EXPECT_TRUE(driver::Click(dialog, kFileSettingOk));
        });
    }
    EXPECT_EQ(Run(), ULONG{DID_OK});
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "ファイル名を入力して下さい",
                  "ディレクトリ、ファイルの指定に誤りがあります再度、指定して下さい"}));
    EXPECT_STREQ(view_.settingsBlock.fileTemplate, "v%");
}

// The folder dialog has to open at "/srv", which was typed a moment before and is stored nowhere,
// so Browse must read the field. The chosen folder then replaces the field's text, even though the
// File Setting dialog is cancelled afterwards.
TEST_F(FileSettingTest, BrowseStartsAtTheDirectoryAndTakesTheChosenName) {
    StartVelmora();
    driver::AnswerFileDialog({true, {"/srv/pictures"}});
    driver::WhenDialogRuns(kFileSettingDialog, [&](HWND dialog) {
        EXPECT_TRUE(driver::Type(dialog, kDirectoryField, "/srv"));
        EXPECT_TRUE(driver::Click(dialog, kBrowseButton));
        EXPECT_EQ(FieldText(dialog, kDirectoryField), "/srv/pictures");
        EXPECT_TRUE(driver::Click(dialog, kFileSettingCancel));
    });
    EXPECT_EQ(Run(), ULONG{DID_CANCEL});
    ASSERT_EQ(driver::FileDialogsShown().size(), 1u);
    EXPECT_TRUE(driver::FileDialogsShown()[0].directory);
    EXPECT_EQ(driver::FileDialogsShown()[0].initialName, "/srv");
}

// The file and the block in memory hold different values on purpose: "stored" in the field would
// mean that velmora.ini had been read again over the settings of the run.
TEST_F(FileSettingTest, AskedAgainDuringARunItShowsTheRunsSettings) {
    WriteSettings("[FileSetting]\nDirectory = bytes \"stored\"\nFile = bytes \"s%\"\n");
    StartVelmora();
    std::strcpy(view_.settingsBlock.directory, "run");
    std::strcpy(view_.settingsBlock.fileTemplate, "r%%");
    view_.settingsBlock.index = 57;
    view_.settingsBlock.flags = kFileOverwrite;
    driver::WhenDialogRuns(kFileSettingDialog, [&](HWND dialog) {
        EXPECT_EQ(FieldText(dialog, kDirectoryField), "run");
        EXPECT_EQ(FieldText(dialog, kTemplateField), "r%%");
        EXPECT_EQ(driver::Spin(dialog, kIndexSpin).value, 57);
        EXPECT_EQ(driver::CheckState(dialog, kOverwriteBox), 1);
        EXPECT_FALSE(Enabled(dialog, kSkipBox));
        EXPECT_TRUE(driver::Click(dialog, kFileSettingCancel));
    });
    EXPECT_EQ(Run(true), ULONG{DID_CANCEL});
}

// How often velmora.ini in the current folder was replaced while `body` ran.
int ReplacementsOfSettingsDuring(const std::function<void()>& body) {
    // Non-blocking, so that the read loop below ends when no events are left instead of waiting
    // for more.
    int watch = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(watch, 0);
    // Set before `body` runs, or its changes would be missed. IN_MOVED_TO sees a file renamed into
    // the folder, so a new velmora.ini moved over the old one counts once, while writing into the
    // existing file would not count.
    inotify_add_watch(watch, ".", IN_MOVED_TO);
    body();
    int count = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len != 0 && std::strcmp(event->name, "velmora.ini") == 0) ++count;
            // Events vary in length: a fixed head, then `len` bytes of name. One read can bring
            // several, so the step has to include both parts.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    return count;
}

// The fields cut by bytes but never inside a character. The template takes 8: two characters of 3
// bytes and two of the three % signs. The directory takes 245: 81 characters make 243, and one
// more would need 246.
TEST_F(FileSettingTest, FieldsHoldWhatTheBlockStoresAndOkWritesTheSettingsOnce) {
    StartVelmora();
    std::string wide;
    for (int i = 0; i < 90; ++i) wide += "写";
    // 250 bytes, more than the field's 245. Cut short, it would name another folder, so it brings
    // the error message and the typed text stays.
    const std::string tooLong = "/" + std::string(249, 'p');
    driver::AnswerFileDialog({true, {tooLong}});
    driver::WhenDialogRuns(kFileSettingDialog, [&](HWND dialog) {
        EXPECT_TRUE(driver::Type(dialog, kTemplateField, "写真%%%"));
        EXPECT_EQ(FieldText(dialog, kTemplateField), "写真%%") << "8 bytes, whole characters";
        EXPECT_TRUE(driver::Type(dialog, kDirectoryField, wide));
        EXPECT_EQ(FieldText(dialog, kDirectoryField).size(), 243u) << "81 whole characters";
        EXPECT_TRUE(driver::Click(dialog, kBrowseButton));
        EXPECT_EQ(FieldText(dialog, kDirectoryField).size(), 243u)
            << "a folder the field cannot hold is refused, not cut";
        EXPECT_TRUE(driver::Click(dialog, kFileSettingOk));
    });
    // OK stores several keys, yet the file may be replaced just once, so they have to go out
    // together.
    EXPECT_EQ(ReplacementsOfSettingsDuring([&] { EXPECT_EQ(Run(), ULONG{DID_OK}); }), 1);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"ディレクトリ、ファイルの指定に誤りがあります"
                                        "再度、指定して下さい"}));
    EXPECT_STREQ(view_.settingsBlock.fileTemplate, "写真%%");
    EXPECT_EQ(std::string(view_.settingsBlock.directory), wide.substr(0, 243));
    EXPECT_NE(Settings().find("File = bytes \"写真%%\""), std::string::npos) << Settings();
}

}  // namespace
}  // namespace velmora::app::testing
