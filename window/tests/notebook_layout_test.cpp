// The notebook's looks: where tabs, status line and page lie for its style
// word, and the sample's pages inside their page area at the default size.
#include <velmora/win_surface.h>

#include "sample_app.h"
#include "sample_ids.h"
#include "window_fixture.h"

// RECTL lives in the global namespace, where gtest looks for these.
inline bool operator==(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// Lets a failed comparison print the four edges as left, bottom, right, top, in the order of the
// initialisers below.
inline std::ostream& operator<<(std::ostream& out, const RECTL& r) {
    return out << '{' << r.xLeft << ',' << r.yBottom << ',' << r.xRight << ',' << r.yTop << '}';
}

namespace velmora::win::testing {
namespace {

// Builds notebooks of a fixed size, 400 by 300, so that the expected rectangles can be written
// down as plain numbers.
class NotebookLayoutTest : public WindowTest {
  protected:
    HWND Notebook(ULONG style, std::initializer_list<USHORT> pageStyles) {
        HWND notebook = WinCreateWindow(HWND_DESKTOP, WC_NOTEBOOK, "", WS_VISIBLE | style, 0, 0,
                                        400, 300, 0, HWND_TOP, 4, nullptr, nullptr);
        // BKA_LAST appends, so pages stand in the order of the list and a minor page belongs to
        // the major page before it.
        for (USHORT pageStyle : pageStyles) {
            WinSendMsg(notebook, BKM_INSERTPAGE, 0, MPFROM2SHORT(pageStyle, BKA_LAST));
        }
        // Major tabs are 150 by 36 and minor tabs 80 by 24; the expected rectangles below are
        // derived from these sizes.
        WinSendMsg(notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(150, 36), MPFROMSHORT(BKA_MAJORTAB));
        WinSendMsg(notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(80, 24), MPFROMSHORT(BKA_MINORTAB));
        return notebook;
    }
};

constexpr USHORT kMajorWithStatus = BKA_MAJOR | BKA_STATUSTEXTON;

TEST_F(NotebookLayoutTest, StyleWordPlacesTabsStatusLineAndPage) {
    struct Case {
        const char* what;
        ULONG style;
        std::initializer_list<USHORT> pages;
        RECTL page, majorTabs, minorTabs, statusLine;
        bool pageButtons;
    };
    // A part that is not shown is reported as an empty rectangle.
    const RECTL none{0, 0, 0, 0};
    // Coordinates run upwards from the bottom left, with a margin of 4, so the usable area is 4 to
    // 396 by 4 to 296. Tabs on top take 36: 296 - 36 = 260. The status line takes 22, up to 26.
    // Tabs on the right take 150: 396 - 150 = 246; minor tabs lie above the status line, 26 + 24 =
    // 50. Tabs on the left end at 4 + 150 = 154, those at the bottom at 4 + 36 = 40.
    const Case cases[] = {
        {"tabbed look: tabs on top whatever the side bits, page buttons for minor pages",
         0x8811,
         {kMajorWithStatus, BKA_MINOR | BKA_STATUSTEXTON, BKA_MAJOR},
         {4, 26, 396, 260},
         {4, 260, 396, 296},
         none,
         {4, 4, 396, 26},
         true},
        {"tabbed look without status texts or minor pages: no bottom band",
         0x8811,
         {BKA_MAJOR, BKA_MAJOR},
         {4, 4, 396, 260},
         {4, 260, 396, 296},
         none,
         none,
         false},
        {"classic look, tabs right, minor tabs below the page of a section with them",
         0x8011,
         {kMajorWithStatus, BKA_MINOR},
         {4, 50, 246, 296},
         {246, 26, 396, 296},
         {4, 26, 246, 50},
         {4, 4, 396, 26},
         false},
        {"classic look, tabs left",
         BKS_MAJORTABLEFT,
         {BKA_MAJOR},
         {154, 4, 396, 296},
         {4, 4, 154, 296},
         none,
         none,
         false},
        {"classic look, tabs at the bottom",
         BKS_MAJORTABBOTTOM,
         {BKA_MAJOR},
         {4, 40, 396, 296},
         {4, 4, 396, 40},
         none,
         none,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND notebook = Notebook(c.style, c.pages);
        auto state = driver::Notebook(notebook);
        // Compares the low word alone, because the notebook was also created with WS_VISIBLE,
        // which lies above it.
        EXPECT_EQ(state.style & 0xFFFF, c.style);
        EXPECT_EQ(state.pageRect, c.page);
        EXPECT_EQ(state.majorTabs, c.majorTabs);
        EXPECT_EQ(state.minorTabs, c.minorTabs);
        EXPECT_EQ(state.statusLine, c.statusLine);
        EXPECT_EQ(state.pageButtons, c.pageButtons);
        WinDestroyWindow(notebook);
    }
}

TEST_F(NotebookLayoutTest, MinorTabsShowOnlyForASectionThatHasMinorPages) {
    HWND notebook = Notebook(0x8011, {BKA_MAJOR, BKA_MINOR, BKA_MAJOR});
    auto pages = driver::Notebook(notebook).pages;
    // The first page is on top at the start, and its section has a minor page, so the band of
    // minor tabs is there.
    EXPECT_NE(driver::Notebook(notebook).minorTabs.yTop, 0);
    // The third page is a major one with no minor page after it.
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pages[2].id), 0);
    EXPECT_EQ(driver::Notebook(notebook).minorTabs.yTop, 0) << "the Options section has none";
    // Without minor tabs or a status line the page goes down to the margin of 4.
    EXPECT_EQ(driver::Notebook(notebook).pageRect.yBottom, 4) << "and its page takes the room";
    WinDestroyWindow(notebook);
}

TEST_F(NotebookLayoutTest, CalcPageRectConvertsBothWays) {
    HWND notebook = Notebook(0x8811, {kMajorWithStatus, BKA_MINOR});
    RECTL rect{10, 20, 410, 320};
    // TRUE turns a notebook's rectangle into that of its page: 10 + 4 = 14, 20 + 26 = 46, 410 - 4
    // = 406 and 320 - 40 = 280. FALSE takes the same distances the other way.
    ASSERT_TRUE(WinSendMsg(notebook, BKM_CALCPAGERECT, MPFROMP(&rect), MPFROMLONG(TRUE)));
    EXPECT_EQ(rect, (RECTL{14, 46, 406, 280}));
    ASSERT_TRUE(WinSendMsg(notebook, BKM_CALCPAGERECT, MPFROMP(&rect), MPFROMLONG(FALSE)));
    EXPECT_EQ(rect, (RECTL{10, 20, 410, 320})) << "and back";
    // A null rectangle is refused with a false result.
    EXPECT_FALSE(WinSendMsg(notebook, BKM_CALCPAGERECT, 0, MPFROMLONG(TRUE)));
    WinDestroyWindow(notebook);
}

// Every control of every page of the sample's main window, 420 x 440 by
// default, lies inside its page, at the headless font and a larger one.
TEST_F(NotebookLayoutTest, SamplePagesFitTheirPageAreaAtTheDefaultSize) {
    struct Font {
        LONG width, height;
    };
    for (Font font : {Font{6, 12}, Font{7, 15}}) {
        SCOPED_TRACE(font.width);
        // Set before the main window is created, so that its pages are laid out with this font.
        ASSERT_TRUE(SetDialogFont(font.width, font.height));
        sample::SampleApp app;
        app.hab = hab;
        ASSERT_TRUE(sample::CreateMainWindow(app));
        // The window finishes its layout while messages run. A tab width of 150 is the sign that
        // the sample has set its dimensions; the page area read earlier would not be the final
        // one.
        ASSERT_TRUE(RunUntil([&] { return driver::Notebook(app.notebook).majorTab.cx == 150; }));
        auto book = driver::Notebook(app.notebook);
        for (const auto& page : book.pages) {
            // Each page is brought to the front before it is measured, and must then fill the
            // width of the page area.
            ASSERT_TRUE(driver::SelectPage(app.notebook, page.id));
            SWP placed;
            WinQueryWindowPos(page.window, &placed);
            EXPECT_EQ(placed.x, book.pageRect.xLeft);
            EXPECT_EQ(placed.cx, book.pageRect.xRight - book.pageRect.xLeft);
            for (HWND control : ChildWindows(page.window)) {
                SWP swp;
                WinQueryWindowPos(control, &swp);
                // Positions of controls are relative to their page, so the limits are 0 and the
                // page's own size; touching the edge is allowed.
                EXPECT_TRUE(swp.x >= 0 && swp.y >= 0 && swp.x + swp.cx <= placed.cx &&
                            swp.y + swp.cy <= placed.cy)
                    << page.tabText << ": control " << WinQueryWindowUShort(control, QWS_ID)
                    << " at " << swp.x << ',' << swp.y << ' ' << swp.cx << 'x' << swp.cy
                    << " outside a page of " << placed.cx << 'x' << placed.cy;
            }
        }
        // The viewer is ended while the application's main window still exists; the frame is
        // destroyed after it.
        sample::EndViewer(app);
        WinDestroyWindow(app.frame);
    }
    // The font outlasts this test's windows, so it is put back to 6 by 12 for the tests that run
    // later.
    SetDialogFont(6, 12);
}

}  // namespace
}  // namespace velmora::win::testing
