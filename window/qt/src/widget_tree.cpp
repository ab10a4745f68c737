#include "widget_tree.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "accessibility.h"

namespace velmora::presenter {
namespace {

namespace presenting = win::presenting;

bool IsTopLevel(const WindowView& view) {
    return view.parent == HWND_DESKTOP || view.parent == HWND_OBJECT;
}

// A menu that is not a frame's menu bar opens on its own, at a desktop point.
bool IsPopupMenu(const WindowView& view) {
    return view.kind == WindowKind::kMenu && view.id != FID_MENU;
}

// Widgets without a Qt parent: the tree deletes them itself.
bool IsWindowOfItsOwn(const WindowView& view) {
    return IsTopLevel(view) || IsPopupMenu(view);
}

}  // namespace

WidgetTree::WidgetTree(Act act) : act_(std::move(act)) {}

WidgetTree::~WidgetTree() {
    for (auto& [hwnd, entry] : entries_) {
        if (IsWindowOfItsOwn(entry.view) && entry.widget) delete entry.widget.data();
    }
}

QWidget* WidgetTree::WidgetOf(HWND hwnd) const {
    auto found = entries_.find(hwnd);
    return found == entries_.end() ? nullptr : found->second.widget.data();
}

std::pair<LONG, LONG> WidgetTree::InsetOf(HWND frame) const {
    auto found = insets_.find(frame);
    return found == insets_.end() ? std::pair<LONG, LONG>{0, 0} : found->second;
}

QWidget* WidgetTree::Create(const WindowView& view, QWidget* parent) {
    HWND hwnd = view.hwnd;
    switch (view.kind) {
        case WindowKind::kFrame:
            if (IsTopLevel(view)) return new FrameWidget(hwnd, act_);
            return new QWidget(parent);
        case WindowKind::kTitleBar:
            return nullptr;  // the title goes to the window's own title
        case WindowKind::kClient:
            return new ClientWidget(hwnd, act_, parent);
        case WindowKind::kNotebook:
            return new NotebookWidget(hwnd, act_, parent);
        case WindowKind::kMenu:
            if (IsPopupMenu(view)) return new QMenu();
            return new QMenuBar(parent);
        default:
            return CreateControl(view, parent, act_);
    }
}

void WidgetTree::Place(Entry& entry, const LayerSnapshot& snapshot) {
    const WindowView& view = entry.view;
    QWidget* widget = entry.widget;
    if (IsPopupMenu(view)) return;
    if (IsTopLevel(view)) {
        if (auto* frame = dynamic_cast<FrameWidget*>(widget)) {
            frame->SetLayerFrame(view, snapshot.desktopHeight);
        }
        return;
    }
    auto parent = entries_.find(view.parent);
    if (parent == entries_.end()) return;
    const WindowView& owner = parent->second.view;
    auto [left, top] = InsetOf(view.parent);
    // Qt's origin is the top left of the parent's content.
    QRect shown(view.x - left, owner.cy - top - (view.y + view.cy), std::max<LONG>(view.cx, 0),
                std::max<LONG>(view.cy, 0));
    if (view.kind == WindowKind::kComboBox) {
        // A drop-down list's rectangle holds its list: the box is at the top.
        shown.setHeight(std::min(shown.height(), widget->sizeHint().height()));
    }
    widget->setGeometry(shown);
}

// A top-level frame's content starts inside its insets: the desktop's
// decoration, or the layer's own border and title bar.
void WidgetTree::NoteInsets(const LayerSnapshot& snapshot) {
    insets_.clear();
    for (const auto& view : snapshot.windows) {
        if (view.kind == WindowKind::kFrame && IsTopLevel(view)) {
            insets_[view.hwnd] = {view.insets.xLeft, view.insets.yTop};
        }
    }
}

// Widgets of windows that are gone, or became windows of another kind.
void WidgetTree::DropWindowsGone(const LayerSnapshot& snapshot) {
    std::map<HWND, const WindowView*> present;
    for (const auto& view : snapshot.windows) present[view.hwnd] = &view;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (present.count(it->first) == 0 || present[it->first]->kind != it->second.view.kind) {
            if (it->second.widget) it->second.widget->deleteLater();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The entry's widget made, or moved to a new parent (WinSetParent).
WidgetTree::Made WidgetTree::MakeWidget(Entry& entry, const WindowView& view) {
    if (!entry.widget && entry.fingerprint.empty()) {
        auto parent = entries_.find(view.parent);
        QWidget* parentWidget = parent == entries_.end() ? nullptr : parent->second.widget.data();
        if (!IsWindowOfItsOwn(view) && parentWidget == nullptr) return Made::kNoParentYet;
        entry.widget = Create(view, parentWidget);
        if (entry.widget) {
            entry.widget->setObjectName(QString("hwnd-%1").arg(view.hwnd, 0, 16));
            entry.widget->setProperty("layerId", static_cast<uint>(view.id));
            entry.widget->setProperty("hwnd", static_cast<uint>(view.hwnd));
            // Its list may lie over later siblings (a group box below it).
            if (view.kind == WindowKind::kComboBox) entry.widget->raise();
        }
        return Made::kCreated;
    }
    if (entry.widget && entry.view.parent != view.parent && !IsWindowOfItsOwn(view)) {
        auto parent = entries_.find(view.parent);
        if (parent != entries_.end() && parent->second.widget) {
            entry.widget->setParent(parent->second.widget);
        }
    }
    return Made::kKept;
}

void WidgetTree::ShowFrame(QWidget* widget, const WindowView& view, const LayerSnapshot& snapshot) {
    if (!IsTopLevel(view)) return;
    auto* frame = static_cast<FrameWidget*>(widget);
    frame->StandOver(WidgetOf(view.ownerFrame));
    frame->SetIcon(view.icon);
    std::string title = view.text;
    for (const auto& other : snapshot.windows) {
        if (other.parent == view.hwnd && other.kind == WindowKind::kTitleBar) title = other.text;
    }
    widget->setWindowTitle(QString::fromStdString(title));
}

// A menu bar's or pop-up menu's items; a pop-up is also shown or hidden
// here, so the answer is true when its visibility is settled.
bool WidgetTree::ShowMenu(QWidget* widget, const WindowView& view, const LayerSnapshot& snapshot) {
    HWND menu = view.hwnd, frame = view.parent;
    bool popup = IsPopupMenu(view);
    FillMenu(widget, view.menu, [this, menu, frame, popup](ULONG id) {
        act_([=] {
            popup ? presenting::ChoosePopupItem(menu, id) : presenting::ChooseMenuItem(frame, id);
        });
    });
    if (!popup) return false;
    auto* popupMenu = static_cast<QMenu*>(widget);
    QPoint at(view.menu.popupPosition.x, snapshot.desktopHeight - view.menu.popupPosition.y);
    if (view.menu.poppedUp) {
        popupMenu->popup(at);
    } else {
        popupMenu->hide();
    }
    return true;
}

// What a changed window shows, by its kind; true when the widget has set
// its own visibility.
bool WidgetTree::ShowView(QWidget* widget, const WindowView& view, const LayerSnapshot& snapshot,
                          bool pixelsChanged) {
    widget->setEnabled(view.enabled);
    switch (view.kind) {
        case WindowKind::kFrame:
            ShowFrame(widget, view, snapshot);
            return false;
        case WindowKind::kClient:
            if (pixelsChanged) static_cast<ClientWidget*>(widget)->ShowPixels();
            return false;
        case WindowKind::kNotebook:
            static_cast<NotebookWidget*>(widget)->Show(view);
            return false;
        case WindowKind::kMenu:
            return ShowMenu(widget, view, snapshot);
        default:
            ShowControl(widget, view);
            return false;
    }
}

void WidgetTree::Apply(const LayerSnapshot& snapshot) {
    NoteInsets(snapshot);
    DropWindowsGone(snapshot);
    for (const auto& view : snapshot.windows) {
        auto& entry = entries_[view.hwnd];
        const Made made = MakeWidget(entry, view);
        if (made == Made::kNoParentYet) {
            entry.fingerprint = "no parent widget";
            entry.view = view;
            continue;
        }
        const bool created = made == Made::kCreated;
        std::string fingerprint = Fingerprint(view);
        bool changed = created || fingerprint != entry.fingerprint;
        bool pixelsChanged = created || view.generation != entry.view.generation;
        entry.view = view;
        entry.fingerprint = std::move(fingerprint);
        QWidget* widget = entry.widget;
        if (widget == nullptr) continue;
        if (changed && view.kind == WindowKind::kFrame && IsTopLevel(view)) {
            // Before it is placed: new flags make a new native window.
            static_cast<FrameWidget*>(widget)->SetFrameFlags(view.frameFlags, view.ownerFrame != 0);
        }
        Place(entry, snapshot);  // also when only the parent changed size
        if (!changed || ShowView(widget, view, snapshot, pixelsChanged)) continue;
        // A frame is first mapped where it stands, with its size.
        auto* frame =
            view.kind == WindowKind::kFrame ? dynamic_cast<FrameWidget*>(widget) : nullptr;
        widget->setVisible(view.visible && (frame == nullptr || frame->Placeable(view)));
    }
    KeepStacking(snapshot);
    std::map<HWND, QWidget*> widgets;
    for (auto& [hwnd, entry] : entries_) widgets[hwnd] = entry.widget.data();
    NameFieldsByTheirLabels(snapshot, widgets);
}

void WidgetTree::KeepStacking(const LayerSnapshot& snapshot) {
    std::vector<const WindowView*> frames;
    for (const auto& view : snapshot.windows) {
        if (IsTopLevel(view) && view.visible) frames.push_back(&view);
    }
    // The desktop's children come topmost first.
    std::sort(frames.begin(), frames.end(),
              [](const WindowView* a, const WindowView* b) { return a->order > b->order; });
    std::vector<HWND> stacking;
    stacking.reserve(frames.size());
    for (const WindowView* view : frames) stacking.push_back(view->hwnd);
    if (stacking != stacking_) {
        for (HWND hwnd : stacking) {
            if (QWidget* widget = WidgetOf(hwnd)) widget->raise();
        }
        stacking_ = std::move(stacking);
        // A message box or file dialog stays over the frame it stands over.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowHandle() &&
                window->windowHandle()->transientParent()) {
                window->raise();
            }
        }
    }
    if (snapshot.active != active_) {
        active_ = snapshot.active;
        QWidget* widget = active_ != 0 ? WidgetOf(active_) : nullptr;
        if (widget != nullptr && widget->isVisible()) widget->activateWindow();
    }
    // Qt's focus follows the layer's (so the accessibility interface reports
    // the control that has it); only on a change, so a user's move in Qt
    // stands until the layer decides otherwise.
    if (snapshot.focus != focus_) {
        QWidget* widget = snapshot.focus != 0 ? WidgetOf(snapshot.focus) : nullptr;
        if (widget != nullptr && widget->isVisible()) {
            focus_ = snapshot.focus;
            widget->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool WidgetTree::HasVisibleFrames() const {
    for (const auto& [hwnd, entry] : entries_) {
        if (entry.view.kind == WindowKind::kFrame && IsTopLevel(entry.view) && entry.widget &&
            entry.widget->isVisible()) {
            return true;
        }
    }
    return false;
}

QImage WidgetTree::DesktopPicture(QSize desktop) const {
    QImage picture(desktop, QImage::Format_RGB32);
    picture.fill(QColor(0x3A, 0x6E, 0xA5));
    std::vector<const Entry*> frames;
    for (const auto& [hwnd, entry] : entries_) {
        if (IsWindowOfItsOwn(entry.view) && entry.widget && entry.widget->isVisible()) {
            frames.push_back(&entry);
        }
    }
    // Bottom first: the desktop's children come topmost first.
    std::sort(frames.begin(), frames.end(), [](const Entry* a, const Entry* b) {
        if (IsPopupMenu(a->view) != IsPopupMenu(b->view)) return IsPopupMenu(b->view);
        return a->view.order > b->view.order;
    });
    QPainter painter(&picture);
    for (const Entry* entry : frames) {
        if (auto* frame = dynamic_cast<FrameWidget*>(entry->widget.data())) {
            QRect outer = frame->LayerRect();
            painter.fillRect(outer, QColor(0xC0, 0xC0, 0xC0));
            painter.setPen(Qt::black);
            painter.drawRect(outer.adjusted(0, 0, -1, -1));
            int border = frame->Border();
            QRect title(outer.x() + border, outer.y() + border, outer.width() - 2 * border,
                        frame->TitleHeight() - border);
            if (title.height() > 0) {
                painter.fillRect(title, QColor(0x00, 0x00, 0x80));
                painter.setPen(Qt::white);
                painter.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                 frame->windowTitle());
            }
            painter.drawPixmap(outer.x() + border, outer.y() + frame->TitleHeight() + border,
                               frame->grab());
        } else if (auto* menu = qobject_cast<QMenu*>(entry->widget.data())) {
            painter.drawPixmap(menu->pos(), menu->grab());
        }
    }
    return picture;
}

}  // namespace velmora::presenter
