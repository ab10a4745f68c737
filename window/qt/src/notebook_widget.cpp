// A notebook: tab bars, status line and page-turn buttons where the layer's
// layout puts them.
#include <QKeySequence>
#include <QLabel>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

#include "widgets.h"

namespace velmora::presenter {

namespace presenting = win::presenting;

// Tabs of one fixed size whose text stays horizontal on every side of the
// page, so that tabs on the right read as those on top do.
class NotebookTabs : public QTabBar {
  public:
    explicit NotebookTabs(QWidget* parent) : QTabBar(parent) {
        setExpanding(false);
        setDrawBase(false);
        setUsesScrollButtons(true);
    }
    void SetLook(QSize tab, Qt::Alignment text) {
        tab_ = tab;
        text_ = text;
    }
    std::vector<ULONG> pages;     // the page of each tab
    std::vector<QString> marked;  // the text of each tab with its mnemonic marked

  protected:
    // Tabs in a row narrower than all of them at their set size share the
    // row, each keeping room for its whole text; only then does it scroll.
    QSize tabSizeHint(int index) const override {
        QSize size = tab_;
        const bool inARow = shape() == RoundedNorth || shape() == RoundedSouth;
        if (inARow && count() * size.width() > width()) {
            const int whole =
                fontMetrics().horizontalAdvance(ShownText(tabText(index))) + 2 * kTextMargin;
            size.setWidth(std::min(size.width(), std::max(width() / count(), whole)));
        }
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            QRect text = tabRect(i).adjusted(kTextMargin, 2, -kTextMargin, -2);
            painter.drawText(text, int(text_ | Qt::AlignVCenter) | Qt::TextShowMnemonic,
                             size_t(i) < marked.size() ? marked[i] : tabText(i));
        }
    }

  private:
    static constexpr int kTextMargin = 6;
    QSize tab_{80, 30};
    Qt::Alignment text_ = Qt::AlignHCenter;
};

namespace {

QTabBar::Shape ShapeOf(ULONG style) {
    if (style & BKS_TABBEDDIALOG) return QTabBar::RoundedNorth;
    if (style & BKS_MAJORTABLEFT) return QTabBar::RoundedWest;
    if (style & BKS_MAJORTABTOP) return QTabBar::RoundedNorth;
    if (style & BKS_MAJORTABBOTTOM) return QTabBar::RoundedSouth;
    return QTabBar::RoundedEast;
}

Qt::Alignment TextAlignmentOf(ULONG style) {
    if (style & BKS_TABTEXTCENTER) return Qt::AlignHCenter;
    if (style & BKS_TABTEXTRIGHT) return Qt::AlignRight;
    return Qt::AlignLeft;
}

bool IsEmpty(const RECTL& rect) {
    return rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom;
}

// The first and one-past-last index of the section that holds `index`: its
// major page and the minor pages after it.
std::pair<size_t, size_t> SectionOf(const std::vector<presenting::PageState>& pages, size_t index) {
    size_t first = index;
    while (first > 0 && (pages[first].style & BKA_MINOR)) --first;
    size_t last = first + 1;
    while (last < pages.size() && (pages[last].style & BKA_MINOR)) ++last;
    return {first, last};
}

// The tab bar's own texts carry no mnemonic, so that Qt makes no shortcut of
// them: a control of the shown page with the same mnemonic takes the key
// first, as in a dialog, and only a key nobody took turns the page.
void Fill(NotebookTabs* tabs, const std::vector<const presenting::PageState*>& pages, ULONG top) {
    QSignalBlocker quiet(tabs);
    while (tabs->count() > 0) tabs->removeTab(0);
    tabs->pages.clear();
    tabs->marked.clear();
    for (const presenting::PageState* page : pages) {
        QString marked = MnemonicText(page->tabText);
        tabs->addTab(ShownText(marked).replace('&', "&&"));
        tabs->marked.push_back(marked);
        tabs->pages.push_back(page->id);
        if (page->id == top) tabs->setCurrentIndex(tabs->count() - 1);
    }
}

}  // namespace

NotebookWidget::NotebookWidget(HWND hwnd, const Act& act, QWidget* parent)
    : QWidget(parent),
      hwnd_(hwnd),
      act_(act),
      majorTabs_(new NotebookTabs(this)),
      minorTabs_(new NotebookTabs(this)),
      status_(new QLabel(this)),
      previous_(new QToolButton(this)),
      next_(new QToolButton(this)) {
    // However the tab was chosen: a click, the arrow keys, an assistive tool.
    for (NotebookTabs* tabs : {majorTabs_, minorTabs_}) {
        QObject::connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
            if (index >= 0 && size_t(index) < tabs->pages.size()) Turn(tabs->pages[index]);
        });
    }
    setFocusProxy(majorTabs_);  // the layer's focus on the notebook is on its tabs
    previous_->setArrowType(Qt::LeftArrow);
    next_->setArrowType(Qt::RightArrow);
    previous_->setAccessibleName("Previous page");
    next_->setAccessibleName("Next page");
    QObject::connect(previous_, &QToolButton::clicked, this, [this] { TurnBy(-1); });
    QObject::connect(next_, &QToolButton::clicked, this, [this] { TurnBy(1); });
}

bool NotebookWidget::TurnByMnemonic(QChar letter) {
    for (NotebookTabs* tabs : {majorTabs_, minorTabs_}) {
        if (!tabs->isVisible()) continue;
        for (size_t i = 0; i < tabs->marked.size() && i < tabs->pages.size(); ++i) {
            if (QKeySequence::mnemonic(tabs->marked[i]) ==
                QKeySequence(Qt::ALT | letter.toUpper().unicode())) {
                Turn(tabs->pages[i]);
                return true;
            }
        }
    }
    return false;
}

void NotebookWidget::FocusTabs() {
    majorTabs_->setFocus(Qt::ShortcutFocusReason);
    HWND notebook = hwnd_;
    act_([notebook] { WinSetFocus(HWND_DESKTOP, notebook); });
}

bool NotebookWidget::FocusNextPart(QWidget* from, bool forward) {
    std::vector<QWidget*> parts;
    for (QWidget* part :
         std::initializer_list<QWidget*>{majorTabs_, minorTabs_, previous_, next_}) {
        if (part->isVisible() && part->isEnabled()) parts.push_back(part);
    }
    auto at = std::find(parts.begin(), parts.end(), from);
    if (at == parts.end()) return false;
    long to = (at - parts.begin()) + (forward ? 1 : -1);
    if (to < 0 || to >= static_cast<long>(parts.size())) return false;
    parts[to]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    HWND notebook = hwnd_;
    act_([notebook] {
        if (WinQueryFocus(HWND_DESKTOP) != notebook) WinSetFocus(HWND_DESKTOP, notebook);
    });
    return true;
}

void NotebookWidget::TurnBy(int step) {
    const auto& pages = state_.pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].id != state_.topPage) continue;
        long to = static_cast<long>(i) + step;
        if (to >= 0 && to < static_cast<long>(pages.size())) Turn(pages[to].id);
        return;
    }
}

void NotebookWidget::Turn(ULONG page) {
    HWND notebook = hwnd_;
    act_([=] { presenting::SelectPage(notebook, page); });
}

QRect NotebookWidget::Placed(const RECTL& rect) const {
    return QRect(rect.xLeft, height_ - rect.yTop, rect.xRight - rect.xLeft,
                 rect.yTop - rect.yBottom);
}

void NotebookWidget::Show(const WindowView& view) {
    state_ = view.notebook;
    height_ = view.cy;
    const auto& pages = state_.pages;
    size_t top = 0;
    while (top < pages.size() && pages[top].id != state_.topPage) ++top;
    auto [first, last] = top < pages.size() ? SectionOf(pages, top) : std::pair<size_t, size_t>{};

    // Major tabs: one per section, the section of the top page chosen.
    std::vector<const presenting::PageState*> majors, minors;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!(pages[i].style & BKA_MINOR)) majors.push_back(&pages[i]);
        if (i >= first && i < last && (pages[i].style & BKA_MINOR)) minors.push_back(&pages[i]);
    }
    Qt::Alignment text = TextAlignmentOf(state_.style);
    majorTabs_->setShape(ShapeOf(state_.style));
    majorTabs_->SetLook(QSize(state_.majorTab.cx, state_.majorTab.cy), text);
    Fill(majorTabs_, majors, first < pages.size() ? pages[first].id : 0);
    majorTabs_->setGeometry(Placed(state_.majorTabs));

    // Minor tabs of the section, when the look shows them.
    minorTabs_->setVisible(!IsEmpty(state_.minorTabs));
    if (minorTabs_->isVisible()) {
        minorTabs_->setShape(QTabBar::RoundedSouth);
        minorTabs_->SetLook(QSize(state_.minorTab.cx, state_.minorTab.cy), text);
        Fill(minorTabs_, minors, state_.topPage);
        minorTabs_->setGeometry(Placed(state_.minorTabs));
    }

    // The status line, with the page-turn buttons at its end.
    QRect status = Placed(state_.statusLine);
    status_->setVisible(!IsEmpty(state_.statusLine));
    previous_->setVisible(state_.pageButtons);
    next_->setVisible(state_.pageButtons);
    if (state_.pageButtons) {
        int side = status.height();
        next_->setGeometry(status.right() - side + 1, status.y(), side, side);
        previous_->setGeometry(status.right() - 2 * side + 1, status.y(), side, side);
        previous_->setEnabled(top > 0 && top < pages.size());
        next_->setEnabled(top + 1 < pages.size());
        status.setRight(status.right() - 2 * side - 4);
    }
    status_->setText(top < pages.size() ? QString::fromStdString(pages[top].statusText) : "");
    status_->setAlignment(Qt::AlignCenter);
    status_->setGeometry(status);
}

}  // namespace velmora::presenter
