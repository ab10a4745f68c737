/*
 * Runs the user's command for the files of a picture and turns how it ended into an exit status.
 * RunPictureHooks fills a HookFile for each file in turn and hands it to RunHook, which builds the
 * environment, spawns the shell and waits for it. The shell for one file has therefore ended
 * before the next one starts.
 */
#include "hook_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "camera_time.h"
#include "commands.h"

extern char** environ;

namespace velmora::cli {
namespace {

// The tool's environment without any VELMORA_ variable the hook is given,
// then those.
std::vector<std::string> HookEnvironment(const HookFile& file) {
    const std::pair<const char*, std::string> own[] = {
        {"VELMORA_FILE", file.path},     {"VELMORA_PICTURE", std::to_string(file.picture)},
        {"VELMORA_CAMERA", file.camera}, {"VELMORA_CAPTURE_TIME", file.captureTime},
        {"VELMORA_FORMAT", file.format},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const auto& [name, value] : own) {
            size_t length = std::strlen(name);
            // The '=' must follow the name at once, so VELMORA_FILE does not also drop a variable
            // called VELMORA_FILENAME. Reading at `length` stays inside the entry, because a full
            // match means it is at least that long.
            if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') replaced = true;
        }
        if (!replaced) environment.emplace_back(*entry);
    }
    for (const auto& [name, value] : own) environment.push_back(std::string(name) + "=" + value);
    return environment;
}

}  // namespace

std::optional<CliError> RunHook(const std::string& command, const HookFile& file) {
    std::vector<std::string> environment = HookEnvironment(file);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    // These pointers reach into the strings of `environment`, which must stay unchanged until the
    // spawn has returned.
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The argument array takes pointers to writable characters, so the constant texts and
    // `command` are copied into local strings.
    std::string shell = "sh", flag = "-c", script = command;
    char* argv[] = {shell.data(), flag.data(), script.data(), nullptr};

    // What the tool has printed comes before what the hook prints.
    std::fflush(stdout);
    std::fflush(stderr);
    // The hook starts with the signals as a shell expects them, not as the
    // tool has set them (SIGXFSZ ignored, interrupts held).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The mask and the set of default signals are ignored unless these two flags are set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, "/bin/sh", nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself instead of setting errno. A command that the
    // shell cannot find is not caught here: the shell starts and then exits with 127, which is
    // reported further down.
    if (rc != 0)
        return CliError{kExitHook,
                        "the hook could not be started: " + std::string(std::strerror(rc))};
    int status = 0;
    // A signal to the tool can interrupt the wait while the hook still runs, so EINTR waits again;
    // giving up would leave the child unreaped.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return CliError{kExitHook,
                            "waiting for the hook: " + std::string(std::strerror(errno))};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    // Without WUNTRACED the wait reports only children that have ended, so one that did not exit
    // was killed by a signal.
    std::string how = WIFEXITED(status)
                          ? "exited with status " + std::to_string(WEXITSTATUS(status))
                          : "was ended by signal " + std::to_string(WTERMSIG(status));
    return CliError{kExitHook, "the hook " + how + " for " + file.path};
}

int RunPictureHooks(const CliOptions& options, const std::string& cameraKind, int number,
                    const std::optional<CameraTime>& taken, const std::vector<FileForHook>& files) {
    if (!options.hook || files.empty()) return kExitOk;
    // A model without a capture time leaves it empty.
    std::string captureTime;
    if (taken) {
        captureTime = FormatCameraTime(*taken);
        // Position 10 follows the ten characters of a date such as 1999-12-28, which gives the
        // form 1999-12-28T12:20:00.
        captureTime[10] = 'T';
    }
    for (const auto& file : files) {
        HookFile hookFile{file.path, number, cameraKind, captureTime,
                          OutputFormatName(file.format)};
        if (auto error = RunHook(*options.hook, hookFile)) return Report(*error);
    }
    return kExitOk;
}

}  // namespace velmora::cli
