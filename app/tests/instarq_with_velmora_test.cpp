// instarq run while velmora has velmora.ini open and writes to it: neither
// loses the other's keys (two processes on one file).
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

int RunInstarq(const std::string& dir) {
    std::string command = "cd '" + dir + "' && exec " + INSTARQ_PROGRAM + " >/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string StoredString(HINI settings, const char* section, const char* key) {
    char text[300] = {};
    PrfQueryProfileString(settings, section, key, "", text, sizeof text);
    return text;
}

TEST_F(VelmoraTest, InstarqBesideARunningVelmoraLosesNoKeys) {
    WriteSettings("[Library]\nOnly = \"only\"\n");
    StartVelmora();
    constexpr int kRuns = 6;
    int failures = 0;
    std::thread instarq([&] {
        for (int run = 0; run < kRuns; ++run) failures += RunInstarq(dir().path()) != 0;
    });
    constexpr LONG kMoves = 60;
    for (LONG move = 1; move <= kMoves; ++move) {
        WinSetWindowPos(app().frame, 0, move, 2 * move, 420, 440, SWP_MOVE);
        win::driver::Pump();  // each move writes velmora.ini while instarq does
    }
    instarq.join();
    EXPECT_EQ(failures, 0);

    // velmora sees instarq's keys, and the file keeps velmora's last move.
    EXPECT_EQ(StoredString(app().settings, "Library", "Only"), "only");
    EXPECT_EQ(StoredString(app().settings, "Library", "Halvex Tarq"), "tarqa");
    EXPECT_EQ(StoredString(app().settings, "Last", "Library"), "Halvex Tarq");
    EndVelmora();
    std::string file = Settings();
    EXPECT_NE(file.find("[Library]\nOnly = \"only\"\nHalvex Tarq = \"tarqa\"\n"), std::string::npos)
        << file;
    EXPECT_NE(file.find("PosX = int32 60\nPosY = int32 120\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Last]\nLibrary = \"Halvex Tarq\"\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Option]\n0x0001 = int32 0\n"), std::string::npos) << file;
}

}  // namespace
}  // namespace velmora::app::testing
