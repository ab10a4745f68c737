// A top-level frame and a notebook.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QTabBar>

#include "widgets.h"

namespace velmora::presenter {

namespace driver = win::driver;

FrameWidget::FrameWidget(HWND hwnd, const Act& act) : QWidget(nullptr), hwnd_(hwnd), act_(act) {}

void FrameWidget::SetLayerFrame(const WindowView& frame, LONG left, LONG top, LONG desktopHeight) {
    left_ = left;
    top_ = top;
    // Turns the bottom-left origin into Qt's top-left one: on a desktop 768 high, a frame at y 100
    // with height 300 starts at 768 - 400 = 368.
    layerRect_ = QRect(frame.x, desktopHeight - (frame.y + frame.cy), frame.cx, frame.cy);
    placing_ = true;
    // Qt's geometry leaves out the window's decoration, so the borders come off: left on both
    // sides and at the bottom, top above. The result is at least 1 by 1.
    setGeometry(frame.x + left, layerRect_.y() + top, std::max<LONG>(frame.cx - 2 * left, 1),
                std::max<LONG>(frame.cy - top - left, 1));
    placing_ = false;
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    event->ignore();  // the program decides whether its frame closes
    HWND hwnd = hwnd_;
    act_([=] { driver::CloseFrame(hwnd); });
}

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    PressKeyInLayer(act_, hwnd_, *event);
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Passes on only resizes that come from the window system. Echoing the presenter's own
    // placement would send the layer's size back to it.
    if (placing_ || !event->spontaneous()) return;
    // Reverses the subtraction in SetLayerFrame: a width of 392 with a border of 4 is a frame of
    // 400.
    LONG width = event->size().width() + 2 * left_;
    LONG height = event->size().height() + top_ + left_;
    if (width == layerRect_.width() && height == layerRect_.height()) return;
    HWND hwnd = hwnd_;
    act_([=] { WinSetWindowPos(hwnd, 0, 0, 0, width, height, SWP_SIZE); });
}

NotebookWidget::NotebookWidget(HWND hwnd, const Act& act, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), act_(act), tabs_(new QTabBar(this)), status_(new QLabel(this)) {
    tabs_->setShape(QTabBar::RoundedEast);
    tabs_->setExpanding(false);
    QObject::connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || size_t(index) >= state_.pages.size()) return;
        HWND notebook = hwnd_;
        // Sends the page's id rather than the tab index, which could mean another page by the time
        // the action runs. A click beside the tabs arrives as index -1 and is dropped above.
        ULONG page = state_.pages[index].id;
        act_([=] { driver::SelectPage(notebook, page); });
    });
}

void NotebookWidget::Show(const WindowView& view) {
    // Rebuilding the tabs must not look like input, so the bar's signals are held back until this
    // function ends.
    QSignalBlocker quiet(tabs_);
    state_ = view.notebook;
    while (tabs_->count() > 0) tabs_->removeTab(0);
    int top = -1;
    QString status;
    for (size_t i = 0; i < state_.pages.size(); ++i) {
        tabs_->addTab(MnemonicText(state_.pages[i].tabText));
        if (state_.pages[i].id == state_.topPage) {
            top = static_cast<int>(i);
            status = QString::fromStdString(state_.pages[i].statusText);
        }
    }
    if (top >= 0) tabs_->setCurrentIndex(top);
    constexpr int kStatusHeight = 20;
    int tabWidth = state_.majorTab.cx > 0 ? state_.majorTab.cx : 100;
    // For a notebook of 600 by 400 with 100 wide tabs, the tabs stand at x 500 with height 380,
    // and the status line is 492 wide at y 380.
    tabs_->setGeometry(view.cx - tabWidth, 0, tabWidth, std::max(view.cy - kStatusHeight, 1));
    status_->setText(status);
    status_->setGeometry(4, view.cy - kStatusHeight, std::max(view.cx - tabWidth - 8, 1),
                         kStatusHeight);
}

}  // namespace velmora::presenter
