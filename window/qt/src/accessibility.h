// What the desktop's accessibility interface (AT-SPI through Qt) learns of
// the layer's controls beyond Qt's own: radio buttons as radio buttons
// (the layer keeps their groups, so Qt's see no exclusive group), and
// fields named by the static text before them.
#pragma once

#include <map>

#include "layer_snapshot.h"

class QWidget;

namespace velmora::presenter {

// Once, before the first widget is shown.
void InstallAccessibility();

// A combo box, spin button or entry field right after a static text (in
// template order) is that text's buddy: named by it, and reached by its
// mnemonic as on the host.
void NameFieldsByTheirLabels(const LayerSnapshot& snapshot,
                             const std::map<HWND, QWidget*>& widgets);

}  // namespace velmora::presenter
