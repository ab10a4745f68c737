#include "modal_boxes.h"

#include <velmora/win_presenter_contract.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace velmora::presenter {
namespace {

std::function<QWidget*(HWND)> widgetOfWindow;  // GUI thread only

// Keeps the box above its owner's frame. Not a Qt parent: the layer has
// disabled the frame, and a Qt child of a disabled widget is disabled too.
void StandOver(QWidget* box, HWND ownerFrame) {
    QWidget* owner = ownerFrame != 0 && widgetOfWindow ? widgetOfWindow(ownerFrame) : nullptr;
    if (owner == nullptr) return;
    owner->window()->winId();  // its native window, should it not be made yet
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

void CentreOver(QWidget* box, HWND ownerFrame) {
    QWidget* owner = ownerFrame != 0 && widgetOfWindow ? widgetOfWindow(ownerFrame) : nullptr;
    if (owner == nullptr) return;
    QRect frame = owner->window()->frameGeometry();
    box->adjustSize();
    box->move(frame.center() - QPoint(box->width() / 2, box->height() / 2));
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
    CentreOver(box, request.ownerFrame);
    ReturnFocusWhenClosed(box, request.ownerFrame);
    box->open();
    StandOver(box, request.ownerFrame);  // after open: a dialog shown stands over the active window
}

void ShowFileDialog(const win::FileDialogRequest& request,
                    const std::function<void(win::FileDialogResult)>& answer) {
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title));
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
    // The layer's position is the lower left corner, from the desktop's foot.
    QSize size = dialog->sizeHint();
    int desktopHeight = QGuiApplication::primaryScreen()->geometry().height();
    dialog->move(request.x, desktopHeight - request.y - size.height());
    QObject::connect(dialog, &QDialog::finished, dialog, [=](int result) {
        win::FileDialogResult chosen;
        chosen.ok = result == QDialog::Accepted;
        for (const QString& file : dialog->selectedFiles())
            chosen.files.push_back(file.toStdString());
        answer(std::move(chosen));
    });
    ReturnFocusWhenClosed(dialog, request.ownerFrame);
    dialog->open();
    StandOver(dialog, request.ownerFrame);
}

// Runs on the GUI thread, whichever thread asked.
template <typename Request, typename Answer>
auto OnGuiThread(void (*show)(const Request&, const std::function<void(Answer)>&)) {
    return [show](const Request& request, std::function<void(Answer)> answer) {
        QMetaObject::invokeMethod(
            qApp, [show, request, answer] { show(request, answer); }, Qt::QueuedConnection);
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
