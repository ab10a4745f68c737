/*
 * Runs the simulator as a child process and owns it until it is stopped. Launch creates a
 * temporary folder, builds the command line, forks, and learns the device name from the first line
 * the child prints into a pipe. The pid and folder are stored as soon as they exist, so that an
 * early return leaves the cleanup to the destructor, which stops the child and removes the folder.
 */
#include "camsim/camsim_launcher.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <velmora/beside_self.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::camsim {
namespace {

// Reads up to the first newline within the deadline; the rest of the pipe is
// left unread (the simulator writes nothing important after it).
std::optional<std::string> ReadFirstLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        // A time-out or an interrupted poll goes round again, and the deadline check at the top
        // ends the loop. The remaining time is worked out afresh each round, so slow output cannot
        // stretch the total.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        // The pipe ending before a newline counts as failure, even if part of a line was read.
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

std::string CamsimExecutableBesideSelf() {
    return test::BesideSelf("velmora-camsim");
}

std::optional<CamsimProcess> CamsimProcess::Launch(const LaunchOptions& options,
                                                   std::string* error) {
    CamsimProcess process;
    std::string folderTemplate =
        (std::filesystem::temp_directory_path() / "velmora-camsim-XXXXXX").string();
    if (!mkdtemp(folderTemplate.data())) {
        *error = "cannot create a temporary folder";
        return std::nullopt;
    }
    process.folder_ = folderTemplate;
    process.logPath_ = process.folder_ + "/exchanges.log";

    std::vector<std::string> args = {
        options.executable.empty() ? CamsimExecutableBesideSelf() : options.executable,
        options.camera};
    if (options.pty) {
        args.push_back("--pty");
    } else {
        args.push_back("--line");
        args.push_back(process.folder_ + "/line.sock");
    }
    args.push_back("--log");
    args.push_back(process.logPath_);
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());

    int out[2];
    if (pipe(out) != 0) {
        *error = "cannot create a pipe";
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        *error = "cannot fork";
        return std::nullopt;
    }
    if (pid == 0) {
        // Standard output becomes the pipe's write end, after which both original descriptors can
        // be closed.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // inherited from the test process.
        _exit(127);
    }
    // If the parent kept its write end open, a child that died early would not give end of file,
    // and the read would last the full time-out.
    close(out[1]);
    process.pid_ = pid;
    std::optional<std::string> line = ReadFirstLine(out[0], options.startTimeoutMs);
    close(out[0]);
    if (!line || line->empty()) {
        *error = "velmora-camsim (" + args[0] + ") named no device";
        return std::nullopt;  // the destructor stops the child
    }
    process.device_ = *line;
    return process;
}

CamsimProcess::CamsimProcess(CamsimProcess&& other) noexcept
    : pid_(other.pid_),
      device_(std::move(other.device_)),
      folder_(std::move(other.folder_)),
      logPath_(std::move(other.logPath_)) {
    // The source object will still be destroyed. A pid of -1 and an empty folder name keep it from
    // stopping the child or deleting the folder that now belong to the new object.
    other.pid_ = -1;
    other.folder_.clear();
}

std::string CamsimProcess::ReadLog() const {
    std::ifstream in(logPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CamsimProcess::Stop() {
    int status = 0;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
        // Makes a second call, such as the destructor's after an explicit Stop, do nothing and
        // return 0.
        pid_ = -1;
    }
    return status;
}

CamsimProcess::~CamsimProcess() {
    Stop();
    if (!folder_.empty()) {
        // The error_code overload reports failure without an exception, which must not leave a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

}  // namespace velmora::camsim
