// Controls as native widgets. A click does not change the widget itself:
// the layer decides, and the next snapshot shows what it decided.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <type_traits>
#include <vector>

#include "widgets.h"

namespace velmora::presenter {
namespace {

namespace presenting = win::presenting;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A spin button of numbers, or of the texts of its array.
class SpinWidget : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;
    std::vector<QString> array;

  protected:
    QString textFromValue(int value) const override {
        if (array.empty()) return QSpinBox::textFromValue(value);
        return value >= 0 && size_t(value) < array.size() ? array[value] : QString();
    }
};

// A group box as the host draws it: the title on the frame's top line, so
// that the line lies half a text height below the box's top edge and
// controls close to the top stay clear of both. The line leaves a gap for
// the title, which stands on whatever lies behind the box (a page's own
// white), not on a patch of its own.
class GroupBoxWidget : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        QFontMetrics metrics = fontMetrics();
        int line = metrics.height() / 2;
        int right = width() - 1, bottom = height() - 1;
        const QString shown = ShownText(title());
        QRect text(8, 0, shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown) + 6,
                   metrics.height());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawPolyline(
            QPolygon({QPoint(text.left(), line), QPoint(0, line), QPoint(0, bottom),
                      QPoint(right, bottom), QPoint(right, line), QPoint(text.right() + 1, line)}));
        if (shown.isEmpty()) return;
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(text, Qt::AlignCenter, shown);
    }
};

// A check box or radio button whose state only the layer changes: a click
// (by the mouse, a mnemonic, the space bar) leaves it as it is, and the
// snapshot that follows shows what the layer decided.
template <typename Button>
class LayerButton : public Button {
  public:
    using Button::Button;

  protected:
    void nextCheckState() override {}
};

// A push button tells of its clicks; a check box or radio button of its
// clicks and of a change of state made from outside (an assistive tool's
// toggle). Each is the layer's click.
template <typename Button>
Button* MakeButton(const WindowView& view, QWidget* parent, const Act& act) {
    Button* button = nullptr;
    if constexpr (std::is_same_v<Button, QPushButton>) {
        button = new Button(parent);
    } else {
        button = new LayerButton<Button>(parent);
    }
    HWND hwnd = view.hwnd;
    auto click = [=] { act([=] { presenting::Click(hwnd); }); };
    QObject::connect(button, &QAbstractButton::clicked, button, click);
    if (view.kind != WindowKind::kPushButton) {
        QObject::connect(button, &QAbstractButton::toggled, button, click);
    }
    return button;
}

}  // namespace

QString MnemonicText(const std::string& text) {
    QString shown = Utf8(text);
    shown.replace('&', "&&");
    shown.replace('~', '&');
    return shown;
}

QString ShownText(QString qtText) {
    return qtText.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

QWidget* CreateControl(const WindowView& view, QWidget* parent, const Act& act) {
    HWND hwnd = view.hwnd;
    switch (view.kind) {
        case WindowKind::kStatic:
            return new QLabel(parent);
        case WindowKind::kGroupBox:
            return new GroupBoxWidget(parent);
        case WindowKind::kPushButton:
            return MakeButton<QPushButton>(view, parent, act);
        case WindowKind::kCheckBox:
            return MakeButton<QCheckBox>(view, parent, act);
        case WindowKind::kRadioButton: {
            auto* radio = MakeButton<QRadioButton>(view, parent, act);
            radio->setAutoExclusive(false);  // the layer keeps the groups
            return radio;
        }
        case WindowKind::kEntryField: {
            auto* edit = new QLineEdit(parent);
            // Every change of the text, typed or set by an assistive tool.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [=](const QString& text) {
                std::string typed = text.toStdString();
                act([=] { presenting::Type(hwnd, typed); });
            });
            return edit;
        }
        case WindowKind::kComboBox: {
            auto* combo = new QComboBox(parent);
            auto choose = [=](int index) {
                act([=] { presenting::ChooseComboEntry(hwnd, index); });
            };
            // Whoever chose it: the open list, the arrow keys, an assistive tool.
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo, choose);
            // Assistive technology chooses by selecting an entry of the closed
            // list; with the list open, selection only follows the pointer.
            QObject::connect(combo->view()->selectionModel(),
                             &QItemSelectionModel::selectionChanged, combo,
                             [=](const QItemSelection& selected) {
                                 if (combo->view()->isVisible() || selected.isEmpty()) return;
                                 int row = selected.indexes().first().row();
                                 if (row != combo->currentIndex()) choose(row);
                             });
            return combo;
        }
        case WindowKind::kSpinButton: {
            auto* spin = new SpinWidget(parent);
            QObject::connect(spin, &QSpinBox::valueChanged, spin, [=](int value) {
                act([=] { presenting::SetSpinValue(hwnd, value); });
            });
            return spin;
        }
        case WindowKind::kScrollBar: {
            auto* bar =
                new QScrollBar((view.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
            QObject::connect(bar, &QScrollBar::actionTriggered, bar, [=](int action) {
                USHORT command = 0;
                switch (action) {
                    case QAbstractSlider::SliderSingleStepAdd:
                        command = SB_LINEDOWN;
                        break;
                    case QAbstractSlider::SliderSingleStepSub:
                        command = SB_LINEUP;
                        break;
                    case QAbstractSlider::SliderPageStepAdd:
                        command = SB_PAGEDOWN;
                        break;
                    case QAbstractSlider::SliderPageStepSub:
                        command = SB_PAGEUP;
                        break;
                    case QAbstractSlider::SliderMove:
                        command = SB_SLIDERTRACK;
                        break;
                    default:
                        return;
                }
                auto position = static_cast<SHORT>(bar->sliderPosition());
                act([=] { presenting::Scroll(hwnd, command, position); });
            });
            return bar;
        }
        default:
            return nullptr;
    }
}

void ShowControl(QWidget* widget, const WindowView& view) {
    QSignalBlocker quiet(widget);
    switch (view.kind) {
        case WindowKind::kStatic: {
            auto* label = static_cast<QLabel*>(widget);
            QString text = Utf8(view.text);
            label->setText(text.remove('~'));
            // A static text takes the drawing flags of WinDrawText.
            Qt::Alignment across = (view.style & DT_CENTER)  ? Qt::AlignHCenter
                                   : (view.style & DT_RIGHT) ? Qt::AlignRight
                                                             : Qt::AlignLeft;
            Qt::Alignment down = (view.style & DT_VCENTER)  ? Qt::AlignVCenter
                                 : (view.style & DT_BOTTOM) ? Qt::AlignBottom
                                                            : Qt::AlignTop;
            label->setAlignment(across | down);
            break;
        }
        case WindowKind::kGroupBox:
            static_cast<QGroupBox*>(widget)->setTitle(MnemonicText(view.text));
            break;
        case WindowKind::kPushButton: {
            auto* button = static_cast<QPushButton*>(widget);
            button->setText(MnemonicText(view.text));
            button->setDefault((view.style & BS_DEFAULT) != 0);
            break;
        }
        case WindowKind::kCheckBox:
        case WindowKind::kRadioButton: {
            auto* button = static_cast<QAbstractButton*>(widget);
            button->setText(MnemonicText(view.text));
            button->setChecked(view.check != 0);
            break;
        }
        case WindowKind::kEntryField: {
            auto* edit = static_cast<QLineEdit*>(widget);
            QString text = Utf8(view.text);
            if (edit->text() != text) edit->setText(text);
            edit->setReadOnly((view.style & ES_READONLY) != 0);
            break;
        }
        case WindowKind::kComboBox: {
            auto* combo = static_cast<QComboBox*>(widget);
            QStringList entries;
            for (const auto& entry : view.combo.entries) entries << Utf8(entry);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
            if (shown != entries) {
                combo->clear();
                combo->addItems(entries);
            }
            combo->setCurrentIndex(view.combo.selection);
            break;
        }
        case WindowKind::kSpinButton: {
            auto* spin = static_cast<SpinWidget*>(widget);
            spin->array.clear();
            for (const auto& entry : view.spin.array) spin->array.push_back(Utf8(entry));
            if (spin->array.empty()) {
                spin->setRange(view.spin.lower, view.spin.upper);
            } else {
                spin->setRange(0, static_cast<int>(spin->array.size()) - 1);
            }
            spin->setValue(view.spin.value);
            spin->setReadOnly((view.style & SPBS_READONLY) != 0);
            spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            break;
        }
        case WindowKind::kScrollBar: {
            auto* bar = static_cast<QScrollBar*>(widget);
            bar->setRange(view.scroll.first, view.scroll.last);
            bar->setPageStep(std::max<int>(view.scroll.visible, 1));
            bar->setValue(view.scroll.position);
            break;
        }
        default:
            break;
    }
}

void FillMenu(QWidget* menu, const presenting::MenuState& state,
              const std::function<void(ULONG)>& chosen) {
    auto* bar = qobject_cast<QMenuBar*>(menu);
    auto* popup = qobject_cast<QMenu*>(menu);
    if (bar) bar->clear();
    if (popup) popup->clear();
    std::vector<QMenu*> open;  // the submenu of each level
    for (const auto& item : state.items) {
        open.resize(item.level);
        QMenu* into = item.level == 0 ? popup : open.back();
        if (into == nullptr && bar == nullptr) continue;  // a level without its submenu
        QString text = MnemonicText(item.text);
        if (item.style & MIS_SEPARATOR) {
            if (into) into->addSeparator();
            if (!into && bar) bar->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (item.style & MIS_SUBMENU) {
            QMenu* submenu = into ? into->addMenu(text) : bar->addMenu(text);
            action = submenu->menuAction();
            open.push_back(submenu);
        } else {
            action = into ? into->addAction(text) : bar->addAction(text);
            ULONG id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [=] { chosen(id); });
        }
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

}  // namespace velmora::presenter
