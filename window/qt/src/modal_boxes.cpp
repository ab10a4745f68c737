#include "modal_boxes.h"

#include <velmora/win_presenter_contract.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include "widgets.h"
#include "x_window_manager.h"

namespace velmora::presenter {
namespace {

std::function<QWidget*(HWND)> widgetOfWindow;  // GUI thread only

// Keeps the box above its owner's frame. Not a Qt parent: the layer has
// disabled the frame, and a Qt child of a disabled widget is disabled too.
// Before the box is shown: the window manager reads its owner when it maps it.
void StandOver(QWidget* box, HWND ownerFrame) {
    box->winId();
    QWidget* owner = ownerFrame != 0 && widgetOfWindow ? widgetOfWindow(ownerFrame) : nullptr;
    if (owner == nullptr || !owner->isVisible()) return;  // nothing on the screen to stand over
    box->windowHandle()->setTransientParent(owner->window()->windowHandle());
}

// A box that closes hands the keyboard back to the frame it stood over
// (the dialog that opened it), not to whichever window the desktop picks.
void ReturnFocusWhenClosed(QDialog* box, HWND ownerFrame) {
    QObject::connect(box, &QDialog::finished, box, [ownerFrame] {
        QWidget* owner = ownerFrame != 0 && widgetOfWindow ? widgetOfWindow(ownerFrame) : nullptr;
        if (owner != nullptr && owner->window()->isVisible()) owner->window()->activateWindow();
    });
}

// The window a box's native window (made by StandOver) will have around
// it, as its window manager says.
QMargins DecorationOf(QWidget* box) {
    return RequestFrameExtents(box->windowHandle()).value_or(QMargins());
}

// The box with its decoration centred over the owner's frame with its own;
// over the middle of the screen for an owner the screen does not show (a
// window that never opened).
void CentreOver(QWidget* box, HWND ownerFrame) {
    QWidget* owner = ownerFrame != 0 && widgetOfWindow ? widgetOfWindow(ownerFrame) : nullptr;
    QRect frame;
    if (owner != nullptr && owner->isVisible()) {
        // The layer knows where its frame stands whole; Qt learns it late.
        auto* layerFrame = dynamic_cast<FrameWidget*>(owner->window());
        frame = layerFrame != nullptr ? layerFrame->LayerRect() : owner->window()->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame = screen->availableGeometry();
    }
    QMargins decoration = DecorationOf(box);
    QSize outer = box->size().grownBy(decoration);
    QPoint topLeft = frame.center() - QPoint(outer.width() / 2, outer.height() / 2);
    box->move(topLeft + QPoint(decoration.left(), decoration.top()));
}

// The box with its decoration with its lower left corner at a desktop
// point of the layer (origin bottom left).
void PlaceLowerLeft(QWidget* box, LONG x, LONG y) {
    QMargins decoration = DecorationOf(box);
    int desktopHeight = QGuiApplication::primaryScreen()->geometry().height();
    int outerHeight = box->height() + decoration.top() + decoration.bottom();
    box->move(x + decoration.left(), desktopHeight - y - outerHeight + decoration.top());
}

// A box offers what the host's offer: a title bar with the system menu's
// close, no minimise or maximise button.
constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Wide enough for the detail view's columns (size, type, date) to stand
// whole, within the screen.
void SizeFileDialog(QFileDialog* dialog) {
    dialog->setViewMode(QFileDialog::Detail);
    QSize wanted = dialog->sizeHint().expandedTo(QSize(760, 480));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    dialog->resize(wanted);
    if (auto* view = dialog->findChild<QTreeView*>("treeView")) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

QMessageBox::Icon IconOf(ULONG style) {
    switch (style & 0x00F0) {
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        case MB_ICONHAND:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton ButtonOf(ULONG answer) {
    switch (answer) {
        case MBID_CANCEL:
            return QMessageBox::Cancel;
        case MBID_ABORT:
            return QMessageBox::Abort;
        case MBID_RETRY:
            return QMessageBox::Retry;
        case MBID_IGNORE:
            return QMessageBox::Ignore;
        case MBID_YES:
            return QMessageBox::Yes;
        case MBID_NO:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;  // MBID_OK and MBID_ENTER
    }
}

void ShowMessageBox(const win::MessageBoxRequest& request,
                    const std::function<void(ULONG)>& answer) {
    auto* box = new QMessageBox(IconOf(request.style), QString::fromStdString(request.caption),
                                QString::fromStdString(request.text));
    box->setWindowFlags(kBoxFlags);
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto answered = std::make_shared<bool>(false);
    for (ULONG id : request.buttons) {
        QPushButton* button = box->addButton(ButtonOf(id));
        if (id == request.buttons.front()) box->setDefaultButton(button);
        QObject::connect(button, &QPushButton::clicked, box, [=] {
            *answered = true;
            answer(id);
        });
    }
    // Closed without a button: as Esc on the host, the cancel button if
    // there is one, else the default.
    QObject::connect(box, &QDialog::finished, box, [=] {
        if (*answered) return;
        bool cancel = std::find(request.buttons.begin(), request.buttons.end(),
                                ULONG{MBID_CANCEL}) != request.buttons.end();
        answer(cancel ? MBID_CANCEL : request.buttons.front());
    });
    if (box->layout() != nullptr) box->layout()->setSizeConstraint(QLayout::SetFixedSize);
    box->adjustSize();
    StandOver(box, request.ownerFrame);
    CentreOver(box, request.ownerFrame);
    ReturnFocusWhenClosed(box, request.ownerFrame);
    box->open();
}

void ShowFileDialog(const win::FileDialogRequest& request,
                    const std::function<void(win::FileDialogResult)>& answer) {
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title));
    dialog->setWindowFlags(kBoxFlags);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog: the same on every desktop, and it can be placed.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    bool save = (request.flags & FDS_SAVEAS_DIALOG) != 0;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.directory                   ? QFileDialog::Directory
                        : save                              ? QFileDialog::AnyFile
                        : (request.flags & FDS_MULTIPLESEL) ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
    if (request.directory) dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!request.okButton.empty()) {
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(request.okButton));
    }
    dialog->setDirectory(QString::fromStdString(request.folder));
    if (!request.pattern.empty()) dialog->setNameFilter(QString::fromStdString(request.pattern));
    if (!request.name.empty()) dialog->selectFile(QString::fromStdString(request.name));
    SizeFileDialog(dialog);
    StandOver(dialog, request.ownerFrame);
    // Over its owner, unless the program names a place.
    if ((request.flags & FDS_CENTER) || (request.x == 0 && request.y == 0)) {
        CentreOver(dialog, request.ownerFrame);
    } else {
        PlaceLowerLeft(dialog, request.x, request.y);
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [=](int result) {
        win::FileDialogResult chosen;
        chosen.ok = result == QDialog::Accepted;
        for (const QString& file : dialog->selectedFiles())
            chosen.files.push_back(file.toStdString());
        answer(std::move(chosen));
    });
    ReturnFocusWhenClosed(dialog, request.ownerFrame);
    dialog->open();
}

// A box for a frame the layer shows but the screen does not yet (a worker's
// report as its window opens) waits for it, so that it can stand over it;
// a frame that never comes is not waited for long.
void WhenOwnerShown(HWND ownerFrame, const std::function<void()>& show, int tries = 100) {
    QWidget* owner = ownerFrame != 0 && widgetOfWindow ? widgetOfWindow(ownerFrame) : nullptr;
    bool waiting = ownerFrame != 0 && WinIsWindowVisible(ownerFrame) &&
                   (owner == nullptr || !owner->isVisible());
    if (!waiting || tries == 0) {
        show();
        return;
    }
    QTimer::singleShot(20, qApp, [=] { WhenOwnerShown(ownerFrame, show, tries - 1); });
}

// Runs on the GUI thread, whichever thread asked.
template <typename Request, typename Answer>
auto OnGuiThread(void (*show)(const Request&, const std::function<void(Answer)>&)) {
    return [show](const Request& request, std::function<void(Answer)> answer) {
        QMetaObject::invokeMethod(
            qApp,
            [show, request, answer] {
                WhenOwnerShown(request.ownerFrame, [=] { show(request, answer); });
            },
            Qt::QueuedConnection);
    };
}

}  // namespace

void ModalBoxes::Install(std::function<QWidget*(HWND)> widgetOf) {
    widgetOfWindow = std::move(widgetOf);
    win::SetModalPresenter({OnGuiThread(&ShowMessageBox), OnGuiThread(&ShowFileDialog)});
}

void ModalBoxes::Uninstall() {
    win::SetModalPresenter({});
    widgetOfWindow = nullptr;
}

}  // namespace velmora::presenter
