// The presenter's start: QApplication on the main thread, the program on a
// thread of its own, the link thread between them.
#include <velmora/ui_language.h>
#include <velmora/win_presenter.h>
#include <velmora/win_presenter_contract.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "accessibility.h"
#include "keyboard.h"
#include "layer_link.h"
#include "modal_boxes.h"
#include "widget_tree.h"
#include "widgets.h"
#include "x_window_manager.h"

namespace velmora::presenter {
namespace {

// Without a display Qt could not start; the offscreen platform can. In a
// Wayland session the program runs on the desktop's X server (XWayland):
// there it can place its windows and stack its boxes over their owners,
// which Wayland leaves to the compositor. A platform the user names stands.
void ChoosePlatform() {
    if (std::getenv("QT_QPA_PLATFORM")) return;
    bool x = std::getenv("DISPLAY") != nullptr;
    if (x && std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else if (!x && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

QImage ToImage(const win::Pixels& pixels) {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (LONG y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(pixels.height - 1 - y));
        std::copy_n(pixels.argb.data() + static_cast<size_t>(y) * pixels.width, pixels.width, row);
    }
    return image;
}

win::Pixels ToPixels(const QImage& shown) {
    QImage image = shown.convertToFormat(QImage::Format_RGB32);
    win::Pixels pixels{image.width(), image.height(),
                       std::vector<uint32_t>(static_cast<size_t>(image.width()) * image.height())};
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(image.height() - 1 - y));
        std::copy_n(row, image.width(),
                    pixels.argb.data() + static_cast<size_t>(y) * image.width());
    }
    return pixels;
}

QString FamilyOf(const std::string& file) {
    if (file.empty()) return {};
    QStringList families = QFontDatabase::applicationFontFamilies(
        QFontDatabase::addApplicationFont(QString::fromStdString(file)));
    return families.isEmpty() ? QString() : families.front();
}

// The widgets draw with the layer's own fonts, at its size, so that controls
// and what the program draws with WinDrawText look alike: an English text in
// the proportional font, Japanese characters always in the Japanese one.
// Dialog units follow the Japanese font in either language (the average
// width of the letters, as the host measures it, and the line height), so
// that a dialog has the same layout in both.
void UseDrawingFonts() {
    win::TextFont font = win::DrawingFont();
    QString family = FamilyOf(font.file);
    QString japanese = FamilyOf(font.japaneseFile);
    if (family.isEmpty()) return;
    if (!japanese.isEmpty() && japanese != family) QFont::insertSubstitution(family, japanese);
    QFont shown(family);
    shown.setPixelSize(static_cast<int>(font.pelSize));
    QApplication::setFont(shown);
    QFont measured(japanese.isEmpty() ? family : japanese);
    measured.setPixelSize(
        static_cast<int>(japanese.isEmpty() ? font.pelSize : font.japanesePelSize));
    QFontMetrics metrics(measured);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    win::SetDialogFont((metrics.horizontalAdvance(letters) + 26) / 52, metrics.height());
}

// Qt's own texts (the message boxes' buttons, the file dialogs) in the
// program's language.
void TranslateQtTexts(QTranslator& translator) {
    if (VelmoraUiLanguage() != VELMORA_LANGUAGE_JAPANESE) return;
    if (translator.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    } else {
        std::fprintf(stderr, "velmora: Qt's Japanese texts (qtbase_ja.qm) are not installed\n");
    }
}

// The layer's desktop pointer over every window of the program, as Qt's
// override cursor (the arrow is Qt's own, per widget). GUI thread only.
void ShowPointer(HPOINTER pointer) {
    static bool overriding = false;
    if (pointer == SPTR_ARROW) {
        if (overriding) QGuiApplication::restoreOverrideCursor();
        overriding = false;
        return;
    }
    QCursor shown(pointer == SPTR_WAIT   ? Qt::WaitCursor
                  : pointer == SPTR_TEXT ? Qt::IBeamCursor
                                         : Qt::BlankCursor);
    if (overriding) {
        QGuiApplication::changeOverrideCursor(shown);
    } else {
        QGuiApplication::setOverrideCursor(shown);
    }
    overriding = true;
}

// The system values of a size border and title bar follow the desktop's
// decoration of such a frame, asked of its window manager on a window that
// is never shown, so that a program that sizes a frame for its client (a
// picture window) gets that client exactly.
void MeasureSizeBorder() {
    QWidget probe;
    probe.setWindowFlags(
        WindowFlagsOf(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_SIZEBORDER, false));
    probe.winId();
    if (std::optional<QMargins> widths = RequestFrameExtents(probe.windowHandle())) {
        win::presenting::SetSizeBorderDecoration(
            RECTL{widths->left(), widths->bottom(), widths->right(), widths->top()});
    }
}

WidgetTree* shownTree = nullptr;  // while RunWithPresenter runs; GUI thread only
QSize shownDesktop;

bool WriteScreenshot(const QString& file) {
    return shownTree != nullptr && shownTree->DesktopPicture(shownDesktop).save(file, "PNG");
}

// Closes every top-level frame as the user would.
void CloseFrames() {
    for (HWND frame : win::ChildWindows(HWND_DESKTOP)) win::presenting::CloseFrame(frame);
}

}  // namespace

int RunWithPresenter(int argc, char** argv, std::function<int()> program) {
    std::vector<char*> arguments;
    std::string screenshot;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int qtArgc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    ChoosePlatform();
    QApplication application(qtArgc, arguments.data());
    QSize desktop = QGuiApplication::primaryScreen()->geometry().size();
    win::presenting::SetDesktopSize(desktop.width(), desktop.height());
    UseDrawingFonts();
    MeasureSizeBorder();
    QTranslator qtTexts;
    TranslateQtTexts(qtTexts);
    InstallAccessibility();

    std::unique_ptr<LayerLink> link;
    WidgetTree tree([&link](std::function<void()> act) { link->Act(std::move(act)); });
    KeyboardRouting keys([&link](std::function<void()> act) { link->Act(std::move(act)); });
    application.installEventFilter(&keys);
    link = std::make_unique<LayerLink>([&tree](LayerSnapshot snapshot) {
        QMetaObject::invokeMethod(
            &tree, [&tree, snapshot = std::move(snapshot)] { tree.Apply(snapshot); },
            Qt::QueuedConnection);
    });
    win::SetDesktopClipboard([&application](const win::Pixels& bitmap) {
        QImage image = ToImage(bitmap);
        QMetaObject::invokeMethod(
            &application, [image] { QGuiApplication::clipboard()->setImage(image); },
            Qt::QueuedConnection);
    });
    shownTree = &tree;
    shownDesktop = desktop;
    application.setQuitOnLastWindowClosed(false);
    ModalBoxes boxes;
    // A screenshot never waits for a user; otherwise a dialog nobody scripted
    // stays open for the user to answer.
    if (screenshot.empty()) {
        boxes.Install([&tree](HWND hwnd) { return tree.WidgetOf(hwnd); });
        win::presenting::SetUnscripted(win::presenting::Unscripted::kWait);
    }

    win::presenting::SetPointerListener([&application](HPOINTER pointer) {
        QMetaObject::invokeMethod(
            &application, [pointer] { ShowPointer(pointer); }, Qt::QueuedConnection);
    });

    std::atomic<bool> ended{false};
    int exitCode = 0;
    std::thread programThread([&] {
        exitCode = program();
        ended = true;
        // exit, not quit: quit first asks the frames to close, and they refuse.
        QMetaObject::invokeMethod(
            &application, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    });

    bool written = false;
    QTimer watch;
    if (!screenshot.empty()) {
        auto started = std::chrono::steady_clock::now();
        QObject::connect(&watch, &QTimer::timeout, [&, started] {
            bool settled =
                tree.HasVisibleFrames() && link->QuietFor() >= std::chrono::milliseconds(300);
            bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(10);
            if (!settled && !late) return;
            watch.stop();
            written = WriteScreenshot(QString::fromStdString(screenshot));
            if (!written)
                std::fprintf(stderr, "cannot write the screenshot %s\n", screenshot.c_str());
            link->Act(CloseFrames);
            // A program that does not end when its frames close is ended.
            QTimer::singleShot(std::chrono::seconds(10), [&] {
                if (ended) return;
                std::fprintf(stderr, "the program did not end when its frames were closed\n");
                std::_Exit(written ? 0 : 1);
            });
        });
        watch.start(50);
    }
    application.exec();
    shownTree = nullptr;
    boxes.Uninstall();
    win::presenting::SetPointerListener(nullptr);
    win::SetDesktopClipboard(nullptr);
    programThread.join();
    link.reset();
    if (!screenshot.empty()) return written ? 0 : 1;
    return exitCode;
}

win::Pixels FramePicture(HWND frame) {
    auto grab = [frame] {
        QWidget* widget = shownTree != nullptr ? shownTree->WidgetOf(frame) : nullptr;
        if (widget == nullptr || !widget->isVisible()) return win::Pixels{};
        return ToPixels(widget->window()->grab().toImage());
    };
    if (qApp == nullptr) return {};
    if (QThread::currentThread() == qApp->thread()) return grab();
    win::Pixels pixels;
    QMetaObject::invokeMethod(
        qApp, [&] { pixels = grab(); }, Qt::BlockingQueuedConnection);
    return pixels;
}

bool Screenshot(const std::string& file) {
    QString name = QString::fromStdString(file);
    if (qApp == nullptr) return false;
    if (QThread::currentThread() == qApp->thread()) return WriteScreenshot(name);
    bool written = false;
    QMetaObject::invokeMethod(
        qApp, [&] { written = WriteScreenshot(name); }, Qt::BlockingQueuedConnection);
    return written;
}

}  // namespace velmora::presenter
