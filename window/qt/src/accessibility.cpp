/*
 * Gives assistive tools a radio button they can read and press, and ties input fields to the
 * labels before them. The factory wraps radio buttons that carry a layerId property; a press goes
 * through the widget's own click, so it reaches the layer as a mouse click would. Labels are
 * paired separately, from a snapshot and the widgets made for it.
 */
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "widgets.h"

namespace velmora::presenter {
namespace {

class RadioButtonAccessible : public QAccessibleWidget {
  public:
    explicit RadioButtonAccessible(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        // The button's text holds Qt's mnemonic marks: "&Cut && paste" is read out as "Cut &
        // paste".
        return ShownText(Button()->text());
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && Button()->isEnabled()) {
            // The click emits the signal that tells the layer; the checked state reported here
            // changes once a later snapshot is shown.
            Button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    QRadioButton* Button() const { return static_cast<QRadioButton*>(widget()); }
};

// Only the layer's radio buttons (they carry its id): Qt's own stay Qt's.
QAccessibleInterface* LayerControls(const QString& /*className*/, QObject* object) {
    auto* radio = qobject_cast<QRadioButton*>(object);
    // A null answer leaves the object to Qt's other factories and its built-in interfaces.
    if (radio == nullptr || !radio->property("layerId").isValid()) return nullptr;
    return new RadioButtonAccessible(radio);
}

bool IsField(WindowKind kind) {
    return kind == WindowKind::kComboBox || kind == WindowKind::kSpinButton ||
           kind == WindowKind::kEntryField;
}

}  // namespace

void InstallAccessibility() {
    QAccessible::installFactory(LayerControls);
}

void NameFieldsByTheirLabels(const LayerSnapshot& snapshot,
                             const std::map<HWND, QWidget*>& widgets) {
    // Siblings in template order: their order among the parent's children.
    std::map<HWND, std::vector<const WindowView*>> children;
    for (const auto& view : snapshot.windows) children[view.parent].push_back(&view);
    auto widgetOf = [&](HWND hwnd) -> QWidget* {
        auto found = widgets.find(hwnd);
        return found == widgets.end() ? nullptr : found->second;
    };
    for (auto& [parent, siblings] : children) {
        // Snapshot order need not be sibling order, and the pairing below looks only at direct
        // neighbours.
        std::sort(siblings.begin(), siblings.end(),
                  [](const WindowView* a, const WindowView* b) { return a->order < b->order; });
        for (size_t i = 1; i < siblings.size(); ++i) {
            const WindowView& before = *siblings[i - 1];
            // With static, entry field, spin button in a row, only the entry field is named.
            if (before.kind != WindowKind::kStatic || !IsField(siblings[i]->kind)) continue;
            auto* label = qobject_cast<QLabel*>(widgetOf(before.hwnd));
            QWidget* field = widgetOf(siblings[i]->hwnd);
            if (label == nullptr || field == nullptr) continue;
            // ShowControl sets the label without its mnemonic, so this must run after it: "~Name"
            // becomes "&Name" here, and the field's accessible name "Name".
            label->setText(MnemonicText(before.text));
            label->setBuddy(field);
            field->setAccessibleName(QString::fromStdString(before.text).remove('~'));
        }
    }
}

}  // namespace velmora::presenter
