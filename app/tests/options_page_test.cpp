// The Options page: the BMP header form, read at start and stored at the end.
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

struct OptionCase {
    // A pointer to const, so SCOPED_TRACE can name the failing case by its settings text.
    const char* settings;  // the "Option" section, "" for none
    USHORT ownFormat;      // check state of 1283 at start
};

TEST_F(VelmoraTest, OptionsStartsFromTheStoredWord) {
    // Bit 0 of the stored word alone decides: 3 has it and selects the own format, 2 lacks it and
    // selects the shared one although the word is not zero. A missing section counts as 0.
    const OptionCase cases[] = {
        {"", 0},
        {"[Option]\n0x0001 = int32 0\n", 0},
        {"[Option]\n0x0001 = int32 1\n", 1},
        {"[Option]\n0x0001 = int32 3\n", 1},
        {"[Option]\n0x0001 = int32 2\n", 0},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(c.settings);
        StartVelmora();
        EXPECT_EQ(driver::CheckState(app().optionsPage, kOwnFormatButton), c.ownFormat);
        EXPECT_EQ(driver::CheckState(app().optionsPage, kSharedFormatButton), 1 - c.ownFormat);
        // Ended inside the loop, so that the next case's settings are read by a fresh start.
        EndVelmora();
    }
}

TEST_F(VelmoraTest, OptionsPageNamesTheHostSystem) {
    StartVelmora();
    EXPECT_EQ(driver::Text(driver::Control(app().optionsPage, kOwnFormatButton)),
              "Linux 固有フォーマット(~O)");
    EXPECT_EQ(driver::Text(driver::Control(app().optionsPage, kSharedFormatButton)),
              "Linux, Win 共用フォーマット(~C)");
}

TEST_F(VelmoraTest, TheChosenFormIsStoredWhenThePageIsDestroyed) {
    StartVelmora();
    ASSERT_TRUE(driver::SelectPage(app().notebook, driver::Notebook(app().notebook).pages[2].id));
    ASSERT_TRUE(driver::Click(app().optionsPage, kOwnFormatButton));
    EXPECT_EQ(Settings().find("[Option]"), std::string::npos) << "stored only at the end";
    // The page answers from its buttons at once, while the line above shows that the settings
    // still lack the section. Only a second half of 1 gets the form; 2 gets 0.
    EXPECT_EQ(WinSendMsg(app().optionsPage, UM_QUERY, AM_MP_PAIR(Q_BMPFORM, 1), 0), 1u);
    EXPECT_EQ(WinSendMsg(app().optionsPage, UM_QUERY, AM_MP_PAIR(Q_BMPFORM, 2), 0), 0u);
    EXPECT_EQ(WinSendMsg(app().optionsPage, UM_QUERY, AM_MP_PAIR(Q_COUNT, 1), 0), 0u);
    EndVelmora();
    EXPECT_NE(Settings().find("[Option]\n0x0001 = int32 1\n"), std::string::npos) << Settings();

    // A second run proves that the stored 1 is read back, and that going back to the shared form
    // writes 0 over it.
    StartVelmora();
    EXPECT_EQ(driver::CheckState(app().optionsPage, kOwnFormatButton), 1);
    ASSERT_TRUE(driver::SelectPage(app().notebook, driver::Notebook(app().notebook).pages[2].id));
    ASSERT_TRUE(driver::Click(app().optionsPage, kSharedFormatButton));
    EndVelmora();
    EXPECT_NE(Settings().find("[Option]\n0x0001 = int32 0\n"), std::string::npos) << Settings();
}

}  // namespace
}  // namespace velmora::app::testing
