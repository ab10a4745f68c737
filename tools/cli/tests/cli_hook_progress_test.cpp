// --hook and --progress=json against the simulators of all three cameras: the
// hook's environment and what it sees of the files, the JSON lines read back
// by a JSON parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "cli_process.h"

namespace {

std::string SourceFile(const std::string& relative) {
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What json_lines.py makes of a file the tool wrote; an invalid line fails it.
std::vector<std::string> ParsedJson(const std::string& mode, const fs::path& file) {
    int status = -1;
    std::string out = Shell("python3 " + SourceFile("tools/cli/tests/json_lines.py") + " " + mode +
                                " " + file.string() + " 2>&1",
                            &status);
    EXPECT_EQ(status, 0) << out;
    return Lines(out);
}

class HookAndProgress : public CliEndToEnd {
  protected:
    // The tool with standard output and error in files of their own,
    // NAME.out and NAME.err.
    int Run(const std::string& arguments, const std::string& name = "run") {
        int status = -1;
        Shell(CliPath() + " " + arguments + " >" + Output(name).string() + " 2>" +
                  Errors(name).string(),
              &status);
        return status;
    }
    fs::path Output(const std::string& name = "run") { return dir_ / (name + ".out"); }
    fs::path Errors(const std::string& name = "run") { return dir_ / (name + ".err"); }
    std::string Stdout() { return Text(Output()); }
    std::string Text(const fs::path& path) {
        auto bytes = ReadFile(path);
        return {bytes.begin(), bytes.end()};
    }
};

// Every file written runs the hook once, after all of its picture's files
// are complete: the copy the hook takes is the file as it stays.
TEST_F(HookAndProgress, EachCameraRunsTheHookPerFileAndReportsJsonLines) {
    const struct {
        const char* camera;
        const char* formats;
        bool captureTime;
    } cases[] = {
        {"tarq", "qpx,png", true},
        {"zolk", "bmp,png", true},
        {"wemb", "bmp26,png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera);
        auto sim = Start(c.camera, {"--count", "2"});
        const fs::path out = dir_ / c.camera, seen = dir_ / (std::string(c.camera) + "-seen");
        fs::create_directories(seen);
        const std::string port = std::string("-c ") + c.camera + " -p " + sim.Device();
        // The hook's copy shows what it was given.
        const fs::path hook = dir_ / "hook.sh";
        std::ofstream(hook) << "printf '%s|%s|%s|%s|%s\\n' \"$(basename \"$VELMORA_FILE\")\" "
                               "\"$VELMORA_PICTURE\" \"$VELMORA_CAMERA\" \"$VELMORA_CAPTURE_TIME\" "
                               "\"$VELMORA_FORMAT\"\ncp \"$VELMORA_FILE\" "
                            << seen.string() << "/\n";
        ASSERT_EQ(Run(port + " get all -f " + c.formats + " -o " + out.string() +
                      " --progress=json --hook 'sh " + hook.string() + "'"),
                  0)
            << Text(Errors());

        const std::string first =
            std::string(c.formats).substr(0, std::string(c.formats).find(','));
        const std::string ext = first == "qpx" ? "qpx" : "bmp";
        std::vector<std::string> files;
        for (int n : {1, 2})
            for (const std::string& e : {ext, std::string("png")})
                files.push_back("vlm000" + std::to_string(n) + "." + e);
        for (const auto& name : files)
            EXPECT_EQ(ReadFile(seen / name), ReadFile(out / name)) << name;

        // The capture time each picture has in the camera's list, in the
        // ISO form.
        ASSERT_EQ(Run(port + " list --json", "list"), 0);
        std::vector<std::string> times = ParsedJson("taken", Output("list"));
        for (auto& time : times)
            if (!time.empty()) time[10] = 'T';
        ASSERT_EQ(times.size(), 2u);
        EXPECT_EQ(!times[0].empty(), c.captureTime) << times[0];

        // stdout: the tool's line for each file, then the hook's lines for
        // the picture's files.
        std::vector<std::string> expected;
        for (int n : {1, 2}) {
            for (int f : {0, 1}) expected.push_back((out / files[2 * (n - 1) + f]).string());
            for (int f : {0, 1})
                expected.push_back(files[2 * (n - 1) + f] + "|" + std::to_string(n) + "|" +
                                   c.camera + "|" + times[n - 1] + "|" + (f == 0 ? first : "png"));
        }
        EXPECT_EQ(Lines(Stdout()), expected);

        const std::vector<std::string> events = {
            "start get all",
            "picture 1 picture 1/2",
            "file 1 " + first + " " + files[0],
            "file 1 png " + files[1],
            "picture 2 picture 2/2",
            "file 2 " + first + " " + files[2],
            "file 2 png " + files[3],
            "end 0 4",
            "top 1 100",
            "top 2 100",
        };
        EXPECT_EQ(ParsedJson("progress", Errors()), events);
    }
}

// A hook that fails ends the run with exit status 5 after the picture whose
// files it was given; the next picture is not fetched. The JSON lines tell
// the error and the end.
TEST_F(HookAndProgress, AFailingHookEndsTheRunWithItsOwnStatus) {
    auto sim = Start("wemb", {"--count", "2"});
    const fs::path out = dir_ / "out";
    EXPECT_EQ(Run("-c wemb -p " + sim.Device() + " get all -f bmp,png -o " + out.string() +
                  " --progress=json --hook 'echo hook ran; exit 7'"),
              5);
    EXPECT_EQ(Lines(Stdout()),
              (std::vector<std::string>{(out / "vlm0001.bmp").string(),
                                        (out / "vlm0001.png").string(), "hook ran"}));
    EXPECT_FALSE(fs::exists(out / "vlm0002.bmp"));
    const std::vector<std::string> events = ParsedJson("progress", Errors());
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3],
              "error 1 5 the hook exited with status 7 for " + (out / "vlm0001.bmp").string());
    EXPECT_EQ(events[events.size() - 2], "end 5 2");
}

// Errors before any picture (here: no camera on the port) are JSON lines
// too, and the run still ends with its "end" line.
TEST_F(HookAndProgress, AnOpenFailureIsAnErrorLineAndAnEnd) {
    EXPECT_EQ(Run("-c wemb -p " + (dir_ / "no-port").string() + " get all --progress=json"), 1);
    EXPECT_EQ(ParsedJson("progress", Errors()),
              (std::vector<std::string>{
                  "start get all", "error - 1 " + (dir_ / "no-port").string() + ": no such device",
                  "end 1 0"}));
}

// The bar is drawn when standard error is a terminal (here one `script`
// gives the tool) unless JSON lines were asked for, and never into a file.
TEST_F(HookAndProgress, TheBarIsForTerminalsOnly) {
    auto sim = Start("wemb", {"--count", "1"});
    const std::string get = CliPath() + " -c wemb -p " + sim.Device() + " get 1 --overwrite -o " +
                            (dir_ / "out").string();
    auto onTerminal = [&](const std::string& options) {
        // Standard output goes to a file; the terminal holds standard error.
        return Shell("script -qec '" + get + options + " >/dev/null' /dev/null");
    };
    const std::string bar = "\r[1/1] picture 1 [";
    EXPECT_NE(onTerminal("").find(bar), std::string::npos);
    const std::string json = onTerminal(" --progress=json");
    EXPECT_EQ(json.find(bar), std::string::npos) << json;
    EXPECT_NE(json.find("{\"event\": \"end\", \"exit_status\": 0, \"files\": 1"), std::string::npos)
        << json;

    ASSERT_EQ(
        Run("-c wemb -p " + sim.Device() + " get 1 --overwrite -o " + (dir_ / "out").string()), 0);
    EXPECT_EQ(Text(Errors()), "");
}

// Ctrl-C during a transfer: standard error still holds JSON lines only,
// ending with the interruption and the end.
TEST_F(HookAndProgress, AnInterruptedRunEndsItsJsonLines) {
    auto sim = Start("wemb", {"--count", "1", "--timing"});
    int status = -1;
    Shell("sh -c '" + CliPath() + " -c wemb -p " + sim.Device() + " get 1 -o " +
              (dir_ / "out").string() + " --progress=json 2>" + (Errors()).string() +
              " & sleep 3; kill -INT $!; wait $!; exit $?'",
          &status);
    EXPECT_EQ(status, 130);
    const std::vector<std::string> events = ParsedJson("progress", Errors());
    // The last events, before the summary of the progress seen.
    auto end = std::find(events.begin(), events.end(), "end 130 0");
    ASSERT_NE(end, events.end()) << ::testing::PrintToString(events);
    ASSERT_NE(end, events.begin());
    EXPECT_EQ(std::prev(end)->substr(0, 12), "error 1 130 ") << *std::prev(end);
}

}  // namespace
