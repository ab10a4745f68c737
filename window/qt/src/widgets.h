// The native widgets that show the layer's windows. Each keeps nothing of
// its own: it shows a WindowView and reports the user's input through
// `Act`, which runs on the link thread.
#pragma once

#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "layer_snapshot.h"

class QKeyEvent;
class QLabel;
class QTabBar;
class QToolButton;

namespace velmora::presenter {

using Act = std::function<void(std::function<void()>)>;

// Mnemonics are marked with "~" in the layer's texts, with "&" in Qt's.
QString MnemonicText(const std::string& text);
// A Qt text as shown, its mnemonic marks taken out ("&&" is one "&").
QString ShownText(QString qtText);

// Creates the widget of a control (not of frames, clients or menus).
QWidget* CreateControl(const WindowView& view, QWidget* parent, const Act& act);
void ShowControl(QWidget* widget, const WindowView& view);

// Fills a menu bar or pop-up menu from the layer's items; `chosen` gets the
// id of the item the user picks.
void FillMenu(QWidget* menu, const win::presenting::MenuState& state,
              const std::function<void(ULONG)>& chosen);

// A key as the layer's WM_CHAR to the window (accelerators included).
void PressKeyInLayer(const Act& act, HWND hwnd, const QKeyEvent& event);

// A client window: shows its backing image and turns mouse and keys into
// the layer's input.
class ClientWidget : public QWidget {
  public:
    ClientWidget(HWND hwnd, const Act& act, QWidget* parent);
    void ShowPixels();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel scrolls the frame's vertical scroll bar a line a notch.
    void wheelEvent(QWheelEvent* event) override;

  private:
    POINTL LayerPoint(const QPointF& at) const;
    void Button(ULONG message, const QPointF& at);
    HWND hwnd_;
    Act act_;
    bool releaseEndsDoubleClick_ = false;  // that release makes no click
    int wheelTurned_ = 0;                  // less than a notch, kept for the next turn
};

// The window flags of a frame's creation flags: title bar, system menu with
// close, minimise and maximise buttons, each only when its flag is set, and
// neither button on a dialog.
Qt::WindowFlags WindowFlagsOf(ULONG flags, bool dialog);

// A top-level frame: its content (inside the decoration the desktop draws,
// or the layer's own border and title bar where nobody measured one);
// closing, moving and resizing it by hand reach the layer.
class FrameWidget : public QWidget {
  public:
    FrameWidget(HWND hwnd, const Act& act);
    // Places the window so that with its decoration it stands where the
    // layer's frame is. Before it is first shown, a frame whose title bar
    // would be off every screen is centred on the primary screen instead,
    // and the layer hears where it stands.
    void SetLayerFrame(const WindowView& frame, LONG desktopHeight);
    // The frame creation flags as the desktop's decorations: title bar,
    // system menu with close, minimise and maximise buttons, each only when
    // its flag is set; without a size border the user cannot resize the
    // window; without a task-list entry it stays out of the task bar; a
    // frame with an owner is a dialog. Before the first map, once the frame
    // has a place and size, the window manager is asked for the
    // decoration's widths, and the layer lays the frame out with them.
    void SetFrameFlags(ULONG flags, bool dialog);
    // Whether the window may be mapped now: the frame has a size, and the
    // layer lays it out with the decoration measured for it, so that its
    // place and size reach the window system before it is first mapped.
    bool Placeable(const WindowView& frame) const;
    // Keeps the window over its owner's (a dialog's) while both are shown.
    void StandOver(QWidget* owner);
    // The frame's icon resource, in all its sizes, as the window's icon.
    void SetIcon(const win::presenting::FrameIconId& icon);
    QRect LayerRect() const { return layerRect_; }  // the whole frame, top-left origin
    LONG TitleHeight() const { return insets_.top() - insets_.left(); }
    LONG Border() const { return insets_.left(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // keys no control took
    void showEvent(QShowEvent* event) override;
    // A press anywhere in the frame's window brings it to the top in the
    // layer too, as the desktop does on screen.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    // The frame's rectangle (top-left origin) as the layer's x and y.
    void MoveLayerFrame(const QRect& outer);
    // Asks the window manager for the decoration's widths, and has the
    // layer lay the frame out with them.
    void MeasureDecoration();
    void TellDecoration();
    // Where the window has come to rest, to the layer.
    void ReportPlace();
    HWND hwnd_;
    Act act_;
    QMargins insets_;                     // the content inside the layer's frame
    std::optional<QMargins> decoration_;  // as the window manager measured it
    bool measured_ = false;               // for the present native window
    QTimer reportPlace_;
    LONG desktopHeight_ = 0;
    QRect layerRect_;
    QRect placed_;  // the content geometry last set from the layer
    bool placing_ = false;
    bool resizable_ = true;
    std::optional<ULONG> frameFlags_;                // as last shown
    std::optional<std::pair<HMODULE, ULONG>> icon_;  // as last shown
    bool outOfTaskBar_ = false;                      // without FCF_TASKLIST, once per native window
};

// A notebook drawn where the layer's layout puts its parts: major tabs of
// the size the program set with horizontal text, minor tabs or page-turn
// buttons, the status line; the pages are the layer's own windows placed
// inside it.
class NotebookTabs;

class NotebookWidget : public QWidget {
  public:
    NotebookWidget(HWND hwnd, const Act& act, QWidget* parent);
    void Show(const WindowView& view);
    // Alt+letter that no control of the window took: the tab it marks.
    bool TurnByMnemonic(QChar letter);
    void TurnBy(int step);  // to the page before (-1) or after (1) the top one
    // The keyboard on the tabs (after a page turned by a key), the layer's
    // focus on the notebook.
    void FocusTabs();
    // Tab among the tabs and the page-turn buttons; false past either end,
    // where the layer takes the focus into the page.
    bool FocusNextPart(QWidget* from, bool forward);

  private:
    void Turn(ULONG page);
    QRect Placed(const RECTL& rect) const;  // the layer's rectangle in Qt's terms

    HWND hwnd_;
    Act act_;
    NotebookTabs* majorTabs_;
    NotebookTabs* minorTabs_;
    QLabel* status_;
    QToolButton* previous_;
    QToolButton* next_;
    win::presenting::NotebookState state_;
    LONG height_ = 0;
};

}  // namespace velmora::presenter
