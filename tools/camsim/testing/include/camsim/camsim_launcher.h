// Starts velmora-camsim from a test: on a fresh virtual-line socket or a
// pseudo-terminal, waits for its first line (the device to open) and stops
// it again when the handle goes out of scope. The simulator also ends when
// the thread that launched it ends, so launch it from the test's own thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::camsim {

struct LaunchOptions {
    std::string camera = "tarq";         // tarq, zolk or wemb
    bool pty = false;                    // false: --line on a temporary socket
    std::vector<std::string> arguments;  // further options: --scene, --faults, --card ...
    std::string executable;              // empty: velmora-camsim beside the running test
    // The simulator encodes its pictures first; sanitizer builds take long.
    int startTimeoutMs = 60000;
};

class CamsimProcess {
  public:
    // Starts the simulator; nullopt with `error` filled when it does not start
    // or names no device within the time-out.
    static std::optional<CamsimProcess> Launch(const LaunchOptions& options, std::string* error);

    CamsimProcess(CamsimProcess&& other) noexcept;
    CamsimProcess& operator=(CamsimProcess&&) = delete;
    CamsimProcess(const CamsimProcess&) = delete;
    ~CamsimProcess();

    // "sim:SOCKET" or "/dev/pts/N": the value for VELMORA_COMn.
    const std::string& Device() const { return device_; }
    // A log file in the temporary folder, passed as --log.
    const std::string& LogPath() const { return logPath_; }
    std::string ReadLog() const;
    pid_t Pid() const { return pid_; }
    // Stops the simulator and returns its exit status (as waitpid gives it).
    int Stop();

  private:
    CamsimProcess() = default;
    pid_t pid_ = -1;
    std::string device_;
    std::string folder_;
    std::string logPath_;
};

// velmora-camsim in the folder of the running executable.
std::string CamsimExecutableBesideSelf();

}  // namespace velmora::camsim
