/*
 * Checks the window system's controls by creating them under one owner window and working them in
 * two ways: by control messages, as a program would, and through the driver, as a user would.
 * OwnerProc records the notifications and commands that come back in two lists, which tests
 * compare with what they expect. SetUp empties the lists, and a test clears them again where just
 * the next step counts. The notebook fixture builds on the same owner and adds page windows.
 */
#include <string>
#include <vector>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

// Global because OwnerProc is a plain function without access to the fixture.
std::vector<std::pair<USHORT, USHORT>> notifications;  // (id, code)
std::vector<USHORT> commands;

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) notifications.emplace_back(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    if (msg == WM_COMMAND) commands.push_back(SHORT1FROMMP(mp1));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ControlsTest : public WindowTest {
  protected:
    // The base fixture runs first, since the class is registered with its hab.
    void SetUp() override {
        WindowTest::SetUp();
        notifications.clear();
        commands.clear();
        WinRegisterClass(hab, "OWNER", OwnerProc, 0, 0);
        owner = WinCreateWindow(HWND_DESKTOP, "OWNER", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP,
                                1, nullptr, nullptr);
    }
    void TearDown() override {
        WinDestroyWindow(owner);
        WindowTest::TearDown();
    }
    // HWND_BOTTOM puts each new control behind its siblings, so their order is the order of
    // creation; the radio button groups depend on it.
    HWND Add(PCSZ windowClass, ULONG id, ULONG style, PCSZ text = "") {
        return WinCreateWindow(owner, windowClass, text, WS_VISIBLE | style, 0, 0, 50, 20, owner,
                               HWND_BOTTOM, id, nullptr, nullptr);
    }
    HWND owner = 0;
};

TEST_F(ControlsTest, AutoRadioButtonsCheckOneButtonPerGroup) {
    Add(WC_BUTTON, 11, BS_AUTORADIOBUTTON | WS_GROUP);
    Add(WC_BUTTON, 12, BS_AUTORADIOBUTTON);
    Add(WC_BUTTON, 13, BS_AUTORADIOBUTTON);
    Add(WC_BUTTON, 21, BS_AUTORADIOBUTTON | WS_GROUP);  // the next group
    Add(WC_BUTTON, 22, BS_AUTORADIOBUTTON);
    ASSERT_TRUE(driver::Click(owner, 21));
    ASSERT_TRUE(driver::Click(owner, 12));
    ASSERT_TRUE(driver::Click(owner, 13));
    EXPECT_EQ(driver::CheckState(owner, 11), 0);
    EXPECT_EQ(driver::CheckState(owner, 12), 0);
    EXPECT_EQ(driver::CheckState(owner, 13), 1);
    EXPECT_EQ(driver::CheckState(owner, 21), 1) << "another group is left alone";
    // Asked of button 11, the answer is a position inside the group counted from 0: 13 is the
    // third button.
    EXPECT_EQ(WinSendDlgItemMsg(owner, 11, BM_QUERYCHECKINDEX, 0, 0), 2u);
    EXPECT_EQ(notifications.back(), (std::pair<USHORT, USHORT>{13, BN_CLICKED}));

    // BM_SETCHECK (293) sets one button only; BM_QUERYCHECK is 292.
    WinSendDlgItemMsg(owner, 22, 293, MPFROMSHORT(1), 0);
    // Both are 1: a check set by message leaves 21 alone, unlike a click.
    EXPECT_EQ(WinSendDlgItemMsg(owner, 21, 292, 0, 0), 1u);
    EXPECT_EQ(WinSendDlgItemMsg(owner, 22, 292, 0, 0), 1u);
}

TEST_F(ControlsTest, PushButtonsPostCommandsAndDisabledOnesCannotBeClicked) {
    Add(WC_BUTTON, 30, BS_PUSHBUTTON, "~Start");
    Add(WC_BUTTON, 31, BS_AUTOCHECKBOX, "Check");
    ASSERT_TRUE(driver::Click(owner, 30));
    EXPECT_EQ(commands, std::vector<USHORT>{30});
    // Two clicks switch the box on and off again, and neither adds a command, as the last count
    // shows.
    ASSERT_TRUE(driver::Click(owner, 31));
    ASSERT_TRUE(driver::Click(owner, 31));
    EXPECT_EQ(driver::CheckState(owner, 31), 0);
    WinEnableControl(owner, 30, FALSE);
    EXPECT_FALSE(driver::Click(owner, 30));
    // A hidden control refuses a click just as a disabled one does.
    WinShowWindow(WinWindowFromID(owner, 31), FALSE);
    EXPECT_FALSE(driver::Click(owner, 31));
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(ControlsTest, SpinButtonKeepsItsValueWithinItsLimits) {
    Add(WC_SPINBUTTON, 40, SPBS_NUMERICONLY);
    struct Case {
        LONG lower, upper, set, expected;
    };
    // A value inside the limits is kept and one outside moves to the nearest limit, so in 1..10 a
    // 0 gives 1 and an 11 gives 10. With 2..2 a set of 7 has to give 2.
    const Case cases[] = {
        {1, 10, 5, 5}, {1, 10, 0, 1}, {1, 10, 11, 10}, {2, 2, 7, 2}, {1, 99, 42, 42}};
    for (const Case& c : cases) {
        WinSendDlgItemMsg(owner, 40, 519, MPFROMLONG(c.upper), MPFROMLONG(c.lower));
        WinSendDlgItemMsg(owner, 40, 520, MPFROMLONG(c.set), 0);
        // No case expects -1, so a query that wrote nothing would fail.
        LONG value = -1;
        WinSendDlgItemMsg(owner, 40, 517, MPFROMP(&value), MPFROMLONG(0x30000));
        EXPECT_EQ(value, c.expected) << c.lower << ".." << c.upper << " set " << c.set;
    }
    // Narrowing the limits pulls the value in and tells the owner.
    WinSendDlgItemMsg(owner, 40, 519, MPFROMLONG(30), MPFROMLONG(1));
    // The value is 30 here, since the last case left 42 and the upper limit has just come down.
    // Emptying the list makes the next narrowing, from 30 to 9, the one notification counted.
    notifications.clear();
    WinSendDlgItemMsg(owner, 40, 519, MPFROMLONG(9), MPFROMLONG(1));
    EXPECT_EQ(driver::Spin(owner, 40).value, 9);
    EXPECT_EQ(driver::Spin(owner, 40).shown, "9");
    EXPECT_EQ(notifications, (std::vector<std::pair<USHORT, USHORT>>{{40, SPBN_CHANGE}}));
    EXPECT_FALSE(driver::SetSpinValue(owner, 40, 10)) << "a user cannot go past the limit";
    // The refused 10 left the value at 9, so one step up from the limit gives 1.
    EXPECT_TRUE(driver::SpinUp(owner, 40));
    EXPECT_EQ(driver::Spin(owner, 40).value, 1) << "spinning past the top wraps";
}

TEST_F(ControlsTest, ReadOnlySpinButtonShowsAnArrayOfTexts) {
    Add(WC_SPINBUTTON, 41, SPBS_READONLY);
    const char* drives[] = {"A:", "C:", "D:"};
    WinSendDlgItemMsg(owner, 41, SPBM_SETARRAY, MPFROMP(drives), MPFROMLONG(3));
    // Values count from 0, so 1 is the second text.
    ASSERT_TRUE(driver::SetSpinValue(owner, 41, 1));
    char text[8];
    WinSendDlgItemMsg(owner, 41, SPBM_QUERYVALUE, MPFROMP(text),
                      MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE));
    EXPECT_STREQ(text, "C:");
    EXPECT_EQ(driver::Spin(owner, 41).array, (std::vector<std::string>{"A:", "C:", "D:"}));
}

TEST_F(ControlsTest, ComboBoxSelectsOneEntryAndShowsIt) {
    HWND combo = Add(WC_COMBOBOX, 50, CBS_DROPDOWNLIST);
    for (PCSZ name : {"Halvex Zolk", "Halvex Tarq", "ZELTA Wemb"}) {
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
    }
    // The cast brings the wide result back to a signed SHORT, so that the negative LIT_NONE
    // compares equal.
    EXPECT_EQ(static_cast<SHORT>(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)),
              LIT_NONE);
    ASSERT_TRUE(driver::ChooseComboEntry(owner, 50, 1));
    EXPECT_EQ(static_cast<SHORT>(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)),
              1);
    EXPECT_EQ(driver::Text(combo), "Halvex Tarq");
    EXPECT_EQ(notifications.back(), (std::pair<USHORT, USHORT>{50, CBN_LBSELECT}));
    char text[260];
    // The length of 10 leaves out the terminating zero.
    EXPECT_EQ(WinSendMsg(combo, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof text), MPFROMP(text)),
              10u);
    EXPECT_STREQ(text, "ZELTA Wemb");
    EXPECT_FALSE(driver::ChooseComboEntry(owner, 50, 3));
    WinSendMsg(combo, LM_DELETEITEM, MPFROMSHORT(0), 0);
    EXPECT_EQ(driver::Combo(owner, 50).selection, 0) << "the selection moves with its entry";
}

TEST_F(ControlsTest, EntryFieldKeepsToItsTextLimit) {
    HWND entry = Add(WC_ENTRYFIELD, 60, 0);
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(8), 0);
    ASSERT_TRUE(driver::Type(owner, 60, "vlm%%%%%%%%"));
    // Three letters and five of the eight "%" make 8 bytes; the rest is dropped.
    EXPECT_EQ(driver::Text(entry), "vlm%%%%%");
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(8), 0);
    WinSetWindowText(entry, "写真%%%");
    // In UTF-8 the two characters take 3 bytes each, which leaves room for two "%" within 8.
    EXPECT_EQ(driver::Text(entry), "写真%%") << "the limit counts bytes, whole characters only";
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(5), 0);
    WinSetWindowText(entry, "%写真");
    // One byte and 3 bytes make 4; another 3 would make 7, over the limit of 5.
    EXPECT_EQ(driver::Text(entry), "%写") << "a character that would not fit whole is left out";
    EXPECT_EQ(notifications.back(), (std::pair<USHORT, USHORT>{60, EN_CHANGE}));
    WinSendMsg(entry, EM_SETREADONLY, MPFROMLONG(TRUE), 0);
    EXPECT_FALSE(driver::Type(owner, 60, "x"));
}

class NotebookTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        notebook = Add(WC_NOTEBOOK, 4, 0x8811);
        // The check of the tab area further down relies on this height of 300.
        WinSetWindowPos(notebook, 0, 0, 0, 400, 300, SWP_SIZE);
    }
    // The id answered by the insert is what the later messages name the page by; relative matters
    // for orders such as BKA_NEXT.
    ULONG Insert(USHORT style, HWND page, PCSZ tab, ULONG order = BKA_LAST, ULONG relative = 0) {
        auto id = static_cast<ULONG>(WinSendMsg(notebook, 0x355, MPFROMLONG(relative),
                                                MPFROM2SHORT(style | BKA_AUTOPAGESIZE, order)));
        WinSendMsg(notebook, 0x360, MPFROMLONG(id), MPFROMHWND(page));
        WinSendMsg(notebook, 0x363, MPFROMLONG(id), MPFROMP(tab));
        return id;
    }
    // Created 10 x 10 and without WS_VISIBLE, so the size and visibility seen later come from the
    // notebook.
    HWND Page(ULONG id) {
        return WinCreateWindow(notebook, "OWNER", "", 0, 0, 0, 10, 10, notebook, HWND_TOP, id,
                               nullptr, nullptr);
    }
    HWND notebook = 0;
};

TEST_F(NotebookTest, InsertsTurnsAndDeletesPagesWithTheirTabs) {
    HWND camera = Page(257), version = Page(1537), options = Page(1281);
    ULONG first = Insert(BKA_MAJOR, camera, "~Camera select");
    ULONG third = Insert(BKA_MAJOR, options, "~Options");
    // Inserted last but placed behind the first page, so the order is first, second, third.
    ULONG second = Insert(BKA_MINOR, version, "~Version 情報", BKA_NEXT, first);
    auto state = driver::Notebook(notebook);
    ASSERT_EQ(state.pages.size(), 3u);
    EXPECT_EQ(state.pages[1].id, second);
    EXPECT_EQ(state.pages[1].tabText, "~Version 情報");
    EXPECT_EQ(state.topPage, first) << "the first page starts on top";
    EXPECT_TRUE(driver::IsVisible(camera));
    EXPECT_FALSE(driver::IsVisible(options));

    SWP swp;
    WinQueryWindowPos(camera, &swp);
    EXPECT_GT(swp.cx, 100) << "an automatic page fills the page area";

    WinSendMsg(notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(150, 36), MPFROMSHORT(BKA_MAJORTAB));
    WinQueryWindowPos(camera, &swp);
    // y counts from the bottom, so y + cy is the page's top edge and has to stay at or below 264.
    EXPECT_LE(swp.y + swp.cy, 300 - 36) << "the tabbed look's major tabs on top are left free";

    notifications.clear();
    ASSERT_TRUE(driver::SelectPage(notebook, third));
    EXPECT_FALSE(driver::IsVisible(camera));
    EXPECT_TRUE(driver::IsVisible(options));
    EXPECT_EQ(notifications, (std::vector<std::pair<USHORT, USHORT>>{{4, BKN_PAGESELECTED}}));

    char tab[32];
    BOOKTEXT text{tab, sizeof tab};
    WinSendMsg(notebook, BKM_QUERYTABTEXT, MPFROMLONG(third), MPFROMP(&text));
    EXPECT_STREQ(tab, "~Options");

    // BKA_SINGLE takes out this one page and leaves its neighbours.
    ASSERT_TRUE(WinSendMsg(notebook, 0x354, MPFROMLONG(third), MPFROMSHORT(BKA_SINGLE)));
    state = driver::Notebook(notebook);
    ASSERT_EQ(state.pages.size(), 2u);
    EXPECT_EQ(state.topPage, first) << "deleting the top page turns to the first";
    EXPECT_TRUE(driver::IsVisible(camera));
    EXPECT_TRUE(WinIsWindow(hab, options)) << "the page window stays, hidden";
    EXPECT_FALSE(driver::IsVisible(options));
    EXPECT_EQ(WinSendMsg(notebook, 0x357, MPFROMLONG(third), 0), 0u);
}

TEST_F(ControlsTest, ScrollBarClampsItsPositionToTheRange) {
    HWND bar = Add(WC_SCROLLBAR, 70, SBS_VERT);
    // The range is 0 to 120, so a position of 500 is brought down to 120.
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(500), MPFROM2SHORT(0, 120));
    EXPECT_EQ(driver::ScrollBar(bar).position, 120);
    WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(200, 320), 0);
    WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(-5), 0);
    auto state = driver::ScrollBar(bar);
    EXPECT_EQ(state.position, 0);
    EXPECT_EQ(state.visible, 200);
    EXPECT_EQ(state.total, 320);
    // The thumb size has left the range as it was; its 320 - 200 comes to the same 120.
    EXPECT_EQ(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0), MRFROM2SHORT(0, 120));
}

}  // namespace
}  // namespace velmora::win::testing
