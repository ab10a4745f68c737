// The keys whose meaning the layer keeps, taken before Qt's widgets see
// them: Tab and Shift+Tab go from tab stop to tab stop as the layer's
// dialogs order them (one stop per group of radio buttons), the arrows on
// a button move within its group; in a frame with a notebook, Ctrl+PgUp
// and Ctrl+PgDn turn its pages and a tab's mnemonic that no control of the
// shown page took turns to that tab. A focus the user moves in Qt (a click,
// Tab) becomes the layer's, so the next key starts where the user sees it.
#pragma once

#include <QObject>

#include "widgets.h"

namespace velmora::presenter {

class KeyboardRouting : public QObject {
  public:
    explicit KeyboardRouting(Act act);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Key(QWidget* focus, const QKeyEvent& key);
    Act act_;
};

// The layer's window a widget shows (its own, or that of the nearest
// ancestor that shows one); 0 for Qt's own windows.
HWND LayerWindowOf(const QWidget* widget);

}  // namespace velmora::presenter
