// instarq as the user runs it: a process in a folder with (or without) a
// velmora.ini.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <velmora/temp_dir.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using velmora::test::TempDir;

// status stays -1 when the shell could not be started or the process did not exit by itself, so it
// never equals an expected 0 or 1. output holds standard output only, because that is what popen's
// "r" pipe carries.
struct InstarqRun {
    int status = -1;
    std::string output;
};

// `limits` runs in the shell before instarq starts.
InstarqRun RunInstarq(const std::string& dir, const std::string& locale,
                      const std::string& limits = "") {
    // exec, and env in turn, replace the shell's process, so the status that pclose returns is
    // instarq's own. Whatever limits set in the shell, such as ignored signals and file size
    // limits, carries over to instarq. LC_ALL outranks the other locale variables, which makes the
    // language independent of the tester's environment.
    std::string command = "cd '" + dir + "' && " + limits +
                          " exec env -u LC_MESSAGES -u LANG LC_ALL=" + locale + " " +
                          INSTARQ_PROGRAM;
    InstarqRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // Reading runs to end of file first, so instarq can't block on a full pipe or lose its reader
    // before pclose waits for it.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sections of the file without the comment at its top.
std::string Sections(const std::string& path) {
    // Counts on a line standing before the first section: the search needs a line break ahead of
    // the bracket, and the + 1 drops that break. For "# x\n[Last]\n" the match is at 3 and the
    // result starts at 4, with "[Last]". Text without a match comes back whole, so a failing
    // comparison shows it.
    std::string text = Read(path);
    size_t first = text.find("\n[");
    return first == std::string::npos ? text : text.substr(first + 1);
}

// No line break at the end, since the message is printed without one and the tests compare the
// whole output.
constexpr const char* kDone = "Halvex Tarq 用モジュールのセットアップに成功しました";

struct Case {
    const char* name;
    const char* before;  // nullptr: no velmora.ini
    const char* after;
};

TEST(Instarq, RegistersTheTarqModule) {
    // The first two cases have no camera list and get the default one. The last two have one, so
    // at most the Tarq entry is added: "mytarq" survives, and Port stays when Library beside it is
    // replaced.
    const Case cases[] = {
        {"no file", nullptr,
         "[Library]\nHalvex Zolk = \"zolk\"\nHalvex Tarq = \"tarqa\"\nZELTA Wemb = \"wemb\"\n\n"
         "[Last]\nLibrary = \"Halvex Tarq\"\n"},
        {"no camera list", "[MainWnd]\nPosX = int32 7\n",
         "[MainWnd]\nPosX = int32 7\n\n"
         "[Library]\nHalvex Zolk = \"zolk\"\nHalvex Tarq = \"tarqa\"\nZELTA Wemb = \"wemb\"\n\n"
         "[Last]\nLibrary = \"Halvex Tarq\"\n"},
        {"other cameras",
         "[Library]\nOther = \"other\"\n[Last]\nLibrary = \"Other\"\nPort = int32 2\n",
         "[Library]\nOther = \"other\"\nHalvex Tarq = \"tarqa\"\n\n"
         "[Last]\nLibrary = \"Halvex Tarq\"\nPort = int32 2\n"},
        {"a Tarq of its own", "[Library]\nHalvex Tarq = \"mytarq\"\n",
         "[Library]\nHalvex Tarq = \"mytarq\"\n\n[Last]\nLibrary = \"Halvex Tarq\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The temporary stream is closed at the end of this statement, so the contents are on disk
        // before instarq starts.
        if (c.before != nullptr) std::ofstream(dir / "velmora.ini") << c.before;
        InstarqRun run = RunInstarq(dir.path(), "ja_JP.UTF-8");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, kDone);
        EXPECT_EQ(Sections(dir / "velmora.ini"), c.after);
    }
}

TEST(Instarq, ASettingsFileThatCannotBeOpenedIsLeftAsItIs) {
    TempDir dir;
    const std::string broken = "[Library]\nthis line is no setting\n";
    std::ofstream(dir / "velmora.ini") << broken;
    InstarqRun run = RunInstarq(dir.path(), "ja_JP.UTF-8");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "設定ファイル(velmora.ini)のオープンに失敗しました"
              "Halvex Tarq 用モジュールのセットアップに失敗しました");
    // Compared with Read and not Sections, so that even a comment added at the top would fail the
    // test.
    EXPECT_EQ(Read(dir / "velmora.ini"), broken);
}

TEST(Instarq, AWriteThatFailsIsAFailedSetUp) {
    TempDir dir;
    // No file may grow (the signal ignored, so writes fail with EFBIG); the
    // output is a pipe and still works.
    InstarqRun run = RunInstarq(dir.path(), "ja_JP.UTF-8", "trap '' XFSZ; ulimit -f 0;");
    EXPECT_EQ(run.status, 1);
    // The message about opening is absent, which shows that the run got past the open and failed
    // while writing.
    EXPECT_EQ(run.output, "Halvex Tarq 用モジュールのセットアップに失敗しました");
}

TEST(Instarq, SpeaksEnglishOutsideJapaneseLocales) {
    for (const char* locale : {"C", "en_GB.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        TempDir dir;
        InstarqRun run = RunInstarq(dir.path(), locale);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "Setting up the module for Halvex Tarq succeeded.");
        // Opening the stream truncates the valid file left by the first run, so the second run
        // meets only this unreadable line.
        std::ofstream(dir / "velmora.ini") << "broken\n";
        run = RunInstarq(dir.path(), locale);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output,
                  "Opening the settings file (velmora.ini) failed."
                  "Setting up the module for Halvex Tarq failed.");
    }
}

}  // namespace
