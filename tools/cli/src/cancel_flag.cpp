/*
 * Turns the first stopping signal into a flag that running work polls, and a second one into an
 * exit that waits while some thread holds the signals back. The handler, the flags and the count
 * of holders are shared by the whole process. The last holder to let go carries out an exit that
 * was put off.
 */
#include "cancel_flag.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "cli_error.h"

namespace velmora::cli {
namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t g_interrupted = 0;
// Threads that hold the signals back; the signal then reaches another one,
// which must not end the process under them.
std::atomic<int> g_holding{0};
volatile std::sig_atomic_t g_quitWhenReleased = 0;
volatile std::sig_atomic_t g_notice = 1;

void Say(const char* text, size_t length) {
    (void)!::write(STDERR_FILENO, text, length);
}

void OnInterrupt(int signal) {
    if (g_interrupted) {
        if (g_holding.load() == 0) _exit(kExitInterrupted);
        g_quitWhenReleased = 1;
        return;
    }
    g_interrupted = 1;
    // Standard error may be the broken pipe itself.
    if (signal == SIGPIPE || !g_notice) return;
    static const char kStopping[] =
        "\nvelmora-cli: stopping once the camera answers (Ctrl-C again quits at once)\n";
    Say(kStopping, sizeof kStopping - 1);
}

sigset_t StoppingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStoppingSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

void InstallInterruptHandler(bool notice) {
    g_notice = notice ? 1 : 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // The whole set is masked while the handler runs, so a SIGTERM cannot nest inside the handling
    // of a SIGINT on the same thread.
    action.sa_mask = StoppingSet();
    for (int signal : kStoppingSignals) ::sigaction(signal, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Interrupted() {
    return g_interrupted != 0;
}

InterruptsHeld::InterruptsHeld() {
    sigset_t set = StoppingSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    ++g_holding;
}

InterruptsHeld::~InterruptsHeld() {
    // With two holders, the first to leave takes the count from 2 to 1 and goes on; the second
    // reaches 0 and quits, before its old mask is restored.
    if (--g_holding == 0 && g_quitWhenReleased) _exit(kExitInterrupted);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace velmora::cli
