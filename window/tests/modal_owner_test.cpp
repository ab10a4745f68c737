// Modal calls block their owner's frame, and the file dialog starts where
// its initial name says; seen through a presenter that records its requests.
#include <unistd.h>
#include <velmora/win_modal_presenter.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

// Gives each test a top-level frame with one button in it. Message boxes and dialogs are owned by
// the button, a child window, so the code under test has to find the frame that must be blocked.
class ModalOwnerTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The frame's position of 100, 100 is used later: dialog positions are given relative to
        // it.
        frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 100, 100, 300, 200, 0,
                                HWND_TOP, 1, nullptr, nullptr);
        button = WinCreateWindow(frame, WC_BUTTON, "~Start", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80,
                                 20, frame, HWND_TOP, 7, nullptr, nullptr);
        ASSERT_NE(button, 0u);
    }
    void TearDown() override {
        // The presenters installed by the tests refer to locals of the test body, which no longer
        // exist here, so they are removed before the windows go.
        SetModalPresenter({});
        WinDestroyWindow(frame);
        WindowTest::TearDown();
    }
    // What a user could do while the box is up, seen from inside it.
    void RecordOwnerState() {
        // Takes three views of the same block: the frame's enabled state, whether the button can
        // be reached, and whether a click on control 7 gets through.
        frameEnabled = WinIsWindowEnabled(frame) != FALSE;
        buttonReachable = driver::Reachable(button);
        clicked = driver::Click(frame, 7);
    }

    HWND frame = 0, button = 0;
    // They start as true, the opposite of what a blocked owner gives, so a presenter that was
    // never called fails the checks.
    bool frameEnabled = true, buttonReachable = true, clicked = true;
};

TEST_F(ModalOwnerTest, MessageBoxBlocksItsOwnersFrameWhileItIsUp) {
    MessageBoxRequest asked;
    SetModalPresenter(
        {[&](const MessageBoxRequest& request, const std::function<void(ULONG)>& answer) {
             // The request is copied because it is examined after the call has returned.
             asked = request;
             RecordOwnerState();
             // Answering inside the presenter lets WinMessageBox return at once with this value;
             // no message loop has to run in between.
             answer(MBID_OK);
         },
         {}});
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, button, "接続されていますか？", "Velmora", 0, MB_OK),
              ULONG{MBID_OK});
    EXPECT_EQ(asked.owner, button);
    EXPECT_EQ(asked.ownerFrame, frame) << "the top-level window that holds the owner";
    EXPECT_FALSE(frameEnabled);
    EXPECT_FALSE(buttonReachable);
    EXPECT_FALSE(clicked) << "a click on the owner does nothing";
    EXPECT_TRUE(WinIsWindowEnabled(frame)) << "enabled again after the box";
    EXPECT_TRUE(driver::Click(frame, 7));

    // A frame disabled before the box stays disabled after it.
    WinEnableWindow(frame, FALSE);
    // The frame was disabled by its user this time, so the box has to restore the earlier state
    // and not simply enable the window.
    WinMessageBox(HWND_DESKTOP, frame, "text", "Velmora", 0, MB_OK);
    EXPECT_FALSE(WinIsWindowEnabled(frame));
}

TEST_F(ModalOwnerTest, FileDialogBlocksItsOwnerAndStartsInTheFolderOfItsPattern) {
    auto root =
        std::filesystem::temp_directory_path() / ("file-dialog-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "pics");
    std::string pics = (root / "pics").string();
    // Relative names and an empty one are resolved against the current directory, so the expected
    // folders are built from it.
    std::string current = std::filesystem::current_path().string();

    struct Case {
        std::string initial;
        std::string folder, pattern, name;
    };
    // The last part of the name decides. With a wild card it is a pattern; if the whole path is an
    // existing folder, such as pics, that folder is opened; otherwise it is a file name, as with
    // new.bmp. The folder before a pattern need not exist: "sub/a?.bmp" gives the current
    // directory plus "/sub".
    const Case cases[] = {
        {pics + "/*.QPX", pics, "*.QPX", ""},
        {pics, pics, "", ""},
        {pics + "/", pics, "", ""},
        {pics + "/new.bmp", pics, "", "new.bmp"},
        {"/*.QPX", "/", "*.QPX", ""},
        {"*.bmp", current, "*.bmp", ""},
        {"sub/a?.bmp", current + "/sub", "a?.bmp", ""},
        {"", current, "", ""},
    };
    FileDialogRequest asked;
    // The empty first member leaves message boxes without a presenter; file requests alone are
    // handled here.
    SetModalPresenter({{},
                       [&](const FileDialogRequest& request,
                           const std::function<void(FileDialogResult)>& answer) {
                           asked = request;
                           RecordOwnerState();
                           answer({true, {pics + "/a.QPX", pics + "/b.QPX"}});
                       }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        FILEDLG dialog;
        // The structure is cleared and its size filled in before use, so the fields not set below
        // are zero.
        std::memset(&dialog, 0, sizeof dialog);
        dialog.cbSize = sizeof dialog;
        dialog.fl = 0x500;
        dialog.x = 20;
        dialog.y = 30;
        std::strcpy(dialog.szFullFile, c.initial.c_str());
        ASSERT_NE(WinFileDlg(frame, button, &dialog), 0u);
        EXPECT_EQ(asked.folder, c.folder);
        EXPECT_EQ(asked.pattern, c.pattern);
        EXPECT_EQ(asked.name, c.name);
        // 100 for the frame plus the dialog's 20 gives 120; the vertical position is 100 + 30 =
        // 130.
        EXPECT_EQ(asked.x, 120) << "x, y of the parent, on the desktop";
        EXPECT_EQ(asked.y, 130);
        EXPECT_EQ(asked.ownerFrame, frame);
        EXPECT_FALSE(frameEnabled);
        EXPECT_FALSE(clicked);
        // Both answered paths come back through the list, in the order given.
        ASSERT_EQ(dialog.ulFQFCount, 2u);
        EXPECT_EQ(dialog.papszFQFilename[1], pics + "/b.QPX");
        // The list belongs to the caller once the dialog has returned and has to be released
        // through this call.
        WinFreeFileDlgList(dialog.papszFQFilename);
        EXPECT_TRUE(WinIsWindowEnabled(frame));
    }
    std::filesystem::remove_all(root);
}

TEST_F(ModalOwnerTest, DirectoryChooserAsksForAFolderAndAnswersOne) {
    auto root = std::filesystem::temp_directory_path() / ("dir-dialog-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "pics");
    std::string pics = (root / "pics").string();
    FileDialogRequest asked;
    SetModalPresenter({{},
                       [&](const FileDialogRequest& request,
                           const std::function<void(FileDialogResult)>& answer) {
                           asked = request;
                           RecordOwnerState();
                           // Two folders are answered on purpose; the chooser must take the first
                           // and drop the second.
                           answer({true, {pics, root.string()}});
                       }});
    struct Case {
        std::string initial;
        std::string folder;
    };
    // A wild card in a folder's name is no pattern of files.
    const Case cases[] = {{pics, pics}, {pics + "/", pics}, {pics + "/*", pics}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        FILEDLG dialog;
        std::memset(&dialog, 0, sizeof dialog);
        dialog.cbSize = sizeof dialog;
        // Asks for multiple selection, to show that a folder chooser does not follow it.
        dialog.fl = FDS_OPEN_DIALOG | FDS_MULTIPLESEL;
        std::strcpy(dialog.szFullFile, c.initial.c_str());
        ASSERT_NE(WinDirDlg(frame, button, &dialog), 0u);
        EXPECT_TRUE(asked.directory);
        EXPECT_EQ(asked.folder, c.folder);
        EXPECT_EQ(asked.pattern, "");
        EXPECT_FALSE(frameEnabled);
        EXPECT_FALSE(clicked);
        EXPECT_EQ(dialog.lReturn, DID_OK);
        EXPECT_STREQ(dialog.szFullFile, pics.c_str());
        EXPECT_EQ(dialog.ulFQFCount, 1u) << "one folder, whatever the flags";
        // With a single folder the result is in szFullFile alone, so there is no list to free.
        EXPECT_EQ(dialog.papszFQFilename, nullptr);
        EXPECT_TRUE(WinIsWindowEnabled(frame));
    }
    // The file dialog's requests say they are not for folders.
    FILEDLG files;
    std::memset(&files, 0, sizeof files);
    files.cbSize = sizeof files;
    std::strcpy(files.szFullFile, pics.c_str());
    WinFileDlg(frame, button, &files);
    // The flag was true after the chooser calls, so false here proves that the file dialog set it.
    EXPECT_FALSE(asked.directory);

    // Headless: scripted like the file dialog and recorded as a chooser;
    // unscripted it is cancelled and the name stays.
    SetModalPresenter({});
    driver::AnswerFileDialog({true, {"/srv/pictures"}});
    FILEDLG dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.cbSize = sizeof dialog;
    std::strcpy(dialog.szFullFile, "/srv");
    WinDirDlg(HWND_DESKTOP, button, &dialog);
    EXPECT_EQ(dialog.lReturn, DID_OK);
    EXPECT_STREQ(dialog.szFullFile, "/srv/pictures");
    // The one scripted answer is used up, so this call is cancelled; the structure still holds the
    // name the call before wrote.
    WinDirDlg(HWND_DESKTOP, button, &dialog);
    EXPECT_EQ(dialog.lReturn, DID_CANCEL);
    EXPECT_STREQ(dialog.szFullFile, "/srv/pictures");
    auto shown = driver::FileDialogsShown();
    // Three chooser calls, one file dialog and two headless chooser calls make six records. The
    // file dialog therefore stands at index 3, right after the cases, and the scripted chooser is
    // last but one.
    ASSERT_EQ(shown.size(), std::size(cases) + 3);
    EXPECT_TRUE(shown[0].directory);
    EXPECT_FALSE(shown[std::size(cases)].directory);
    EXPECT_TRUE(shown.end()[-2].directory);
    EXPECT_TRUE(shown.end()[-2].scripted);
    EXPECT_FALSE(shown.back().scripted);
    std::filesystem::remove_all(root);
}

// Needs no fixture: the two functions work on text and no window is involved.
TEST(DrivePathsTest, JoinAndSplitTheDriveAndThePathBelowIt) {
    struct Join {
        const char *drive, *path, *name, *full;
    };
    // Parts are joined with exactly one slash whether or not they bring their own: "/" with
    // "/pics/" and "a.QPX" gives "/pics/a.QPX". A null path or name is left out, and "pics"
    // without a leading slash still lands below the drive.
    const Join joins[] = {
        {"/", "/pics", "*.QPX", "/pics/*.QPX"},
        {"/", "/pics/", "a.QPX", "/pics/a.QPX"},
        {"/", "/", "a.QPX", "/a.QPX"},
        {"/", nullptr, nullptr, "/"},
        {"/mnt/card", "/DCIM", "*.QPX", "/mnt/card/DCIM/*.QPX"},
        {"/", "pics", nullptr, "/pics"},
    };
    char full[64];
    for (const Join& j : joins) {
        ASSERT_TRUE(WinJoinDrivePath(j.drive, j.path, j.name, full, sizeof full)) << j.full;
        EXPECT_STREQ(full, j.full);
    }
    EXPECT_FALSE(WinJoinDrivePath("C:", "\\pics", nullptr, full, sizeof full))
        << "no drive letters";
    // The joined path has 11 characters and needs 12 bytes with its terminator, so 8 must fail
    // rather than give a shortened path.
    EXPECT_FALSE(WinJoinDrivePath("/", "/pics", "a.QPX", full, 8)) << "too small";

    struct Split {
        const char *full, *drive, *folder;
    };
    // In each of these the drive is the root. A file directly below it has the folder "/", not an
    // empty one.
    const Split splits[] = {
        {"/pics/a.QPX", "/", "/pics"},
        {"/a.QPX", "/", "/"},
        {"/home/u/Pictures/x/a.QPX", "/", "/home/u/Pictures/x"},
    };
    char drive[4], folder[64];
    for (const Split& s : splits) {
        ASSERT_TRUE(WinSplitDrivePath(s.full, drive, sizeof drive, folder, sizeof folder));
        EXPECT_STREQ(drive, s.drive);
        EXPECT_STREQ(folder, s.folder);
        // The file name is a fixed one here, so the comparison covers the folders alone.
        ASSERT_TRUE(WinJoinDrivePath(drive, folder, "a.QPX", full, sizeof full));
        EXPECT_EQ(std::filesystem::path(full).parent_path(),
                  std::filesystem::path(s.full).parent_path())
            << "split and joined again, the same folder";
    }
    // A path that does not start at the root has no drive to split off.
    EXPECT_FALSE(WinSplitDrivePath("pics/a.QPX", drive, sizeof drive, folder, sizeof folder));
    // "/pics" takes six bytes with its terminator, so a size of five is one short.
    EXPECT_FALSE(WinSplitDrivePath("/pics/a.QPX", drive, sizeof drive, folder, 5));
}

}  // namespace
}  // namespace velmora::win::testing
