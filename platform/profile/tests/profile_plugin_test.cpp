/*
 * Opens a profile here, hands the handle to a loaded module and checks that values pass both ways:
 * the module reads a number stored by the test, and the test reads a string stored by the module.
 */
#include <string>

#include "gtest/gtest.h"
#include "velmora/kernel.h"
#include "velmora/profile.h"
#include "velmora/temp_dir.h"

namespace {

TEST(ProfileHandles, MeanTheSameInsideAPlugIn) {
    velmora::test::TempDir dir;
    HINI hini = PrfOpenProfile(0, (dir / "velmora.ini").c_str());
    ASSERT_NE(hini, 0u);
    const ULONG port = 3;
    ASSERT_TRUE(PrfWriteProfileData(hini, "Last", "Port", &port, sizeof port));

    HMODULE module = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "profile_probe", &module), NO_ERROR);
    PFN read = nullptr, write = nullptr;
    ASSERT_EQ(DosQueryProcAddr(module, 0, "ProbeReadPort", &read), NO_ERROR);
    ASSERT_EQ(DosQueryProcAddr(module, 0, "ProbeWriteFolder", &write), NO_ERROR);
    EXPECT_EQ(reinterpret_cast<ULONG (*)(HINI)>(read)(hini), 3u);
    EXPECT_TRUE(reinterpret_cast<BOOL (*)(HINI, PCSZ)>(write)(hini, "pictures"));

    char folder[16] = {};
    // Eight letters and the closing zero make 9, read through the handle that the module wrote
    // with.
    EXPECT_EQ(PrfQueryProfileString(hini, "Tarq", "ImgPath", nullptr, folder, sizeof folder), 9u);
    EXPECT_STREQ(folder, "pictures");
    DosFreeModule(module);
    PrfCloseProfile(hini);
}

}  // namespace
