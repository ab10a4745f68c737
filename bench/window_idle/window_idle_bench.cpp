// What the sample program costs while nobody uses it: its main window and a
// viewer shown by the presenter (offscreen unless a display is set), the
// process's CPU time over a stretch of idle wall time.
//   bench_window_idle [--benchmark_...]   VELMORA_IDLE_SECONDS=60 for a minute
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sample_app.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double IdleSeconds() {
    const char* given = std::getenv("VELMORA_IDLE_SECONDS");
    char* end = nullptr;
    double seconds = given ? std::strtod(given, &end) : 10.0;
    // Anything but a positive number keeps the default.
    if (given && (end == given || *end != '\0')) return 10.0;
    return seconds > 0 ? seconds : 10.0;
}

void IdleSampleProgram(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        int argc = 1;
        char name[] = "bench_window_idle";
        char* argv[] = {name, nullptr};
        velmora::presenter::RunWithPresenter(argc, argv, [&] {
            velmora::sample::SampleApp app;
            app.hab = WinInitialize(0);
            HMQ hmq = WinCreateMsgQueue(app.hab, 0);
            if (!velmora::sample::CreateMainWindow(app)) return 1;
            std::thread idle([&] {
                std::this_thread::sleep_for(std::chrono::seconds(3));  // shown and settled
                double cpuBefore = ProcessCpuSeconds();
                auto wallBefore = std::chrono::steady_clock::now();
                std::this_thread::sleep_for(std::chrono::duration<double>(IdleSeconds()));
                cpu = ProcessCpuSeconds() - cpuBefore;
                wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore)
                           .count();
                WinPostMsg(app.client, WM_CLOSE, 0, 0);
            });
            QMSG message;
            while (WinGetMsg(app.hab, &message, 0, 0, 0)) WinDispatchMsg(app.hab, &message);
            idle.join();
            velmora::sample::EndViewer(app);
            WinDestroyWindow(app.frame);
            WinDestroyMsgQueue(hmq);
            WinTerminate(app.hab);
            return 0;
        });
        state.SetIterationTime(wall);
    }
    state.counters["idle_seconds"] = wall;
    state.counters["cpu_percent_of_a_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(IdleSampleProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
