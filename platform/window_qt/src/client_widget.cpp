// A client window: its backing image, and the mouse and keyboard as the
// layer's input (points in the window's own coordinates, origin bottom left).
#include <velmora/win_surface.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "widgets.h"

namespace velmora::presenter {
namespace {

namespace driver = win::driver;

QImage ToImage(const win::Pixels& pixels) {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (LONG y = 0; y < pixels.height; ++y) {
        // The layer keeps the bottom row first.
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(pixels.height - 1 - y));
        // The cast makes the offset a size_t product, so a large image cannot overflow a 32-bit
        // one.
        std::copy_n(pixels.argb.data() + static_cast<size_t>(y) * pixels.width, pixels.width, row);
    }
    return image;
}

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
        default:
            // Relies on both sides numbering the function keys consecutively: F5 is VK_F1 + 4.
            return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? VK_F1 + (key - Qt::Key_F1) : 0;
    }
}

}  // namespace

ClientWidget::ClientWidget(HWND hwnd, const Act& act, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), act_(act) {
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that paintEvent covers the whole widget, so the background is not erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::ShowPixels() {
    image_ = ToImage(win::BackingImage(hwnd_));
    update();
}

void ClientWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Keeps that promise where the image is smaller than the widget or still empty.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, image_);
}

POINTL ClientWidget::LayerPoint(const QPointF& at) const {
    // Flips the vertical axis: in a widget 200 high, Qt's y of 0 becomes 199 and 199 becomes 0.
    return {static_cast<LONG>(at.x()), static_cast<LONG>(height() - 1 - at.y())};
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    POINTL at = LayerPoint(event->position());
    // The action may run later on another thread, so it captures a copy of the handle; naming
    // hwnd_ inside it would capture the widget.
    HWND hwnd = hwnd_;
    if (event->button() == Qt::LeftButton) {
        act_([=] { driver::ClickAt(hwnd, at.x, at.y); });
    } else if (event->button() == Qt::RightButton) {
        act_([=] { driver::ContextMenuAt(hwnd, at.x, at.y); });
    }
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    POINTL at = LayerPoint(event->position());
    HWND hwnd = hwnd_;
    act_([=] { driver::DoubleClickAt(hwnd, at.x, at.y); });
}

void ClientWidget::keyPressEvent(QKeyEvent* event) {
    PressKeyInLayer(act_, hwnd_, *event);
}

void PressKeyInLayer(const Act& act, HWND hwnd, const QKeyEvent& event) {
    USHORT flags = 0;
    if (event.modifiers() & Qt::ShiftModifier) flags |= KC_SHIFT;
    if (event.modifiers() & Qt::ControlModifier) flags |= KC_CTRL;
    if (event.modifiers() & Qt::AltModifier) flags |= KC_ALT;
    // Virtual keys come first, because Qt also supplies text for some of them, such as Tab and
    // Return.
    if (USHORT virtualKey = VirtualKeyOf(event.key())) {
        act([=] { driver::PressVirtualKey(hwnd, virtualKey, flags); });
        return;
    }
    // With Ctrl held Qt gives a control character as text; the key is the letter.
    int key = event.key();
    // Ctrl+C becomes 'c' with KC_CTRL, always in lower case; Shift shows only in the flags. A key
    // without text, such as Shift alone, gives 0 and sends nothing.
    USHORT character = key >= Qt::Key_A && key <= Qt::Key_Z && (flags & KC_CTRL)
                           ? static_cast<USHORT>('a' + (key - Qt::Key_A))
                           : (event.text().isEmpty() ? 0 : event.text().at(0).unicode());
    if (character != 0) act([=] { driver::PressKey(hwnd, character, flags); });
}

}  // namespace velmora::presenter
