// The sample program shown by the presenter: the native widgets show the
// layer's state, input through them reaches the layer, client windows show
// what was painted and blitted, and a screenshot is written.
#include <gtest/gtest.h>
#include <unistd.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>
#include <velmora/win_surface.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "sample_app.h"
#include "sample_ids.h"

namespace velmora::presenter {
namespace {

using namespace velmora::sample;
namespace driver = win::driver;

// Runs `read` on the GUI thread and answers what it answered.
template <typename Read>
auto InGui(Read read) {
    // The result starts value-initialised, so `read` must return a type that can be made that way,
    // not void. Callers that only act therefore return true.
    decltype(read()) result{};
    // Blocks until the GUI thread has run the lambda, which is why capturing locals by reference
    // holds. Calling this from the GUI thread itself would deadlock.
    QMetaObject::invokeMethod(
        qApp, [&] { result = read(); }, Qt::BlockingQueuedConnection);
    return result;
}

// Polls `done` on the GUI thread; false after 5 s.
bool WaitInGui(const std::function<bool()>& done) {
    // `done` is tried before the clock is looked at, so it runs at least once. Between polls the
    // GUI thread is back in its event loop, where it can apply snapshots and repaint; a single
    // long call would hold that up.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!InGui(done)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The widget of a layer window, found the way the presenter names it.
template <typename Widget>
Widget* Shown(HWND hwnd) {
    // The handle is written in lower-case hex without a prefix: 0x1a gives "hwnd-1a". The result
    // is null both when no widget has the name and when the one that has it is of another class,
    // so a wrong kind of widget fails the caller's check too. Like other widget access, it belongs
    // on the GUI thread.
    QString name = QString("hwnd-%1").arg(hwnd, 0, 16);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name) return qobject_cast<Widget*>(widget);
    }
    return nullptr;
}

std::string Platform() {
    return QGuiApplication::platformName().toStdString();
}

// The file dialog on screen, if one is.
QFileDialog* OpenFileDialog() {
    // Top-level widgets include hidden ones, so a dialog that is closed but not yet deleted has to
    // be passed over.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

std::set<QString> Listed(QFileDialog* dialog) {
    std::set<QString> names;
    // Finds the list by the object name it has inside Qt's own dialog. Rows are counted under the
    // view's root index, which is the folder on show; the model holds other folders as well.
    // Without a list or model the set is empty, which matches no expected listing.
    auto* list = dialog->findChild<QListView*>("listView");
    if (list == nullptr || list->model() == nullptr) return names;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        names.insert(list->model()->index(row, 0, list->rootIndex()).data().toString());
    }
    return names;
}

// The file dialog opens in its pattern's folder with the pattern as its
// filter and lists the folder's matching files; the directory chooser lists
// the folders only. Both are answered through Qt's dialog, over `owner`.
void UseTheFileDialogs(HWND owner) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    auto root =
        std::filesystem::temp_directory_path() / ("presenter-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sub");
    // Two files match the pattern and one does not, so the listing shows whether the filter works.
    // Each stream is a temporary, closed at the end of its statement.
    for (const char* name : {"a.QPX", "b.QPX", "c.bmp"}) std::ofstream(root / name) << "x";
    const QString folder = QString::fromStdString(root.string());
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);

    // Shared with the user thread without a lock. The GUI thread writes them while the user thread
    // waits inside InGui, and this thread reads the two sets only after the join.
    std::set<QString> files, folders;
    bool filtered = false, directoryMode = false, over = false;
    // The dialog calls further down return only once they are answered, so a second thread has to
    // play the user while this one is inside them.
    std::thread user([&] {
        auto answer = [&](const std::set<QString>& wanted, const QString& chosen,
                          std::set<QString>& listed) {
            // Qt's file model fills in the background, so the dialog can be visible before its
            // rows are there. Waiting for the exact set covers both.
            bool shown = WaitInGui([&] {
                QFileDialog* dialog = OpenFileDialog();
                return dialog && Listed(dialog) == wanted;
            });
            InGui([&] {
                QFileDialog* dialog = OpenFileDialog();
                if (dialog == nullptr) return false;
                // Recorded even if the wait ran out, so that the comparison after the join prints
                // what was really listed.
                listed = Listed(dialog);
                filtered = dialog->nameFilters() == QStringList{"*.QPX"} &&
                           dialog->directory().absolutePath() == folder;
                directoryMode = dialog->fileMode() == QFileDialog::Directory &&
                                dialog->testOption(QFileDialog::ShowDirsOnly);
                // The transient parent is what makes the window system keep the dialog over its
                // owner's window.
                over = dialog->windowHandle() && dialog->windowHandle()->transientParent() ==
                                                     Shown<QWidget>(owner)->windowHandle();
                // Typed as a user would type it into the name field.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (shown && name) name->setText(chosen);
                // The cast only gets past the access check; the call is virtual and still runs
                // QFileDialog's own accept, which reads the name field. It is made even when the
                // listing never matched.
                static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps it protected
                return true;
            });
        };
        // The name filter applies to files only, so the folder "sub" is listed beside the two
        // matches. The two answers must come in the order of the two dialog calls below.
        answer({"a.QPX", "b.QPX", "sub"}, "b.QPX", files);
        EXPECT_TRUE(filtered) << "opened in the pattern's folder, filtered by it";
        EXPECT_FALSE(directoryMode);
        EXPECT_TRUE(over);
        answer({"sub"}, "sub", folders);
        EXPECT_TRUE(directoryMode);
        EXPECT_TRUE(over);
    });
    FILEDLG dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.cbSize = sizeof dialog;
    dialog.fl = FDS_OPEN_DIALOG;
    // The one field carries the question in and the answer out: the folder with its pattern before
    // the call, the chosen file's full path after it.
    std::snprintf(dialog.szFullFile, sizeof dialog.szFullFile, "%s/*.QPX", root.c_str());
    WinFileDlg(HWND_DESKTOP, owner, &dialog);
    EXPECT_EQ(dialog.lReturn, DID_OK);
    EXPECT_EQ(std::string(dialog.szFullFile), (root / "b.QPX").string());
    // The first call left the chosen file here, so the field is set again, this time to the bare
    // folder.
    std::snprintf(dialog.szFullFile, sizeof dialog.szFullFile, "%s", root.c_str());
    WinDirDlg(HWND_DESKTOP, owner, &dialog);
    // Joined before the sets are compared, since the user thread may still be checking the second
    // dialog when the call returns.
    user.join();
    EXPECT_EQ(files, (std::set<QString>{"a.QPX", "b.QPX", "sub"})) << "c.bmp is not listed";
    EXPECT_EQ(folders, std::set<QString>{"sub"});
    EXPECT_EQ(dialog.lReturn, DID_OK);
    EXPECT_EQ(std::string(dialog.szFullFile), (root / "sub").string());
    // Polled, because the owner's widget is enabled again by a later update on the GUI thread and
    // not by the time the dialog call returns.
    EXPECT_TRUE(WaitInGui([&] { return Shown<QWidget>(owner)->isEnabled(); }))
        << "the owner takes input again";
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::filesystem::remove_all(root);
}

// What the steps hand on to each other.
struct Scene {
    // Filled by the first step and read by most of the later ones.
    HWND page = 0;          // the camera selection page
    // Kept apart from the app's own field, so that the closing step can still look for the widget
    // of a window that is gone.
    HWND viewerClient = 0;  // the viewer's client, once Start opened it
};

struct Step {
    const char* name;
    // Returns void, which lets a step use ASSERT: a failure leaves this function only, and the
    // loop over the steps then decides whether to go on.
    std::function<void()> run;
};

// The test's user: looks at the widgets and uses them, from its own thread,
// one named step after the other. A step that fails fatally ends the run
// and names the steps it skipped.
void UseTheSample(SampleApp& app, const std::atomic<bool>& loopEnded) {
    // The steps build on the state left by those before them, such as the chosen camera or the
    // open viewer, so their order matters. Each lambda captures by reference and runs before this
    // function returns.
    Scene scene;
    const Step steps[] = {
        {"the notebook's pages are shown",
         [&] {
             // Everything after this needs the widgets, which appear some time after the layer's
             // windows. A checked radio button on the second page shows that state has arrived and
             // not just the widgets.
             ASSERT_TRUE(WaitInGui([&] {
                 return app.optionsPage != 0 &&
                        Shown<QRadioButton>(driver::Control(app.optionsPage, kSharedFormat)) &&
                        Shown<QRadioButton>(driver::Control(app.optionsPage, kSharedFormat))
                            ->isChecked();
             })) << "the notebook's pages are shown";
             scene.page = app.cameraPage;
         }},
        {"texts, tabs, status line and menu bar",
         [&] {
             HWND page = scene.page;
             EXPECT_TRUE(InGui([&] {
                 auto* title = Shown<QLabel>(driver::Control(page, kTitle));
                 return title && title->text() == QString::fromUtf8("Velmora サンプル");
             })) << "the title label";
             EXPECT_TRUE(InGui([&] {
                 auto* start = Shown<QPushButton>(driver::Control(page, kStart));
                 // The "&" is Qt's mnemonic mark, which stands where the layer's text has "~".
                 return start && start->text() == "&Start" && start->isDefault() &&
                        start->isEnabled();
             })) << "the Start button";
             EXPECT_TRUE(InGui([&] {
                 auto* tabs = Shown<QWidget>(app.notebook)->findChild<QTabBar*>();
                 // The mnemonic is drawn but makes no Qt shortcut of its own.
                 return tabs && tabs->count() == 2 && tabs->tabText(0) == "Camera select" &&
                        tabs->currentIndex() == 0;
             })) << "the notebook's tabs";
             EXPECT_TRUE(InGui([&] {
                 auto* status = Shown<QWidget>(app.notebook)->findChild<QLabel*>();
                 return status && status->text() == "Page 1 of 2";
             })) << "the notebook's status line";
             EXPECT_TRUE(InGui([&] {
                 auto* bar = Shown<QMenuBar>(WinWindowFromID(app.frame, FID_MENU));
                 // The size is checked before the first action is taken. In a menu text the part
                 // after the tab is the accelerator, which Qt shows in a column of its own.
                 if (bar == nullptr || bar->actions().size() != 1) return false;
                 QMenu* image = bar->actions()[0]->menu();
                 return image && bar->actions()[0]->text() == "&Image" &&
                        image->actions().size() == 4 &&
                        image->actions()[3]->text() == "&Close\tCtrl+C";
             })) << "the menu bar and its Image menu";
         }},
        {"an unscripted message box is Qt's, answered by the user",
         [&] {
             HWND page = scene.page;
             // A message box nobody scripted is Qt's, answered by the user.
             InGui([&] {
                 // The click is passed on to the layer through the link thread, so it returns
                 // without waiting for the box, and the box has to be waited for.
                 Shown<QPushButton>(driver::Control(page, kStart))->click();
                 return true;
             });
             // Set by the polling lambda and used by the checks after it. It stays good only until
             // the OK button is pressed.
             QMessageBox* box = nullptr;
             ASSERT_TRUE(WaitInGui([&] {
                 for (QWidget* widget : QApplication::topLevelWidgets()) {
                     box = qobject_cast<QMessageBox*>(widget);
                     if (box && box->isVisible()) return true;
                 }
                 return false;
             })) << "the warning is shown";
             // Its owner is blocked meanwhile: a second Start cannot be pressed.
             EXPECT_FALSE(driver::Click(page, kStart));
             EXPECT_TRUE(WaitInGui([&] {
                 return !Shown<QPushButton>(driver::Control(page, kStart))->isEnabled();
             })) << "and shown disabled";
             EXPECT_TRUE(WaitInGui([&] {
                 QWindow* over = box->windowHandle();
                 return over &&
                        over->transientParent() == Shown<QWidget>(app.frame)->windowHandle();
             })) << "the box stands over its owner's frame";
             EXPECT_TRUE(InGui([&] {
                 bool shown =
                     box->text() == QString::fromUtf8("使用するデジタル・カメラを選んで下さい") &&
                     box->windowTitle() == "Velmora" && box->icon() == QMessageBox::Warning;
                 // Pressed only after the texts and icon have been read, since the press ends the
                 // box.
                 box->button(QMessageBox::Ok)->click();
                 return shown;
             })) << "the box's text, caption and icon";
             // Fatal, because the next lines index the first entry. The box is recorded once its
             // answer has come back to the layer.
             ASSERT_TRUE(WaitInGui([] { return driver::MessageBoxesShown().size() == 1; }));
             EXPECT_EQ(driver::MessageBoxesShown()[0].answer, ULONG{MBID_OK});
             EXPECT_FALSE(driver::MessageBoxesShown()[0].scripted);
             EXPECT_TRUE(WaitInGui([&] {
                 return Shown<QPushButton>(driver::Control(page, kStart))->isEnabled();
             })) << "the owner takes input again";
         }},
        {"the modal settings dialog waits for the user",
         [&] {
             HWND page = scene.page;
             // The modal settings dialog, chosen from the menu bar, waits for the user.
             InGui([&] {
                 auto* bar = Shown<QMenuBar>(WinWindowFromID(app.frame, FID_MENU));
                 // Triggering the action does what picking the item with the mouse would do; index
                 // 1 is the second item of the Image menu.
                 bar->actions()[0]->menu()->actions()[1]->trigger();
                 return true;
             });
             HWND dialog = 0;
             ASSERT_TRUE(WaitInGui([&] {
                 for (QWidget* widget : QApplication::topLevelWidgets()) {
                     if (widget->isVisible() && widget->windowTitle() == "File Setting") {
                         // The test did not create this dialog, so its handle is read back from
                         // the widget's name: mid(5) drops "hwnd-", and the rest is hex, so
                         // "hwnd-1a" gives 0x1a.
                         dialog =
                             static_cast<HWND>(widget->objectName().mid(5).toUInt(nullptr, 16));
                         auto* name = Shown<QLineEdit>(driver::Control(dialog, kTemplate));
                         return name && name->text() == "vlm%%%%";
                     }
                 }
                 return false;
             })) << "the dialog is shown with its entry field filled";
             InGui([&] {
                 auto* name = Shown<QLineEdit>(driver::Control(dialog, kTemplate));
                 name->setText("vlm%%%");
                 // setText does not emit textEdited, which Qt keeps for edits made by the user, so
                 // the signal is sent by hand to pass for typing.
                 emit name->textEdited(name->text());
                 Shown<QCheckBox>(driver::Control(dialog, kOverwrite))->click();
                 return true;
             });
             EXPECT_TRUE(WaitInGui([&] {
                 auto* index = Shown<QSpinBox>(driver::Control(dialog, kIndex));
                 auto* skip = Shown<QCheckBox>(driver::Control(dialog, kSkip));
                 auto* overwrite = Shown<QCheckBox>(driver::Control(dialog, kOverwrite));
                 // With three percent signs left in the template the index has three digits, so
                 // its maximum is 999.
                 return index && index->maximum() == 999 && index->value() == 1 && skip &&
                        !skip->isEnabled() && overwrite->isChecked();
             })) << "typing narrowed the index limits; overwriting disabled the skip";
             // Taken while the dialog is still open; the platform's name in the file name keeps
             // runs on different platforms from overwriting each other.
             EXPECT_TRUE(Screenshot(std::string(VELMORA_SCREENSHOTS) + "/presenter-dialog-" +
                                    Platform() + ".png"));
             InGui([&] {
                 Shown<QPushButton>(driver::Control(dialog, kCancel))->click();
                 return true;
             });
             // A result is recorded only when the dialog has ended, so this wait also covers the
             // way from the Cancel click through the layer.
             ASSERT_TRUE(WaitInGui([] { return driver::DialogsRun().size() == 1; }));
             EXPECT_EQ(driver::DialogsRun()[0].result, ULONG{DID_CANCEL});
             ASSERT_TRUE(WaitInGui([&] {
                 auto* combo = Shown<QComboBox>(driver::Control(page, kCameraList));
                 return combo && combo->isEnabled();
             })) << "the dialog's owner is enabled again";
         }},
        {"the widgets use the font WinDrawText draws with",
         [&] {
             HWND page = scene.page;
             win::TextFont drawing = win::DrawingFont();
             ASSERT_FALSE(drawing.file.empty()) << "the layer found a font";
             EXPECT_TRUE(InGui([&] {
                 QFont shown = Shown<QLabel>(driver::Control(page, kTitle))->font();
                 // QFontInfo tells the font really in use, which may differ from the one asked for
                 // if Qt had to substitute. Family 0 is the first font the application registered.
                 QFontInfo info(shown);
                 return shown.pixelSize() == drawing.pelSize &&
                        QFontDatabase::applicationFontFamilies(0).contains(info.family());
             }));
         }},
        {"the layer's focus becomes Qt's",
         [&] {
             HWND page = scene.page;
             HWND cameraList = driver::Control(page, kCameraList);
             WinSetFocus(HWND_DESKTOP, cameraList);
             EXPECT_TRUE(WaitInGui([&] { return Shown<QComboBox>(cameraList)->hasFocus(); }));
             // Focus moves a second time to show that the first widget also loses it, and that the
             // first check did not pass by a focus it already had.
             WinSetFocus(HWND_DESKTOP, driver::Control(page, kStart));
             EXPECT_TRUE(WaitInGui([&] {
                 return Shown<QPushButton>(driver::Control(page, kStart))->hasFocus() &&
                        !Shown<QComboBox>(cameraList)->hasFocus();
             }));
         }},
        {"input through the widgets becomes the layer's",
         [&] {
             HWND page = scene.page;
             // Input through the widgets becomes the layer's.
             InGui([&] {
                 auto* combo = Shown<QComboBox>(driver::Control(page, kCameraList));
                 // Returning false here fails nothing by itself; the choice is then never made and
                 // the wait below runs out.
                 if (combo == nullptr || combo->count() != 3) return false;
                 combo->setCurrentIndex(1);
                 Shown<QRadioButton>(driver::Control(page, kCom1 + 1))->click();
                 return true;
             });
             // Checks both ends: the driver's calls read the layer's state, the widgets show what
             // came back from it.
             ASSERT_TRUE(WaitInGui([&] {
                 return driver::Combo(page, kCameraList).selection == 1 &&
                        driver::CheckState(page, kCom1 + 1) == 1 &&
                        Shown<QRadioButton>(driver::Control(page, kCom1 + 1))->isChecked() &&
                        Shown<QComboBox>(driver::Control(page, kCameraList))->currentText() ==
                            "Halvex Tarq";
             })) << "the layer took the choice and the widgets show what it decided";
         }},
        {"Start opens the viewer with the blitted picture",
         [&] {
             HWND page = scene.page;
             // Start opens the viewer on its own thread; its client shows the picture
             // that direct video blitted, scaled to 320 x 240.
             InGui([&] {
                 // A camera is chosen by now, so the same button that brought up the warning
                 // earlier opens the viewer.
                 Shown<QPushButton>(driver::Control(page, kStart))->click();
                 return true;
             });
             ASSERT_TRUE(WaitInGui([&] {
                 // Zero until the viewer's own thread has created the window, hence the check
                 // before the widget is looked up.
                 HWND client = app.viewerClient;
                 QWidget* shown = client ? Shown<QWidget>(client) : nullptr;
                 if (shown == nullptr || !shown->isVisible() || shown->width() != 320) return false;
                 QImage picture = shown->grab().toImage();
                 // Red grows to the right, green upwards; the frame is dark grey.
                 QColor lowerRight = picture.pixelColor(300, 220),
                        upperLeft = picture.pixelColor(20, 20);
                 return lowerRight.red() > 200 && lowerRight.green() < 60 &&
                        upperLeft.green() > 200 && upperLeft.red() < 60 &&
                        picture.pixelColor(2, 2) == QColor(0x40, 0x40, 0x40);
             })) << "the viewer shows the blitted picture";
             {
                 win::Pixels frame = FramePicture(app.viewerFrame);
                 QSize shown = InGui([&] { return Shown<QWidget>(app.viewerFrame)->size(); });
                 ASSERT_EQ(frame.width, shown.width());
                 ASSERT_EQ(frame.height, shown.height());
                 // The client's lower right quarter is red, at the foot of the frame.
                 uint32_t pel = frame.At(frame.width - 30, 30);
                 EXPECT_GT((pel >> 16) & 0xFF, 200u);
                 EXPECT_LT((pel >> 8) & 0xFF, 60u);
                 // No window has the handle 0, and the answer is an empty picture.
                 EXPECT_EQ(FramePicture(0).width, 0);
             }
         }},
        {"resizing the frame by hand sizes the layer's frame",
         [&] {
             // Resizing the frame by hand (through the window system) sizes the layer's
             // frame; the picture is blitted again at the new client size.
             HWND viewerFrame = app.viewerFrame;
             InGui([&] {
                 // Resizes the QWindow and not the widget, so the new size arrives as a resize
                 // event, the way it does when the user drags the border.
                 Shown<QWidget>(viewerFrame)->windowHandle()->resize(200, 150);
                 return true;
             });
             ASSERT_TRUE(WaitInGui([&] {
                 RECTL rect{};
                 WinQueryWindowRect(app.viewerClient, &rect);
                 QWidget* shown = Shown<QWidget>(app.viewerClient);
                 // The layer's rectangle and the widget's width must both have changed; either can
                 // be ahead of the other for a moment.
                 if (rect.xRight != 200 || rect.yTop != 150 || !shown || shown->width() != 200)
                     return false;
                 // At 200 x 150 this point is column 152 and row 112 of the picture, just inside
                 // its edge: red 242, green 14. It turns red only once the picture has been
                 // blitted at the new size.
                 QColor lowerRight = shown->grab().toImage().pixelColor(190, 140);
                 return lowerRight.red() > 200 && lowerRight.green() < 60;
             })) << "the layer took the new size";
         }},
        {"at the picture's own size the viewer shows its pels as they are",
         [&] {
             // Shown from the buffer itself: every pel in place, the first
             // memory row at the foot, blue, green and red where they belong.
             HWND viewerFrame = app.viewerFrame;
             InGui([&] {
                 Shown<QWidget>(viewerFrame)->windowHandle()->resize(160, 120);
                 return true;
             });
             auto expected = [](int x, int screenRow) {
                 // Memory rows run from the foot up, so screen row 119 is y 0. At x 80 and screen
                 // row 59, y is 60, which gives red 127, green 127 and blue 128. The edge is four
                 // pels wide on each side.
                 int y = 119 - screenRow;
                 bool edge = x < 4 || y < 4 || x >= 156 || y >= 116;
                 return edge ? QColor(0x40, 0x40, 0x40)
                             : QColor(x * 255 / 160, y * 255 / 120, 255 - x * 255 / 160);
             };
             ASSERT_TRUE(WaitInGui([&] {
                 QWidget* shown = Shown<QWidget>(app.viewerClient);
                 if (!shown || shown->width() != 160 || shown->height() != 120) return false;
                 QImage picture = shown->grab().toImage();
                 for (int row = 0; row < 120; ++row) {
                     for (int x = 0; x < 160; ++x) {
                         // Compared without tolerance, so a shift by one pel, swapped colours or
                         // smoothing would show. A mismatch only means another poll, as the blit
                         // at the new size may still be on its way.
                         if (picture.pixelColor(x, row) != expected(x, row)) return false;
                     }
                 }
                 return true;
             })) << "the viewer shows the picture pel for pel";
         }},
        {"the pop-up menu shows its disabled item",
         [&] {
             // The pop-up menu shows its disabled item.
             scene.viewerClient = app.viewerClient;
             HWND viewerClient = scene.viewerClient;
             // Opens the menu from the layer's side; the widget follows and is waited for.
             ASSERT_TRUE(driver::ContextMenuAt(viewerClient, 50, 50));
             ASSERT_TRUE(WaitInGui([&] {
                 for (QWidget* widget : QApplication::topLevelWidgets()) {
                     auto* menu = qobject_cast<QMenu*>(widget);
                     if (menu == nullptr || !menu->isVisible()) continue;
                     // Both start as false, so an item that is missing fails the step just as one
                     // in the wrong state does.
                     bool informationDisabled = false, close = false;
                     for (QAction* action : menu->actions()) {
                         // Only the start is compared, as the text may go on with an accelerator
                         // after a tab.
                         if (action->text().startsWith("&Information")) {
                             informationDisabled = !action->isEnabled();
                         }
                         close |= action->text().startsWith("&Close");
                     }
                     return informationDisabled && close;
                 }
                 return false;
             })) << "the pop-up menu is open with Information disabled";
         }},
        {"a bitmap on the clipboard reaches the desktop's",
         [&] {
             HWND viewerClient = scene.viewerClient;
             // A bitmap put on the clipboard reaches the desktop's clipboard.
             HAB hab = WinInitialize(0);
             HPS hps = WinGetPS(viewerClient);
             // A bitmap of 5 x 2 pels at 24 bits: a row is 15 bytes, padded to 16. The odd size
             // makes it easy to tell on the desktop's clipboard, where only the size is compared.
             BITMAPINFOHEADER2 header{64, 5, 2, 1, 24, 0, 48, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
             BYTE rows[48] = {};
             HBITMAP bitmap = GpiCreateBitmap(hps, &header, CBM_INIT, rows, &header);
             WinReleasePS(hps);
             ASSERT_NE(bitmap, 0u);
             ASSERT_TRUE(WinOpenClipbrd(hab));
             // Emptying and setting are done between open and close, and the new content is looked
             // for only after the close.
             WinEmptyClipbrd(hab);
             WinSetClipbrdData(hab, bitmap, CF_BITMAP, CFI_HANDLE);
             WinCloseClipbrd(hab);
             EXPECT_TRUE(WaitInGui(
                 [] { return QGuiApplication::clipboard()->image().size() == QSize(5, 2); }));
             WinTerminate(hab);
         }},
        {"a screenshot of the whole screen",
         [&] {
             std::string file =
                 std::string(VELMORA_SCREENSHOTS) + "/presenter-" + Platform() + ".png";
             // A file left by an earlier run would otherwise satisfy the size check below.
             std::filesystem::remove(file);
             EXPECT_TRUE(Screenshot(file));
             EXPECT_GT(std::filesystem::file_size(file), 1000u);
         }},
        {"choosing Close from the pop-up menu closes the viewer",
         [&] {
             HWND viewerClient = scene.viewerClient;
             // Choosing from the pop-up menu closes the viewer, and its widgets go.
             InGui([&] {
                 // Looked up now: the menu is filled again whenever the layer's changes.
                 for (QWidget* widget : QApplication::topLevelWidgets()) {
                     auto* menu = qobject_cast<QMenu*>(widget);
                     if (menu == nullptr || !menu->isVisible()) continue;
                     for (QAction* action : menu->actions()) {
                         // The menu is still open from the earlier step; the trigger stands for
                         // the user's pick.
                         if (action->text().startsWith("&Close")) action->trigger();
                     }
                 }
                 return true;
             });
             // Two things have to happen: the program clears its handle, and the presenter
             // destroys the widget. The lookup uses the saved handle, since the app's field no
             // longer names the window.
             EXPECT_TRUE(WaitInGui(
                 [&] { return app.viewerFrame == 0 && Shown<QWidget>(viewerClient) == nullptr; }));
         }},
        {"the file dialog and the directory chooser list their folder",
         [&] { UseTheFileDialogs(app.frame); }},
        {"Ctrl+C reaches the frame's accelerators and closes",
         [&] {
             // A key no control takes reaches the frame's accelerators: Ctrl+C closes.
             ASSERT_TRUE(InGui([&] {
                 QWidget* frame = Shown<QWidget>(app.frame);
                 if (frame == nullptr) return false;
                 // Ctrl+C arrives from a keyboard with the control character 3 as its text, C
                 // being the third letter, so the made-up event carries the same.
                 QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
                 // Delivered straight to the frame's widget, whatever has the focus, and handled
                 // before the call returns.
                 QApplication::sendEvent(frame, &key);
                 return true;
             })) << "the main frame is shown";
             auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             // The flag is atomic and set by the program's thread, so it is polled directly and
             // not through the GUI thread. The limit keeps the test from hanging when the key has
             // no effect.
             while (!loopEnded && std::chrono::steady_clock::now() < deadline) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             EXPECT_TRUE(loopEnded) << "the accelerator closed the main window";
         }},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        {
            // The inner braces end the trace with the step, so failures inside it carry the step's
            // name and the message about skipped steps does not.
            SCOPED_TRACE(std::string("step: ") + steps[i].name);
            steps[i].run();
        }
        // Only ASSERT failures count. After a failed EXPECT the next step still runs, since the
        // state it builds on is there.
        if (::testing::Test::HasFatalFailure()) {
            std::string skipped;
            for (size_t j = i + 1; j < std::size(steps); ++j)
                skipped += std::string("\n  ") + steps[j].name;
            if (!skipped.empty())
                ADD_FAILURE() << "skipped after '" << steps[i].name << "':" << skipped;
            return;
        }
    }
}

TEST(Presenter, ShowsTheSampleAndTakesInputThroughItsWidgets) {
    // QApplication keeps references to argc and argv, so they are locals that outlive the whole
    // run.
    int argc = 1;
    char name[] = "window_presenter_tests";
    char* argv[] = {name, nullptr};
    // The lambda is the sample's program, and what it returns comes back as the result: 1 if the
    // main window could not be created, 0 after a normal end.
    int result = RunWithPresenter(argc, argv, [] {
        SampleApp app;
        app.hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(app.hab, 0);
        if (!CreateMainWindow(app)) return 1;
        HWND client = app.client;
        // Declared before the thread that refers to it, and written only by the thread that runs
        // the message loop.
        std::atomic<bool> loopEnded{false};
        std::thread user([&app, &loopEnded, client] {
            UseTheSample(app, loopEnded);
            // When a failed step ended the run early, nobody has closed the main window, and the
            // loop below would wait for ever. The posted WM_CLOSE ends it.
            if (!loopEnded) WinPostMsg(client, WM_CLOSE, 0, 0);
        });
        QMSG message;
        while (WinGetMsg(app.hab, &message, 0, 0, 0)) WinDispatchMsg(app.hab, &message);
        // Must come before the join: the last step waits for this flag, and joining first would
        // make it run into its time limit.
        loopEnded = true;
        // The user thread works on `app` through a reference, so the windows and the queue are
        // destroyed only after it has ended.
        user.join();
        EndViewer(app);
        WinDestroyWindow(app.frame);
        // Taken down in the reverse order of creation: the frame before the queue that serves it,
        // the queue before its anchor block.
        WinDestroyMsgQueue(hmq);
        WinTerminate(app.hab);
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace velmora::presenter
