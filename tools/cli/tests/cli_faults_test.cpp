// velmora-cli under faults and bad input: signals, files that are not
// files, ports that are taken or wrong, and arguments that can be judged
// before a camera is woken up.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli_process.h"
#include "tarq_protocol_constants.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tool as a child process, its output in a file.
struct CliChild {
    // Process id of the tool itself, so a signal sent to it reaches the tool and no shell in
    // between.
    pid_t pid = -1;
    fs::path output;

    // Starts the tool and returns at once. The caller has to call Wait to collect the child, and
    // should read the output after that, when it is complete.
    CliChild(const std::string& arguments, const fs::path& outputFile) : output(outputFile) {
        pid = ::fork();
        if (pid == 0) {
            // The shell's exec replaces the shell with the tool under the same process id; without
            // it kill would hit the shell and leave the tool running. Standard input is /dev/null,
            // so the tool cannot wait for the test's terminal.
            std::string command =
                "exec " + CliPath() + " " + arguments + " >" + output.string() + " 2>&1 </dev/null";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
            ::_exit(127);
        }
    }
    // Does not block: waitpid gives 0 while the child lives. Once the child has ended, this call
    // collects it and its exit status is gone for a later Wait, so use it only where the child is
    // expected to be still running.
    bool Running() {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == 0;
    }
    // The exit status, or -1 when a signal ended it.
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A tool killed by the signal itself gives -1 here, so an expected 130 also proves that it
        // caught the signal and left by its own exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const {
        auto bytes = ReadFile(output);
        return {bytes.begin(), bytes.end()};
    }
};

std::string TextOf(const fs::path& file) {
    auto bytes = ReadFile(file);
    return {bytes.begin(), bytes.end()};
}

// Files of a run, not counting the test's own output files.
bool NoFilesIn(const fs::path& dir) {
    // A folder that was never made counts as empty, because a run may stop before it creates its
    // output folder.
    return !fs::exists(dir) || fs::is_empty(dir);
}

TEST_F(CliEndToEnd, EveryStoppingSignalEndsTheTransferCleanly) {
    // One simulator serves all four runs in turn, so each run after the first also shows that the
    // interrupted one before it left the camera ready to be opened.
    auto sim = Start("wemb", {"--count", "1", "--timing"});
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        fs::path out = dir_ / ("out-" + std::to_string(signal));
        CliChild cli("-c wemb -p " + sim.Device() + " get 1 -o " + out.string(), dir_ / "log.txt");
        // Opening takes a second; the paced picture transfer several more.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ::kill(cli.pid, signal);
        // The status is 130 for each of the signals, not 128 plus the signal's own number: SIGTERM
        // gives 130 here and not 143.
        EXPECT_EQ(cli.Wait(), 130) << strsignal(signal) << ": " << cli.Output();
        EXPECT_TRUE(NoFilesIn(out)) << strsignal(signal);
    }
}

TEST_F(CliEndToEnd, SecondInterruptEndsAtOnceAndTheCameraOpensAgain) {
    // The picture's first block is held back for 8 s: the clean cancel has
    // to wait for the block time-out, the second Ctrl-C does not.
    LaunchOptions options;
    // Launched directly and not through Start, as the test needs a pseudo-terminal.
    options.camera = "wemb";
    options.pty = true;
    options.arguments = {"--count", "1", "--faults", "stall@4:8000"};
    std::string error;
    auto launched = CamsimProcess::Launch(options, &error);
    ASSERT_TRUE(launched) << error;
    CamsimProcess& sim = *launched;
    fs::path out = dir_ / "out";
    CliChild cli("-c wemb -p " + sim.Device() + " get 1 -o " + out.string(), dir_ / "log.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ::kill(cli.pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Makes sure the first signal alone has not ended the tool yet. Otherwise the second one would
    // hit nothing and the time measured below would prove nothing.
    ASSERT_TRUE(cli.Running()) << cli.Output();
    auto second = Clock::now();
    ::kill(cli.pid, SIGINT);
    EXPECT_EQ(cli.Wait(), 130) << cli.Output();
    // About three seconds have passed since the start, so most of the 8 s stall is still to come.
    // Ending within 2 s is possible only if the tool no longer waits for the block.
    EXPECT_LT(Clock::now() - second, std::chrono::seconds(2));
    EXPECT_NE(cli.Output().find("stopping"), std::string::npos) << cli.Output();
    EXPECT_TRUE(NoFilesIn(out));
    std::string status;
    // The same simulator must accept a new connection after the abrupt end, without being
    // restarted.
    EXPECT_EQ(Cli("-c wemb -p " + sim.Device() + " status", &status), 0) << status;
}

TEST_F(CliEndToEnd, FileSizeLimitFailsTheWriteAndLeavesNothing) {
    auto sim = Start("wemb", {"--count", "1"});
    fs::path out = dir_ / "out";
    // Made beforehand so that is_empty below has a folder to look at even though the run fails.
    fs::create_directories(out);
    std::string output;
    // 40 blocks of 512 bytes: far less than a 225 KiB picture.
    int status = -1;
    // The limit is set in the shell that then becomes the tool, so the test program itself keeps
    // its own. It allows 40 * 512 = 20480 bytes, while the picture needs 320 * 240 * 3 = 230400.
    output = Shell("ulimit -f 40; exec " + CliPath() + " -c wemb -p " + sim.Device() +
                       " get 1 -o " + out.string() + " 2>&1",
                   &status);
    // A write past the limit raises SIGXFSZ, which by default kills the process. Status 4
    // therefore shows that the tool survived it and reported the failed write.
    EXPECT_EQ(status, 4) << output;
    EXPECT_NE(output.find("vlm0001.bmp"), std::string::npos) << output;
    // The part that did fit under the limit must be gone too, so no truncated picture is left
    // behind.
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(CliEndToEnd, ASecondRunOnTheSamePortIsRefusedAtOnce) {
    LaunchOptions options;
    options.camera = "tarq";
    options.pty = true;
    options.arguments = {"--count", "1"};
    std::string error;
    auto sim = CamsimProcess::Launch(options, &error);
    ASSERT_TRUE(sim) << error;
    CliChild first("-c tarq -p " + sim->Device() + " status", dir_ / "first.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The test means something only while the first run still holds the port, hence the check just
    // before the second run starts.
    ASSERT_TRUE(first.Running()) << first.Output();
    std::string out;
    auto start = Clock::now();
    // No camera model is given here: the port is already taken, so the refusal has to come before
    // any model matters.
    EXPECT_EQ(Cli("-p " + sim->Device() + " status", &out), 1) << out;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    // The holder is named where the system can tell.
    EXPECT_NE(out.find(sim->Device() + " is in use by velmora-cli (process "), std::string::npos)
        << out;
    // The first run must finish normally, undisturbed by the attempt of the second.
    EXPECT_EQ(first.Wait(), 0) << first.Output();
}

// A camera that answers busy or refuses at open is named so, not taken for
// no camera at all.
TEST_F(CliEndToEnd, ABusyOrRefusingCameraAtOpenSaysSo) {
    const struct {
        const char* camera;
        const char* faults;
        const char* said;
    } cases[] = {
        {"tarq", "busy@1x*", "the Tarq camera on PORT is busy (try again)"},
        {"tarq", "nak@1x*", "the Tarq camera on PORT refused the connection"},
        {"zolk", "nak@1x*", "the Zolk camera on PORT refused the connection"},
    };
    for (const auto& c : cases) {
        auto sim = Start(c.camera, {"--count", "1", "--faults", c.faults});
        std::string out;
        EXPECT_EQ(Cli(std::string("-c ") + c.camera + " -p " + sim.Device() + " status", &out), 1);
        std::string said = c.said;
        // The simulator's device name is known only once it runs, so the table holds the word PORT
        // and its 4 letters are replaced here.
        said.replace(said.find("PORT"), 4, sim.Device());
        EXPECT_NE(out.find(said), std::string::npos) << c.camera << " " << c.faults << ": " << out;
    }
}

TEST_F(CliEndToEnd, PortErrorsTellTheirCauseAndBothNames) {
    fs::path regular = dir_ / "regular";
    std::ofstream(regular) << "x";
    const struct {
        std::string device;
        const char* cause;
    } cases[] = {
        {(dir_ / "missing").string(), "no such device"},
        {regular.string(), "not a serial device"},
        {dir_.string(), "not a serial device"},
        {"/dev/null", "not a serial device"},
    };
    for (const auto& c : cases) {
        // The cause must not depend on the model, and probing with "auto" must not hide it behind
        // a general "no camera found".
        for (const char* camera : {"tarq", "wemb", "auto"}) {
            std::string out;
            EXPECT_EQ(Cli(std::string("-c ") + camera + " -p " + c.device + " status", &out), 1)
                << out;
            EXPECT_NE(out.find(c.device + ": " + c.cause), std::string::npos) << camera << out;
            out.clear();
            // The environment variable maps COM2 to the device. The message then has to carry the
            // name the user typed and the path behind it, as in "COM2 (/dev/null): not a serial
            // device".
            EXPECT_EQ(Cli("-c " + std::string(camera) + " -p COM2 status", &out,
                          "VELMORA_COM2=" + c.device),
                      1);
            EXPECT_NE(out.find("COM2 (" + c.device + "): " + c.cause), std::string::npos)
                << camera << out;
        }
    }
}

// A device the user may not open: as root, run the tool as nobody on a
// pseudo-terminal that belongs to root.
TEST_F(CliEndToEnd, APortTheUserMayNotOpenSaysHowToGetAccess) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
    int master = -1, slave = -1;
    char name[256];
    // Mode 0660 below shuts out everybody but root and this group, and the hint expected at the
    // end names the group.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Open to its group, as serial devices are.
    ASSERT_EQ(::fchown(slave, 0, 20), 0);  // dialout
    ::fchmod(slave, 0660);
    // The supplementary groups are dropped as well, since one inherited from root could still open
    // the device and the refusal would never happen.
    const std::string asNobody =
        "setpriv --reuid=65534 --regid=65534 --clear-groups " + CliPath() + " ";
    int status = -1;
    // A trial run that needs no port. If the build folder is closed to nobody, the test is skipped
    // here instead of taking that failure for the tool's answer about the device.
    Shell(asNobody + "--help >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "the tool cannot be run as nobody from where it lies";
    std::string out = Shell(asNobody + "-p " + name + " status 2>&1", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(std::string(name) + ": permission denied"), std::string::npos) << out;
    EXPECT_NE(out.find("(the device belongs to the group dialout: sudo usermod -aG dialout $USER, "
                       "then log in again)"),
              std::string::npos)
        << out;
    ::close(slave);
    ::close(master);
}

TEST_F(CliEndToEnd, ArgumentsAreCheckedBeforeThePortIsOpened) {
    // The port does not exist: a check made only after opening it would
    // report the port (exit 1) instead.
    fs::path firmware = dir_ / "firmware.bin";
    // Serves two cases: without --yes the missing confirmation is reported, with it the content is
    // looked at and found to be no firmware.
    std::ofstream(firmware) << "program";
    // A Tarq image: the banner, the rest of the header and one block.
    fs::path tarqImage = dir_ / "tarq.bin";
    std::ofstream(tarqImage) << velmora::tarq::kFirmwareBanner << std::string(80 + 256, '\1');
    // The arguments go through a shell, which explains the quoting: '' arrives as an empty
    // argument, and the printf in the last case makes a real escape byte.
    const struct {
        std::string arguments;
        const char* reason;
    } cases[] = {
        {"get 0", "bad picture range '0'"},
        {"get 1-", "bad picture range '1-'"},
        {"get ALL", "bad picture range 'ALL'"},
        {"get 3-1", "runs backwards"},
        {"thumbs 1 -f qpx", "qpx"},
        {"-c wemb get 1 -f qpx", "native files"},
        {"-c wemb get 1 --grey", "--grey"},
        {"delete 0", "delete: expected"},
        {"delete some", "delete: expected"},
        {"config owner", "KEY=VALUE"},
        {"firmware " + firmware.string(), "--yes"},
        {"firmware " + firmware.string() + " --yes", "not a firmware file for a Tarq or Zolk"},
        {"-c zolk firmware " + tarqImage.string() + " --yes",
         "firmware for a Tarq camera, not a Zolk camera"},
        {"-c wemb firmware " + tarqImage.string() + " --yes", "takes no firmware"},
        {"list --hook true", "--hook is for get and thumbs"},
        {"get 1 --progress bar", "bad progress 'bar'"},
        {"--json delete all", "no JSON output"},
        {"--json firmware " + firmware.string() + " --yes", "no JSON output"},
        {"get 1 -o ''", "output directory cannot be empty"},
        {"get 1 -n ''", "template cannot be empty"},
        {"get 1 -n .", "template cannot be '.'"},
        {"get 1 -n ..", "template cannot be '..'"},
        {"get 1 -n 'a\nb'", "control characters"},
        {"get 1 -n \"$(printf 'a\\033b')\"", "control characters"},
    };
    for (const auto& c : cases) {
        std::string out;
        auto start = Clock::now();
        // Status 2 stands for bad arguments. The port named here would give 1, so the status alone
        // tells which check came first.
        EXPECT_EQ(Cli("-p " + (dir_ / "no-port").string() + " " + c.arguments, &out), 2)
            << c.arguments << ": " << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.arguments << ": " << out;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << c.arguments;
    }
    std::string out;
    // A firmware file that cannot be read is neither a bad argument nor a port problem: it gives
    // status 3, and again before the port is tried.
    EXPECT_EQ(Cli("-p " + (dir_ / "no-port").string() + " firmware " +
                      (dir_ / "missing.bin").string() + " --yes",
                  &out),
              3)
        << out;
}

TEST_F(CliEndToEnd, HelpNamesTheTemplatesThatAreUsed) {
    std::string out;
    ASSERT_EQ(Cli("--help", &out), 0);
    EXPECT_NE(out.find("default vlm%%%%,"), std::string::npos) << out;
    EXPECT_NE(out.find("thumbnails vlm%%%%-thumb"), std::string::npos) << out;
}

TEST_F(CliEndToEnd, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
    fs::path fifo = dir_ / "pipe.qpx";
    // Nobody opens the other end, so a plain open for reading would wait without end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path socketPath = dir_ / "socket.qpx";
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy is bounded by the small sun_path field, so the test folder's path has to be short
    // enough to fit; a clipped one would create the socket under another name.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Binding alone creates the socket file; nothing needs to listen on it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::path folder = dir_ / "folder.qpx";
    fs::create_directories(folder);
    fs::path huge = dir_ / "huge.qpx";
    std::ofstream(huge) << "MM";
    // 8 << 30 is 8589934592, the number expected in the message. It does not fit a 32-bit int,
    // hence the ull. The file takes up hardly any disk space, as only its first two bytes were
    // written.
    fs::resize_file(huge, 8ull << 30);  // sparse
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo.string(), "is a FIFO, not a regular file"},
        {socketPath.string(), "is a socket, not a regular file"},
        {folder.string(), "is a directory, not a regular file"},
        {"/dev/null", "is a device, not a regular file"},
        {huge.string(), "too large (8589934592 bytes; the limit is 64 MiB)"},
    };
    for (const auto& c : cases) {
        // Three commands that read a file given by name. The firmware one names a port that does
        // not exist, so it also shows that the file is judged first.
        for (const std::string& command :
             {std::string("info "), "convert -o " + (dir_ / "out").string() + " ",
              "-p " + (dir_ / "no-port").string() + " firmware --yes "}) {
            std::string out;
            int status = -1;
            // A FIFO used to block for ever: `timeout` turns that into a failure.
            out = Shell("timeout 20 " + CliPath() + " " + command + c.path + " 2>&1", &status);
            EXPECT_EQ(status, 3) << command << c.path << ": " << out;
            std::string expected = c.path + ": " + c.reason;
            // Firmware files have a lower limit of their own, so the huge file is refused with
            // another number there.
            if (command.find("firmware") != std::string::npos && c.path == huge.string())
                expected = c.path + ": too large (8589934592 bytes; the limit is 16 MiB)";
            EXPECT_NE(out.find(expected), std::string::npos) << command << out;
        }
    }
    ::close(listener);
}

TEST_F(CliEndToEnd, OneTransferPerPictureWhateverTheFormats) {
    auto sim = Start("tarq", {"--count", "1", "--scene", "photo"});
    std::string port = " -c tarq -p " + sim.Device() + " -q ";
    // Counts the picture transfers in the simulator's log by their command byte. The log keeps
    // growing over both runs, so the second run is judged by the difference.
    auto transfers = [&] {
        std::string log = sim.ReadLog();
        size_t count = 0;
        for (size_t at = log.find("tarq 0x51 "); at != std::string::npos;
             at = log.find("tarq 0x51 ", at + 1))
            ++count;
        return count;
    };
    std::string out;
    ASSERT_EQ(Cli(port + "get 1 -f bmp -o " + (dir_ / "a").string(), &out), 0) << out;
    size_t before = transfers();
    // Exactly one match after a single get shows that the search text really finds transfers;
    // otherwise 0 - 0 could hide a changed log format.
    ASSERT_EQ(before, 1u);
    ASSERT_EQ(Cli(port + "get 1 -f qpx,png,bmp -o " + (dir_ / "b").string(), &out), 0) << out;
    EXPECT_EQ(transfers() - before, 1u);
    // Both runs read the same picture, so writing other formats beside the BMP must not change a
    // byte of it.
    EXPECT_EQ(ReadFile(dir_ / "a/vlm0001.bmp"), ReadFile(dir_ / "b/vlm0001.bmp"));
    EXPECT_TRUE(fs::exists(dir_ / "b/vlm0001.png"));
    EXPECT_TRUE(fs::exists(dir_ / "b/vlm0001.qpx"));
}

// Reads JSON on standard input with an independent parser and prints what
// `expression` (Python, over `d`) gives.
std::string JsonQuery(const std::string& command, const std::string& expression) {
    // The expression stands between single quotes in the shell command and so must not contain one
    // itself. Python's errors are sent into the result, where they make the comparison fail with a
    // readable text; the tool's own standard error is not captured.
    return Shell(command + " | python3 -c 'import json,sys; d=json.load(sys.stdin); print(" +
                 expression + ")' 2>&1");
}

TEST_F(CliEndToEnd, EveryCommandThatTakesJsonPrintsIt) {
    auto sim = Start("tarq", {"--count", "2"});
    std::string cli = CliPath() + " -c tarq -p " + sim.Device() + " --json ";
    std::string out = dir_.string();
    std::string files =
        JsonQuery(cli + "get 1-2 -f qpx,bmp -o " + out,
                  "[(p[\"number\"], [(f[\"format\"], f[\"bytes\"]) for f in p[\"files\"]]) "
                  "for p in d]");
    // With the error code a missing file gives a huge number instead of an exception, so the
    // comparison fails and shows what was printed.
    auto size = [&](const char* name) {
        std::error_code ec;
        return std::to_string(fs::file_size(dir_ / name, ec));
    };
    // The BMP size is fixed by the picture: 756 * 504 * 3 = 1143072 bytes of pixels plus a 78-byte
    // header make 1143150. The native size depends on the content and is read from the disk.
    EXPECT_EQ(files, "[(1, [('qpx', " + size("vlm0001.qpx") +
                         "), ('bmp', 1143150)]), (2, [('qpx', " + size("vlm0002.qpx") +
                         "), ('bmp', 1143150)])]\n");
    EXPECT_EQ(JsonQuery(cli + "thumbs 2 -f png -o " + out, "d[0][\"files\"][0][\"path\"]"),
              (dir_ / "vlm0002-thumb.png").string() + "\n");
    // A failing picture is an entry with its error.
    EXPECT_EQ(JsonQuery(CliPath() + " --json convert -o " + out + "/c " + out + "/vlm0001.qpx " +
                            out + "/missing.qpx",
                        "[(\"error\" in p, len(p[\"files\"])) for p in d]"),
              "[(False, 1), (True, 0)]\n");
    EXPECT_EQ(JsonQuery(cli + "config", "sorted(d)[:2]"), "['clock', 'exposure']\n");
    EXPECT_EQ(JsonQuery(cli + "config flash=off", "d"), "{'changed': {'flash': 'off'}}\n");
    // The simulator started with two pictures, so the new one is number 3. This comes last because
    // it changes the count.
    EXPECT_EQ(JsonQuery(cli + "take", "d[\"number\"]"), "3\n");
}

// A camera or a file must not drive the terminal: owner texts, file names
// and messages print their control characters escaped.
TEST_F(CliEndToEnd, CameraAndFileTextsReachTheTerminalEscaped) {
    auto sim = Start("tarq", {"--count", "1"});
    std::string port = " -c tarq -p " + sim.Device() + " ";
    std::string out;
    // The shell's printf turns the octal codes into a real escape and a real bell byte, which are
    // then stored in the camera as part of the owner text.
    ASSERT_EQ(Cli(port + "config owner=\"$(printf 'A\\033[31mB\\007C')\"", &out), 0) << out;
    // The native file carries the owner text along, so the info cases below can show it without a
    // camera.
    ASSERT_EQ(Cli(port + "-q get 1 -f qpx -o " + dir_.string(), &out), 0) << out;
    fs::rename(dir_ / "vlm0001.qpx", dir_ / "a\x1b]0;title\x07.qpx");
    const std::string shown = "A\\x1b[31mB\\x07C";
    // The pattern keeps the raw bytes of the file name out of the command line; the shell finds
    // the file.
    const std::string file = dir_.string() + "/a*.qpx";
    const struct {
        std::string command;
        int status;
        std::string expected;
    } cases[] = {
        {port + "status", 0, "owner:          " + shown},
        {port + "config", 0, "owner=" + shown},
        {"info " + file, 0, "owner:          " + shown},
        {"info " + file, 0, "a\\x1b]0;title\\x07.qpx:"},
        {"convert -o " + dir_.string() + "/c " + file, 0, "a\\x1b]0;title\\x07.bmp"},
        {"info " + dir_.string() + "/b\x1b[2J.qpx", 3, "b\\x1b[2J.qpx: No such file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cli(c.command, &out), c.status) << c.command << ": " << out;
        // Checks the whole output and not just the expected part: a single raw escape or bell byte
        // anywhere fails the case.
        EXPECT_EQ(out.find_first_of("\x1b\x07"), std::string::npos) << c.command << ": " << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.command << ": " << out;
    }
    ASSERT_EQ(Cli(port + "--json status", &out), 0);
    EXPECT_NE(out.find("A\\u001b[31mB\\u0007C"), std::string::npos) << out;
}

// Sets the value of a LONG entry of a big-endian file's first directory.
void PatchIfd0Long(const fs::path& file, uint16_t tag, uint32_t value) {
    // Changes the value in place and writes the file back at the same length, so all other offsets
    // stay valid. Without an entry of that tag the file is written back unchanged.
    auto bytes = ReadFile(file);
    // Reads n bytes, highest first: 01 11 gives 0x111 = 273. The checked at() throws on a position
    // outside the file instead of reading beyond it.
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | bytes.at(at + static_cast<size_t>(i));
        return v;
    };
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory.
    size_t ifd = be(4, 4);
    for (uint32_t k = 0, n = be(ifd, 2); k < n; ++k) {
        // A directory is a 2-byte count followed by 12-byte entries, with the tag at the start of
        // each and the value at byte 8. For a directory at 8, the entry with k = 1 starts at 8 + 2
        // + 12 = 22.
        size_t entry = ifd + 2 + 12 * k;
        if (be(entry, 2) != tag) continue;
        for (int i = 0; i < 4; ++i)
            bytes.at(entry + 8 + static_cast<size_t>(i)) =
                static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The picture of these files is whole, so they convert; their thumbnail is
// not, and info must not show it as there.
TEST_F(CliEndToEnd, InfoTellsAThumbnailThatIsMissingOrDamaged) {
    std::string out;
    for (const char* camera : {"tarq", "zolk"}) {
        auto sim = Start(camera, {"--count", "1"});
        fs::path file = dir_ / (std::string(camera) + ".qpx");
        ASSERT_EQ(Cli(std::string("-q -c ") + camera + " -p " + sim.Device() + " get 1 -f qpx -n " +
                          camera + " -o " + dir_.string(),
                      &out),
                  0)
            << out;
        // The thumbnail must be reported as present first, so that the later "missing or damaged"
        // can come only from the damage done here.
        ASSERT_EQ(Cli("info " + file.string(), &out), 0) << out;
        EXPECT_NE(out.find("thumbnail:      96x64"), std::string::npos) << out;
        // The two formats need different damage. For the Tarq file an offset far beyond the end
        // leaves every picture byte in place; in the Zolk file the thumbnail lies last, so losing
        // 100 bytes at the end spares the picture.
        if (std::string(camera) == "tarq")
            PatchIfd0Long(file, 273, 0x7FFFFFF0);  // the thumbnail's StripOffsets
        else
            fs::resize_file(file, fs::file_size(file) - 100);  // cut inside the thumbnail
        EXPECT_EQ(Cli("info " + file.string(), &out), 0) << out;
        EXPECT_NE(out.find("thumbnail:      missing or damaged"), std::string::npos) << out;
        EXPECT_EQ(Cli("--json info " + file.string(), &out), 0) << out;
        EXPECT_NE(out.find("\"thumbnail_intact\": false"), std::string::npos) << out;
        EXPECT_EQ(Cli("-q convert -o " + (dir_ / "out").string() + " " + file.string(), &out), 0)
            << out;
    }
}

TEST_F(CliEndToEnd, ABusyCameraIsToldAsBusy) {
    // The 14th command of a Tarq "get 1" is the picture transfer (after the
    // open, the status and the picture's description).
    auto sim = Start("tarq", {"--count", "1", "--faults", "busy@14"});
    std::string out;
    EXPECT_EQ(Cli("-c tarq -p " + sim.Device() + " get 1 -o " + dir_.string(), &out), 1) << out;
    EXPECT_NE(out.find("picture 1: the camera is busy"), std::string::npos) << out;
    // Confirms that the fault hit the picture transfer. If the tool sends more or fewer commands
    // before it, this check fails and the number 14 above has to follow.
    EXPECT_NE(sim.ReadLog().find("0x51 00 01 00 00 -> fault: busy"), std::string::npos);
}

// A camera that cuts picture 2's data short, telling the shorter size: the
// transfer is sound, so the picture is saved whole-sized and the run succeeds,
// with one notice naming that picture on standard error, or one warning event
// of that picture with --progress=json.
TEST_F(CliEndToEnd, PictureDataCutShortIsToldForThatPictureAndStillSaved) {
    const struct {
        const char* camera;
        const char* size;
    } cases[] = {{"tarq", "756 504"}, {"zolk", "756 504"}, {"wemb", "320 240"}};
    const std::string notice = "the picture data ended early";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera);
        auto sim = Start(c.camera, {"--count", "2", "--faults", "cut@2"});
        const std::string port = std::string("-c ") + c.camera + " -p " + sim.Device() + " -q ";
        const fs::path errors = dir_ / "errors.txt";
        const fs::path out = dir_ / c.camera;
        int status = -1;
        // Only standard error goes to the file, so the progress and result texts of standard
        // output cannot mix with the notices.
        Shell(CliPath() + " " + port + "get all -o " + out.string() + " 2>" + errors.string(),
              &status);
        EXPECT_EQ(status, 0);
        // Compared as a whole and not searched: a second notice, or one about picture 1, would
        // fail here.
        EXPECT_EQ(TextOf(errors), "velmora-cli: picture 2: " + notice + "\n");
        for (const char* name : {"vlm0001.bmp", "vlm0002.bmp"})
            EXPECT_NE(Identify(out / name).find(c.size), std::string::npos) << name;
        // Proves that the simulator really cut the data, so the notice was not given for some
        // other reason.
        EXPECT_NE(sim.ReadLog().find("transfer picture 2 fault: data cut to "), std::string::npos)
            << sim.ReadLog();
        EXPECT_EQ(sim.ReadLog().find("transfer picture 1 fault"), std::string::npos);

        // The events go to standard error in place of the notices.
        Shell(CliPath() + " " + port + "--progress=json get 2 --overwrite -o " + out.string() +
                  " 2>" + errors.string(),
              &status);
        // Read again, as the second run has replaced the contents of the file.
        const std::string events = TextOf(errors);
        EXPECT_EQ(status, 0) << events;
        const std::string warning =
            "{\"event\": \"warning\", \"number\": 2, "
            "\"message\": \"picture 2: " +
            notice + "\"}\n";
        const size_t at = events.find(warning);
        EXPECT_NE(at, std::string::npos) << events;
        // The search goes on behind the first warning, so any second one, whatever its text, fails
        // the test.
        EXPECT_EQ(events.find("\"warning\"", at + warning.size()), std::string::npos) << events;
        EXPECT_EQ(events.find("velmora-cli: "), std::string::npos) << events;
    }
}

}  // namespace
