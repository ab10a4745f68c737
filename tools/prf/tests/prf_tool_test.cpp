/*
 * Runs the velmora-prf program as a separate process on a settings file in a temporary folder and
 * checks its exit code, its two output streams and the file left behind. The fixture starts the
 * program, waits for it and reads back what it printed. Commands within a test share one file, so
 * their order matters: what one call sets, the next ones get or dump.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "velmora/beside_self.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::test::TempDir;

struct ToolRun {
    int exit = -1;
    std::string out;
    std::string err;
};

// A file that does not exist reads as an empty string, so absence has to be tested separately.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrfTool : public ::testing::Test {
  protected:
    ToolRun Prf(std::vector<std::string> args) {
        std::string tool = velmora::test::BesideSelf("velmora-prf");
        // Puts the program and the file in front, so a test passes only the command and its
        // operands.
        args.insert(args.begin(), {tool, file_});
        std::string out = dir_ / "out", err = dir_ / "err";
        pid_t child = fork();
        if (child == 0) {
            // The streams go to files and not pipes, so the child can't stall on a full pipe while
            // the parent waits.
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> argv;
            argv.reserve(args.size() + 1);
            // The pointers refer into args, which must not change between here and execv.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv fails. _exit keeps the child from flushing stdio buffers
            // copied from the test process or running on into the tests; 127 then fails the exit
            // check.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(out), Contents(err)};
    }

    // Must stay ahead of file_, whose initialiser uses it: members are initialised in the order of
    // declaration.
    TempDir dir_;
    std::string file_ = dir_ / "velmora.ini";
};

TEST_F(PrfTool, SetsAndGetsStringsAndIntegers) {
    EXPECT_EQ(Prf({"set", "Library", "Halvex Zolk", "zolk"}).exit, 0);
    EXPECT_EQ(Prf({"setint", "Last", "Port", "2"}).exit, 0);
    EXPECT_EQ(Prf({"setint", "MainWnd", "PosX", "-40"}).exit, 0);
    EXPECT_EQ(Prf({"setint", "Option", "0x0001", "4294967295"}).exit, 0);

    EXPECT_EQ(Prf({"get", "Library", "Halvex Zolk"}).out, "\"zolk\"\n");
    EXPECT_EQ(Prf({"get", "Last", "Port"}).out, "int32 2\n");
    EXPECT_EQ(Prf({"get", "MainWnd", "PosX"}).out, "int32 -40\n");
    // 4294967295 was stored as four FF bytes, and the notation shows four-byte integers as signed.
    EXPECT_EQ(Prf({"get", "Option", "0x0001"}).out, "int32 -1\n");

    ToolRun dump = Prf({"dump"});
    EXPECT_EQ(dump.exit, 0);
    EXPECT_EQ(dump.out, Contents(file_)) << "the dump is the file's own notation";
    EXPECT_NE(dump.out.find("[Library]\nHalvex Zolk = \"zolk\"\n\n[Last]\nPort = int32 2\n"),
              std::string::npos)
        << dump.out;
}

TEST_F(PrfTool, ReportsWhatItCannotDo) {
    // Has to come before the first set, which creates the file.
    ToolRun missingFile = Prf({"dump"});
    EXPECT_EQ(missingFile.exit, 1);
    EXPECT_NE(missingFile.err.find("No such file"), std::string::npos) << missingFile.err;
    EXPECT_FALSE(std::filesystem::exists(file_)) << "reading does not create the file";

    Prf({"set", "Library", "Halvex Zolk", "zolk"});
    ToolRun missingKey = Prf({"get", "Library", "Halvex Tarq"});
    EXPECT_EQ(missingKey.exit, 1);
    EXPECT_EQ(missingKey.out, "");
    EXPECT_NE(missingKey.err.find("no key \"Halvex Tarq\""), std::string::npos);

    // One above the largest unsigned 32-bit value, so it is refused as a usage error before
    // anything is written.
    EXPECT_EQ(Prf({"setint", "Last", "Port", "4294967296"}).exit, 2);
    EXPECT_EQ(Prf({"setint", "Last", "Port", "12x"}).exit, 2);
    EXPECT_EQ(Prf({"get", "Library"}).exit, 2);
    EXPECT_EQ(Prf({"frobnicate"}).exit, 2);
    EXPECT_EQ(Prf({"set", "Library", "", "x"}).exit, 1) << "an empty key name is refused";
}

TEST_F(PrfTool, ExplainsAMalformedFileAndLeavesIt) {
    const std::string text = "[Library]\nHalvex Zolk = zolk\n";
    std::ofstream(file_) << text;
    ToolRun run = Prf({"set", "Library", "Halvex Tarq", "tarqa"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("line 2: unknown value"), std::string::npos) << run.err;
    EXPECT_EQ(Contents(file_), text);
}

}  // namespace
