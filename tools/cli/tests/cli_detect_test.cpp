// detect and -p auto on real pseudo-terminals: the simulators of the three
// cameras, a terminal where nobody answers and one another program holds,
// all under a device folder of the test's own.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "cli_process.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A terminal pair the test holds; nothing answers on it.
struct QuietTerminal {
    QuietTerminal() {
        char name[256];
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
    }
    ~QuietTerminal() {
        ::close(slave);
        ::close(master);
    }
    int master = -1, slave = -1;
    std::string path;
};

class Detect : public CliEndToEnd {
  protected:
    void SetUp() override {
        CliEndToEnd::SetUp();
        devices_ = dir_ / "dev";
        fs::create_directories(devices_);
    }
    CamsimProcess StartOnTerminal(const std::string& camera) {
        LaunchOptions options;
        options.camera = camera;
        options.pty = true;
        std::string error;
        auto sim = CamsimProcess::Launch(options, &error);
        if (!sim) ADD_FAILURE() << "simulator did not start: " << error;
        return std::move(*sim);
    }
    void Device(const std::string& name, const std::string& target) {
        fs::create_symlink(target, devices_ / name);
    }
    int Run(const std::string& arguments, std::string* out, const std::string& environment = "") {
        return Cli(arguments, out, "VELMORA_DEVICE_ROOT=" + devices_.string() + " " + environment);
    }
    std::vector<std::string> ParsedDetect(const std::string& json) {
        const fs::path file = dir_ / "detect.json";
        std::ofstream(file) << json;
        const char* root = std::getenv("VELMORA_SOURCE_DIR");
        int status = -1;
        std::string out =
            Shell(std::string("python3 ") + (root ? root : ".") +
                      "/tools/cli/tests/json_lines.py detect " + file.string() + " 2>&1",
                  &status);
        EXPECT_EQ(status, 0) << out;
        return Lines(out);
    }
    fs::path devices_;
};

TEST_F(Detect, EveryPortIsProbedAtOnceAndTellsWhatHoldsIt) {
    auto tarq = StartOnTerminal("tarq");
    auto zolk = StartOnTerminal("zolk");
    auto wemb = StartOnTerminal("wemb");
    QuietTerminal silent, held;
    ASSERT_EQ(::flock(held.slave, LOCK_EX | LOCK_NB), 0);
    Device("ttyUSB0", tarq.Device());
    Device("ttyUSB1", wemb.Device());
    Device("ttyUSB2", held.path);
    Device("ttyACM0", zolk.Device());
    Device("ttyS0", silent.path);
    std::ofstream(devices_ / "ttyS1") << "no hardware behind";

    std::string out;
    const auto start = std::chrono::steady_clock::now();
    // COM2 is mapped to the Zolk camera's terminal: one device, probed once.
    ASSERT_EQ(Run("detect --json", &out, "VELMORA_COM2=" + zolk.Device()), 0) << out;
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string holder =
        "in use by cli_detect_test (process " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(ParsedDetect(out),
              (std::vector<std::string>{
                  "ttyUSB0 tarq ready owner \"Velmora camsim\"|",
                  "ttyUSB1 wemb ready |",
                  "ttyUSB2 - - |" + (devices_ / "ttyUSB2").string() + " is " + holder,
                  "ttyACM0 zolk ready 4 pictures|",
                  "ttyS0 - - |",
              }));
    // One after the other, the silent port alone takes every model's wait
    // (about 13 s) and the Wemb camera's terminal the two others' (6 s).
    EXPECT_LT(took, std::chrono::seconds(18));

    // The cameras are left as they were: each opens at once afterwards.
    for (const auto& [camera, port] : {std::pair{"tarq", "ttyUSB0"}, std::pair{"zolk", "ttyACM0"},
                                       std::pair{"wemb", "ttyUSB1"}}) {
        EXPECT_EQ(
            Cli(std::string("-c ") + camera + " -p " + (devices_ / port).string() + " list", &out),
            0)
            << camera << out;
        EXPECT_EQ(Lines(out).size(), 4u) << camera << out;
    }
}

TEST_F(Detect, AutoPortTakesTheOneCameraAndRefusesTwo) {
    auto wemb = StartOnTerminal("wemb");
    Device("ttyUSB0", wemb.Device());
    std::string out;
    // The model comes with the port: a Wemb camera needs no -c here.
    ASSERT_EQ(Run("-p auto list", &out), 0) << out;
    EXPECT_EQ(Lines(out).size(), 4u) << out;

    auto tarq = StartOnTerminal("tarq");
    Device("ttyUSB1", tarq.Device());
    EXPECT_EQ(Run("-p auto list", &out), 1) << out;
    EXPECT_NE(
        out.find("-p auto: 2 cameras found, name one with -p: " + (devices_ / "ttyUSB0").string() +
                 ": wemb camera; " + (devices_ / "ttyUSB1").string() + ": tarq camera"),
        std::string::npos)
        << out;

    fs::remove(devices_ / "ttyUSB0");
    fs::remove(devices_ / "ttyUSB1");
    EXPECT_EQ(Run("detect", &out), 1) << out;
    EXPECT_EQ(out, "no serial ports found\n");
    EXPECT_EQ(Run("-p auto status", &out), 1) << out;
    EXPECT_NE(out.find("-p auto: no camera found on any serial port"), std::string::npos) << out;
}

}  // namespace
