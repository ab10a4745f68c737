// A client window: its backing image, and the mouse and keyboard as the
// layer's input (points in the window's own coordinates, origin bottom left).
#include <velmora/win_presenter_contract.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "widgets.h"

namespace velmora::presenter {
namespace {

namespace presenting = win::presenting;

// Keys the layer knows as virtual keys.
USHORT VirtualKeyOf(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACKSPACE;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Return:
            return VK_NEWLINE;
        case Qt::Key_Enter:
            return VK_ENTER;
        case Qt::Key_Escape:
            return VK_ESC;
        case Qt::Key_PageUp:
            return VK_PAGEUP;
        case Qt::Key_PageDown:
            return VK_PAGEDOWN;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        default:
            return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? VK_F1 + (key - Qt::Key_F1) : 0;
    }
}

QImage::Format QtFormatOf(win::ShownPels::Format format) {
    switch (format) {
        case win::ShownPels::Format::kBgr24:
            return QImage::Format_BGR888;
        case win::ShownPels::Format::kGrey8:
            return QImage::Format_Grayscale8;
        case win::ShownPels::Format::kArgb32:
            break;
    }
    return QImage::Format_RGB32;
}

}  // namespace

ClientWidget::ClientWidget(HWND hwnd, const Act& act, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), act_(act) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::ShowPixels() {
    update();
}

// Straight from the layer's pels (a picture's own buffer, or the window's
// backing image): a copy per window would cost as much as the picture it
// shows. Rows kept bottom first are drawn mirrored.
void ClientWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    win::ReadShownPels(hwnd_, [&](const win::ShownPels& pels) {
        QImage shown(pels.bytes, pels.width, pels.height, pels.lineBytes, QtFormatOf(pels.format));
        if (pels.bottomRowFirst) painter.setTransform(QTransform(1, 0, 0, -1, 0, pels.height));
        painter.drawImage(0, 0, shown);
    });
}

POINTL ClientWidget::LayerPoint(const QPointF& at) const {
    return {static_cast<LONG>(at.x()), static_cast<LONG>(height() - 1 - at.y())};
}

void ClientWidget::Button(ULONG message, const QPointF& position) {
    POINTL at = LayerPoint(position);
    HWND hwnd = hwnd_;
    act_([=] { presenting::ButtonAt(hwnd, message, at.x, at.y); });
}

// The host's order: down, up, click; a double click is down, up, click,
// double click, up, so the second press and release make no second click.
void ClientWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        releaseEndsDoubleClick_ = false;
        Button(WM_BUTTON1DOWN, event->position());
    } else if (event->button() == Qt::RightButton) {
        POINTL at = LayerPoint(event->position());
        HWND hwnd = hwnd_;
        act_([=] { presenting::ContextMenuAt(hwnd, at.x, at.y); });
    }
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    releaseEndsDoubleClick_ = true;
    Button(WM_BUTTON1DBLCLK, event->position());
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Button(WM_BUTTON1UP, event->position());
    if (!releaseEndsDoubleClick_ && rect().contains(event->position().toPoint())) {
        Button(WM_BUTTON1CLICK, event->position());
    }
    releaseEndsDoubleClick_ = false;
}

void ClientWidget::keyPressEvent(QKeyEvent* event) {
    PressKeyInLayer(act_, hwnd_, *event);
}

void ClientWidget::wheelEvent(QWheelEvent* event) {
    // A notch is 120; fine-grained wheels and touch pads add up to one.
    wheelTurned_ += event->angleDelta().y();
    LONG notches = wheelTurned_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurned_ %= QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) return;
    HWND hwnd = hwnd_;
    act_([=] { presenting::TurnWheel(hwnd, notches); });
}

void PressKeyInLayer(const Act& act, HWND hwnd, const QKeyEvent& event) {
    USHORT flags = 0;
    if (event.modifiers() & Qt::ShiftModifier) flags |= KC_SHIFT;
    if (event.modifiers() & Qt::ControlModifier) flags |= KC_CTRL;
    if (event.modifiers() & Qt::AltModifier) flags |= KC_ALT;
    if (USHORT virtualKey = VirtualKeyOf(event.key())) {
        act([=] { presenting::PressVirtualKey(hwnd, virtualKey, flags); });
        return;
    }
    // With Ctrl held the text is a control character (Ctrl+/ gives 0x1F) or
    // nothing; the character is the key's own: a letter in the case Shift
    // gives it, a digit or sign as it stands.
    int key = event.key();
    USHORT character = event.text().isEmpty() ? 0 : event.text().at(0).unicode();
    if ((flags & KC_CTRL) && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
        character = letter && !(flags & KC_SHIFT) ? static_cast<USHORT>('a' + (key - Qt::Key_A))
                                                  : static_cast<USHORT>(key);
    }
    if (character != 0) act([=] { presenting::PressKey(hwnd, character, flags); });
}

}  // namespace velmora::presenter
