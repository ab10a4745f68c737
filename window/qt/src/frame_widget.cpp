// A top-level frame.
#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "widgets.h"

namespace velmora::presenter {

namespace presenting = win::presenting;

FrameWidget::FrameWidget(HWND hwnd, const Act& act) : QWidget(nullptr), hwnd_(hwnd), act_(act) {}

void FrameWidget::SetLayerFrame(const WindowView& frame, LONG left, LONG top, LONG desktopHeight) {
    left_ = left;
    top_ = top;
    desktopHeight_ = desktopHeight;
    layerRect_ = QRect(frame.x, desktopHeight - (frame.y + frame.cy), frame.cx, frame.cy);
    QRect content(frame.x + left, layerRect_.y() + top, std::max<LONG>(frame.cx - 2 * left, 1),
                  std::max<LONG>(frame.cy - top - left, 1));
    if (content == placed_) return;  // leave a window the user is moving alone
    placed_ = content;
    placing_ = true;
    setGeometry(content);
    if (!resizable_) setFixedSize(content.size());
    placing_ = false;
}

void FrameWidget::SetFrameFlags(ULONG flags) {
    // Setting window flags makes a new native window: only when they change,
    // and only before the frame is shown (they are set once, at creation).
    if ((frameFlags_ && *frameFlags_ == flags) || isVisible()) return;
    frameFlags_ = flags;
    Qt::WindowFlags shown = Qt::Window | Qt::CustomizeWindowHint;
    if (flags & FCF_TITLEBAR) shown |= Qt::WindowTitleHint;
    if (flags & FCF_SYSMENU) shown |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (flags & FCF_MINBUTTON) shown |= Qt::WindowMinimizeButtonHint;
    if (flags & FCF_MAXBUTTON) shown |= Qt::WindowMaximizeButtonHint;
    if (!(flags & (FCF_TITLEBAR | FCF_SIZEBORDER | FCF_DLGBORDER | FCF_BORDER))) {
        shown |= Qt::FramelessWindowHint;
    }
    resizable_ = (flags & FCF_SIZEBORDER) != 0;
    if (resizable_) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (!placed_.isEmpty()) {
        setFixedSize(placed_.size());
    }
    setWindowFlags(shown);  // hides it; the tree shows it again
    outOfTaskBar_ = false;  // a new native window
}

bool FrameWidget::KeepOutOfTaskBar(QWindow* window) {
    // Qt's window flags have no task-bar hint on X; the window manager reads
    // _NET_WM_STATE, which Qt keeps when it maps the window.
    // The offscreen platform may answer for X too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window == nullptr || QGuiApplication::platformName() != "xcb") {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr) return false;
    auto atom = [connection](const char* name) {
        auto cookie =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    };
    xcb_atom_t state = atom("_NET_WM_STATE"), skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return false;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32, 1,
                        &skip);
    xcb_flush(connection);
    return true;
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
    if (placing_ || !event->spontaneous()) return;
    LONG width = event->size().width() + 2 * left_;
    LONG height = event->size().height() + top_ + left_;
    if (width == layerRect_.width() && height == layerRect_.height()) return;
    // Qt keeps the top left corner where it was; the layer's origin is the
    // bottom left, so the frame moves as well.
    LONG x = geometry().x() - left_;
    LONG y = desktopHeight_ - (geometry().y() - top_) - height;
    placed_ = geometry();
    HWND hwnd = hwnd_;
    act_([=] { WinSetWindowPos(hwnd, 0, x, y, width, height, SWP_MOVE | SWP_SIZE); });
}

void FrameWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (placing_ || !event->spontaneous() || event->pos() == placed_.topLeft()) return;
    // The layer's frame origin is its bottom left corner on the desktop.
    LONG x = event->pos().x() - left_;
    LONG y = desktopHeight_ - (event->pos().y() - top_) - layerRect_.height();
    placed_.moveTopLeft(event->pos());
    HWND hwnd = hwnd_;
    act_([=] { WinSetWindowPos(hwnd, 0, x, y, 0, 0, SWP_MOVE); });
}

}  // namespace velmora::presenter
