// The velmora program as a process: it starts in the presenter, shows its
// window and ends with exit code 0, leaving its settings behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <velmora/temp_dir.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(VelmoraProgram, StartsShowsItsWindowAndEndsWithExitCodeZero) {
    velmora::test::TempDir dir;
    std::string command = "cd '" + dir.path() + "' && QT_QPA_PLATFORM=offscreen LC_ALL=C exec " +
                          VELMORA_PROGRAM + " --screenshot shot.png >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 1000u);
    std::ifstream in(dir / "velmora.ini");
    std::string settings(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(settings.find("[Library]\nHalvex Zolk = \"zolk\"\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[Option]\n0x0001 = int32 0\n"), std::string::npos)
        << "the Options page stored its word when the window was destroyed";
}

}  // namespace
