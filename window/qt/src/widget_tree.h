// The widgets of the layer's windows, kept in step with each snapshot on
// the GUI thread: created, placed (the layer's bottom-left coordinates
// flipped), shown and destroyed as the windows are.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <map>
#include <string>

#include "widgets.h"

namespace velmora::presenter {

class WidgetTree : public QObject {
  public:
    explicit WidgetTree(Act act);
    ~WidgetTree() override;

    void Apply(const LayerSnapshot& snapshot);

    // The widget showing a window (null if none does).
    QWidget* WidgetOf(HWND hwnd) const;

    // The visible windows drawn as a desktop picture, frames in z-order.
    QImage DesktopPicture(QSize desktop) const;
    bool HasVisibleFrames() const;

  private:
    struct Entry {
        WindowView view;
        std::string fingerprint;
        QPointer<QWidget> widget;
    };
    enum class Made { kCreated, kKept, kNoParentYet };

    void NoteInsets(const LayerSnapshot& snapshot);
    void DropWindowsGone(const LayerSnapshot& snapshot);
    Made MakeWidget(Entry& entry, const WindowView& view);
    bool ShowView(QWidget* widget, const WindowView& view, const LayerSnapshot& snapshot,
                  bool pixelsChanged);
    void ShowFrame(QWidget* widget, const WindowView& view, const LayerSnapshot& snapshot);
    bool ShowMenu(QWidget* widget, const WindowView& view, const LayerSnapshot& snapshot);
    QWidget* Create(const WindowView& view, QWidget* parent);
    void Place(Entry& entry, const LayerSnapshot& snapshot);
    // Top-level frames stacked and activated as the layer has them.
    void KeepStacking(const LayerSnapshot& snapshot);

    // Where a frame's content starts: its border, and its top inset
    // (border and title bar).
    std::pair<LONG, LONG> InsetOf(HWND frame) const;

    Act act_;
    std::map<HWND, Entry> entries_;
    std::map<HWND, std::pair<LONG, LONG>> insets_;
    std::vector<HWND> stacking_;  // frames bottom first, as last raised
    HWND active_ = 0;             // the layer's active frame, as last activated
    HWND focus_ = 0;              // the layer's focus window, as last given Qt's focus
};

}  // namespace velmora::presenter
