#include "keyboard.h"

#include <velmora/win_presenter_contract.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace velmora::presenter {
namespace {

namespace presenting = win::presenting;

// The widget that shows the layer's window `LayerWindowOf` finds.
QWidget* LayerWidgetOf(QWidget* widget) {
    while (widget != nullptr && !widget->property("hwnd").isValid()) {
        widget = widget->parentWidget();
    }
    return widget;
}

NotebookWidget* NotebookOf(QWidget* window) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (auto* notebook = dynamic_cast<NotebookWidget*>(child);
            notebook && notebook->isVisible())
            return notebook;
    }
    return nullptr;
}

HWND FrameOf(HWND hwnd) {
    for (HWND parent = WinQueryWindow(hwnd, QW_PARENT); parent > HWND_OBJECT;
         parent = WinQueryWindow(hwnd, QW_PARENT)) {
        hwnd = parent;
    }
    return hwnd;
}

// The control that has the focus: the layer's when it is in this window
// (Qt shows its moves a moment later), else Qt's own focus widget.
QWidget* FocusedControl(QWidget* focus) {
    HWND layerFocus = WinQueryFocus(HWND_DESKTOP);
    if (layerFocus != 0) {
        QString name = QString("hwnd-%1").arg(layerFocus, 0, 16);
        auto* control = focus->window()->findChild<QWidget*>(name);
        if (control != nullptr && control->isVisible()) return control;
    }
    return focus->property("hwnd").isValid() ? focus : nullptr;
}

USHORT FlagsOf(const QKeyEvent& key) {
    USHORT flags = 0;
    if (key.modifiers() & Qt::ShiftModifier) flags |= KC_SHIFT;
    if (key.modifiers() & Qt::ControlModifier) flags |= KC_CTRL;
    if (key.modifiers() & Qt::AltModifier) flags |= KC_ALT;
    return flags;
}

USHORT ArrowOf(int key) {
    switch (key) {
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        default:
            return 0;
    }
}

}  // namespace

HWND LayerWindowOf(const QWidget* widget) {
    QWidget* shown = LayerWidgetOf(const_cast<QWidget*>(widget));
    return shown != nullptr ? static_cast<HWND>(shown->property("hwnd").toUInt()) : 0;
}

KeyboardRouting::KeyboardRouting(Act act) : act_(std::move(act)) {}

bool KeyboardRouting::Key(QWidget* focus, const QKeyEvent& key) {
    QWidget* shown = LayerWidgetOf(focus);
    if (shown == nullptr || dynamic_cast<FrameWidget*>(focus->window()) == nullptr) return false;
    HWND hwnd = LayerWindowOf(shown);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const USHORT flags = FlagsOf(key);
    // The key starts from the layer's focus when it is shown in the same
    // frame: the user's clicks have moved it there, and keys typed faster
    // than Qt shows the focus's moves must not start again from where Qt
    // shows it. A focus left on a page turned away starts from Qt's.
    auto press = [this, hwnd, flags](USHORT virtualKey) {
        act_([=] {
            HWND layerFocus = WinQueryFocus(HWND_DESKTOP);
            bool usable = layerFocus != 0 && WinIsWindowVisible(layerFocus) &&
                          FrameOf(layerFocus) == FrameOf(hwnd);
            presenting::PressVirtualKey(usable ? layerFocus : hwnd, virtualKey, flags);
        });
    };
    if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        bool forward = key.key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
        auto* notebook = dynamic_cast<NotebookWidget*>(shown);
        if (notebook != nullptr && notebook->FocusNextPart(focus, forward)) return true;
        press(forward ? VK_TAB : VK_BACKTAB);
        return true;
    }
    if (USHORT arrow = ArrowOf(key.key());
        arrow != 0 && modifiers == Qt::NoModifier &&
        qobject_cast<QAbstractButton*>(FocusedControl(focus)) != nullptr) {
        press(arrow);
        return true;
    }
    NotebookWidget* notebook = NotebookOf(focus->window());
    if (notebook == nullptr) return false;
    if ((key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown) &&
        modifiers == Qt::ControlModifier) {
        notebook->TurnBy(key.key() == Qt::Key_PageUp ? -1 : 1);
        notebook->FocusTabs();
        return true;
    }
    const bool letter = (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) ||
                        (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9);
    if (!letter || modifiers != Qt::AltModifier ||
        !notebook->TurnByMnemonic(QChar(static_cast<char16_t>(key.key())))) {
        return false;
    }
    notebook->FocusTabs();
    return true;
}

bool KeyboardRouting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        return Key(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* widget = static_cast<QWidget*>(watched);
        // Not Tab: Qt's own Tab moves happen only when a hidden widget loses
        // the focus, and the layer places the focus itself then.
        bool byUser = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        HWND hwnd = LayerWindowOf(widget);
        if (byUser && hwnd != 0 && dynamic_cast<FrameWidget*>(widget->window()) != nullptr) {
            act_([hwnd] {
                if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::presenter
