/*
 * Drives a frame window's menu bar, accelerator keys and a popup menu, and checks which commands
 * reach the client window. The client's window procedure writes each WM_COMMAND and WM_CHAR into
 * two global vectors, which the tests compare with what they chose or pressed. The fixture empties
 * both vectors and builds a new frame from the sample's resources before each test. Tests that act
 * several times either clear the vectors between steps or count on refused actions leaving no
 * entry.
 */
#include <vector>

#include "sample_ids.h"
#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using namespace velmora::sample;

// One received WM_COMMAND: the item's id from mp1 and, from mp2, whether a menu or an accelerator
// sent it.
struct Command {
    USHORT id;
    USHORT source;
};
// Global because a window procedure is a plain function and cannot reach the fixture's members.
std::vector<Command> commands;
std::vector<USHORT> characters;

// Records first and then passes the message on, so the default handling stays as it would be
// without the recording.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) commands.push_back({SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)});
    if (msg == WM_CHAR) characters.push_back(SHORT1FROMMP(mp2));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MenusTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        commands.clear();
        characters.clear();
        WinRegisterClass(hab, "MENU_CLIENT", ClientProc, 0, 0);
        // The frame takes its menu and accelerator table from kMainResources because of these
        // flags; without them there would be no FID_MENU child to find below.
        ULONG flags = FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "MENU_CLIENT", "Menus",
                                   WS_VISIBLE, 0, kMainResources, &client);
        ASSERT_NE(frame, 0u);
        menu = WinWindowFromID(frame, FID_MENU);
        ASSERT_NE(menu, 0u);
    }
    void TearDown() override {
        WinDestroyWindow(frame);
        WindowTest::TearDown();
    }
    // MIA_DISABLED in the mask says which attribute bit may change, and the value beside it sets
    // or clears that bit. With includeSubmenus false, items below the bar's own level are not
    // found.
    void Disable(ULONG id, bool disabled, bool includeSubmenus = true) {
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, includeSubmenus),
                   MPFROM2SHORT(MIA_DISABLED, disabled ? MIA_DISABLED : 0));
    }
    HWND frame = 0, client = 0, menu = 0;
};

TEST_F(MenusTest, MenuBarComesFromTheResourceTableWithItsSubmenu) {
    auto state = driver::Menu(menu);
    // Submenu rows are listed straight after the entry that opens them, so index 1 is the first
    // item inside the image menu, at level 1.
    ASSERT_EQ(state.items.size(), 5u);
    EXPECT_EQ(state.items[0].id, kImageMenu);
    EXPECT_EQ(state.items[0].level, 0);
    // The tab separates the item's text from the key shown beside it.
    EXPECT_EQ(state.items[1].text, "~View\tCtrl+V");
    EXPECT_EQ(state.items[1].level, 1);
    EXPECT_EQ(state.items[3].style, MIS_SEPARATOR);
    ASSERT_TRUE(driver::ChooseMenuItem(frame, kViewCommand));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, kViewCommand);
    EXPECT_EQ(commands[0].source, CMDSRC_MENU);
    EXPECT_FALSE(driver::ChooseMenuItem(frame, kImageMenu)) << "a submenu is no command";
}

TEST_F(MenusTest, DisabledItemsAndItemsOfDisabledSubmenusCannotBeChosen) {
    Disable(kViewCommand, true, false);
    EXPECT_TRUE(driver::Menu(menu).items[1].enabled) << "without submenus the item is not found";
    Disable(kViewCommand, true);
    EXPECT_FALSE(driver::Menu(menu).items[1].enabled);
    // The query returns those bits of the mask that are set, here the one bit asked for.
    EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kViewCommand, TRUE),
                         MPFROMSHORT(MIA_DISABLED)),
              MIA_DISABLED);
    EXPECT_FALSE(driver::ChooseMenuItem(frame, kViewCommand));
    Disable(kViewCommand, false);
    // The Close item itself stays enabled; the disabled submenu around it is what blocks the
    // choice.
    Disable(kImageMenu, true);
    EXPECT_FALSE(driver::ChooseMenuItem(frame, kCloseCommand));
    Disable(kImageMenu, false);
    EXPECT_TRUE(driver::ChooseMenuItem(frame, kCloseCommand));
    // The two refused choices must have sent nothing, so the one entry is the final successful
    // choice.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, kCloseCommand);
}

TEST_F(MenusTest, AcceleratorsTurnKeysIntoCommandsUnlessTheirItemIsDisabled) {
    struct Case {
        USHORT character, virtualKey, flags;
        int command;  // -1: the key reaches the client unchanged
    };
    // Shift does not keep a letter from matching, as Ctrl+Shift+V shows, but it does keep
    // Ctrl+Insert from matching. A missing Ctrl or an added Alt leaves the letter an ordinary key.
    const Case cases[] = {
        {'V', 0, KC_CTRL | KC_SHIFT, kViewCommand},
        {'v', 0, KC_CTRL, kViewCommand},
        {'c', 0, KC_CTRL, kCloseCommand},
        {'v', 0, 0, -1},
        {'v', 0, KC_CTRL | KC_ALT, -1},
        {0, VK_INSERT, KC_CTRL, kSettingsCommand},
        {0, VK_INSERT, KC_CTRL | KC_SHIFT, -1},
    };
    for (const Case& c : cases) {
        commands.clear();
        characters.clear();
        if (c.virtualKey != 0) {
            ASSERT_TRUE(driver::PressVirtualKey(client, c.virtualKey, c.flags));
        } else {
            ASSERT_TRUE(driver::PressKey(client, c.character, c.flags));
        }
        if (c.command < 0) {
            EXPECT_TRUE(commands.empty()) << c.character << " " << c.flags;
            // A key that is no accelerator must arrive exactly once as WM_CHAR.
            EXPECT_EQ(characters.size(), 1u);
        } else {
            ASSERT_EQ(commands.size(), 1u) << c.character << " " << c.flags;
            EXPECT_EQ(commands[0].id, c.command);
            EXPECT_EQ(commands[0].source, CMDSRC_ACCELERATOR);
        }
    }
    commands.clear();
    Disable(kImageMenu, true);
    driver::PressKey(client, 'v', KC_CTRL);
    EXPECT_TRUE(commands.empty()) << "the item's submenu is disabled";
}

TEST_F(MenusTest, PopupMenuOffersItsItemsOnlyWhileOpen) {
    HWND popup = WinLoadMenu(client, 0, kViewerPopup);
    ASSERT_NE(popup, 0u);
    EXPECT_FALSE(driver::IsVisible(popup));
    WinSendMsg(popup, MM_SETITEMATTR, MPFROM2SHORT(kInformation, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    EXPECT_FALSE(driver::ChoosePopupItem(popup, kActualSize)) << "not open yet";
    // Away from the desktop's origin, client and desktop coordinates differ, so a popup placed
    // without conversion would miss the expected point.
    WinSetWindowPos(frame, 0, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(WinPopupMenu(client, client, popup, 10, 20, 0, 0x2C6));
    auto state = driver::Menu(popup);
    EXPECT_TRUE(state.poppedUp);
    POINTL expected{10, 20};
    WinMapWindowPoints(client, HWND_DESKTOP, &expected, 1);
    EXPECT_EQ(state.popupPosition.x, expected.x);
    EXPECT_EQ(state.popupPosition.y, expected.y);
    // A refused choice leaves the popup open, or the next one could not succeed; the successful
    // choice closes it.
    EXPECT_FALSE(driver::ChoosePopupItem(popup, kInformation));
    ASSERT_TRUE(driver::ChoosePopupItem(popup, kHalfSize));
    EXPECT_FALSE(driver::Menu(popup).poppedUp);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, kHalfSize);
}

}  // namespace
}  // namespace velmora::win::testing
