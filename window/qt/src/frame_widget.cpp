// A top-level frame.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "widgets.h"
#include "x_window_manager.h"

namespace velmora::presenter {

namespace presenting = win::presenting;

namespace {

QMargins MarginsOf(const RECTL& widths) {
    return QMargins(widths.xLeft, widths.yTop, widths.xRight, widths.yBottom);
}

// A user can take hold of the title bar (the top inset, or a strip where
// there is none) on some screen: a good part of its width, half its height.
bool TitleBarOnAScreen(const QRect& outer, int titleHeight) {
    QRect title(outer.x(), outer.y(), outer.width(), std::max(titleHeight, 8));
    for (const QScreen* screen : QGuiApplication::screens()) {
        QRect shown = title & screen->geometry();
        if (shown.width() >= std::min(title.width(), 32) && shown.height() * 2 >= title.height()) {
            return true;
        }
    }
    return false;
}

QRect CentredOnPrimaryScreen(QRect outer) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return outer;
    QRect room = screen->availableGeometry();
    outer.moveCenter(room.center());
    // Larger than the screen: the title bar stays on it.
    outer.moveTopLeft(QPoint(std::max(outer.x(), room.x()), std::max(outer.y(), room.y())));
    return outer;
}

}  // namespace

Qt::WindowFlags WindowFlagsOf(ULONG flags, bool dialog) {
    Qt::WindowFlags shown = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if (flags & FCF_TITLEBAR) shown |= Qt::WindowTitleHint;
    if (flags & FCF_SYSMENU) shown |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((flags & FCF_MINBUTTON) && !dialog) shown |= Qt::WindowMinimizeButtonHint;
    if ((flags & FCF_MAXBUTTON) && !dialog) shown |= Qt::WindowMaximizeButtonHint;
    if (!(flags & (FCF_TITLEBAR | FCF_SIZEBORDER | FCF_DLGBORDER | FCF_BORDER))) {
        shown |= Qt::FramelessWindowHint;
    }
    return shown;
}

FrameWidget::FrameWidget(HWND hwnd, const Act& act) : QWidget(nullptr), hwnd_(hwnd), act_(act) {
    // A move or resize is told to the layer once the window has come to
    // rest: a drag sends many, and the manager's own configure events while
    // it maps the window are not the user's.
    reportPlace_.setSingleShot(true);
    reportPlace_.setInterval(150);
    QObject::connect(&reportPlace_, &QTimer::timeout, this, [this] { ReportPlace(); });
}

void FrameWidget::SetLayerFrame(const WindowView& frame, LONG desktopHeight) {
    desktopHeight_ = desktopHeight;
    insets_ = MarginsOf(frame.insets);
    layerRect_ = QRect(frame.x, desktopHeight - (frame.y + frame.cy), frame.cx, frame.cy);
    bool sized = frame.cx > 0 && frame.cy > 0;
    if (!isVisible() && sized && !TitleBarOnAScreen(layerRect_, insets_.top())) {
        layerRect_ = CentredOnPrimaryScreen(layerRect_);
        MoveLayerFrame(layerRect_);
    }
    QRect content = layerRect_.marginsRemoved(insets_);
    content.setSize(content.size().expandedTo(QSize(1, 1)));
    if (content != placed_) {  // else leave a window the user is moving alone
        placed_ = content;
        placing_ = true;
        setGeometry(content);
        if (!resizable_) setFixedSize(content.size());
        placing_ = false;
    }
    // The native window is made where the frame stands, once it has a size.
    if (sized && !measured_) {
        MeasureDecoration();
    } else if (decoration_ && !isVisible() && !Placeable(frame)) {
        TellDecoration();  // a frame of the layer's that is new to this window
    }
}

bool FrameWidget::Placeable(const WindowView& frame) const {
    return frame.cx > 0 && frame.cy > 0 &&
           (!decoration_ || MarginsOf(frame.insets) == *decoration_);
}

void FrameWidget::MoveLayerFrame(const QRect& outer) {
    // The layer's frame origin is its bottom left corner on the desktop.
    LONG x = outer.x();
    LONG y = desktopHeight_ - (outer.y() + outer.height());
    HWND hwnd = hwnd_;
    act_([=] { WinSetWindowPos(hwnd, 0, x, y, 0, 0, SWP_MOVE); });
}

void FrameWidget::SetFrameFlags(ULONG flags, bool dialog) {
    // Setting window flags makes a new native window: only when they change,
    // and only before the frame is shown (they are set once, at creation).
    if ((frameFlags_ && *frameFlags_ == flags) || isVisible()) return;
    frameFlags_ = flags;
    Qt::WindowFlags shown = WindowFlagsOf(flags, dialog);
    resizable_ = (flags & FCF_SIZEBORDER) != 0;
    if (resizable_) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (!placed_.isEmpty()) {
        setFixedSize(placed_.size());
    }
    setWindowFlags(shown);  // hides it; the tree shows it again
    outOfTaskBar_ = false;  // a new native window
    measured_ = false;
}

void FrameWidget::MeasureDecoration() {
    // The manager's answer depends on the hints of the native window (a
    // fixed size has no resize handle), made here with them.
    measured_ = true;
    winId();
    decoration_ = RequestFrameExtents(windowHandle());
    if (decoration_) TellDecoration();
}

void FrameWidget::TellDecoration() {
    RECTL widths{decoration_->left(), decoration_->bottom(), decoration_->right(),
                 decoration_->top()};
    HWND hwnd = hwnd_;
    act_([=] { presenting::SetFrameDecoration(hwnd, widths); });
}

void FrameWidget::StandOver(QWidget* owner) {
    if (owner == nullptr || isVisible()) return;
    owner->winId();  // its native window, should it not be made yet
    winId();
    windowHandle()->setTransientParent(owner->windowHandle());
}

void FrameWidget::SetIcon(const win::presenting::FrameIconId& icon) {
    if (!icon.found || (icon_ && *icon_ == std::pair(icon.hmod, icon.id))) return;
    icon_ = std::pair(icon.hmod, icon.id);
    ULONG sizes[8] = {};
    ULONG count = std::min<ULONG>(WinQueryIconSizes(icon.hmod, icon.id, sizes, 8), 8);
    QIcon shown;
    for (ULONG i = 0; i < count; ++i) {
        QImage image(static_cast<int>(sizes[i]), static_cast<int>(sizes[i]), QImage::Format_ARGB32);
        auto* pels = reinterpret_cast<PULONG>(image.bits());
        if (image.bytesPerLine() != image.width() * 4 ||
            !WinQueryIconPels(icon.hmod, icon.id, sizes[i], pels, sizes[i] * sizes[i])) {
            continue;  // a size that is not square, or a broken image
        }
        shown.addPixmap(QPixmap::fromImage(image));
    }
    setWindowIcon(shown);
}

void FrameWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown before the native window is mapped, when its state may be set.
    if (frameFlags_ && !(*frameFlags_ & FCF_TASKLIST) && !outOfTaskBar_) {
        outOfTaskBar_ = KeepOutOfTaskBar(windowHandle());
    }
    if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        HWND hwnd = hwnd_;
        act_([hwnd] {
            if (WinQueryActiveWindow(HWND_DESKTOP) == hwnd) return;
            WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    event->ignore();  // the program decides whether its frame closes
    HWND hwnd = hwnd_;
    act_([=] { presenting::CloseFrame(hwnd); });
}

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    PressKeyInLayer(act_, hwnd_, *event);
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!placing_ && event->spontaneous() && isVisible()) reportPlace_.start();
}

void FrameWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!placing_ && event->spontaneous() && isVisible()) reportPlace_.start();
}

void FrameWidget::ReportPlace() {
    if (!isVisible() || geometry() == placed_) return;
    // Qt keeps the top left corner of a resized window where it was; the
    // layer's origin is the bottom left, so the frame moves as well.
    placed_ = geometry();
    layerRect_ = placed_.marginsAdded(insets_);
    LONG x = layerRect_.x(), width = layerRect_.width(), height = layerRect_.height();
    LONG y = desktopHeight_ - (layerRect_.y() + height);
    HWND hwnd = hwnd_;
    act_([=] { WinSetWindowPos(hwnd, 0, x, y, width, height, SWP_MOVE | SWP_SIZE); });
}

}  // namespace velmora::presenter
