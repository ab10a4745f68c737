// The serial services against their line: paced delivery on the virtual
// line close to the line rate, and waits that cost no processor time.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "velmora/serial_port.h"
#include "velmora/simline.h"

namespace velmora {
namespace {

// Both ends of one simulated line: `port` is the host's side, `line` the camera's. Building it
// opens the whole connection, and each benchmark run makes its own.
struct TimedLine {
    explicit TimedLine(uint32_t rate) {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char dir[] = "/tmp/velmora-bench-XXXXXX";
        dir_ = mkdtemp(dir);
        SimLineOptions options;
        options.timing = true;
        options.cameraRate = rate;
        std::string error;
        server = SimLineServer::ListenSocket(dir_ + "/line", options, &error);
        APIRET rc = 0;
        // The order matters: the server supplies the device name to open, and the host's side is
        // opened before Accept takes the connection as `line`.
        port = SerialOpen(server->HostDevice(), &rc);
        server->Accept(1000, &line);
        port->SetBitRate(rate);
    }
    // The resets are explicit because members are destroyed only after this body, which would be
    // too late for rmdir: it removes nothing but an empty directory.
    ~TimedLine() {
        port.reset();
        line.reset();
        server.reset();
        rmdir(dir_.c_str());
    }
    std::string dir_;
    std::unique_ptr<SimLineServer> server;
    std::unique_ptr<SerialPort> port;
    std::unique_ptr<SimLine> line;
};

double Seconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

// Camera to host: a block of 0.2 s of line time, timed from the first
// byte sent to the last one read.
void BM_VirtualLineCameraToHost(benchmark::State& state) {
    const auto rate = static_cast<uint32_t>(state.range(0));
    TimedLine timed(rate);
    // A byte takes ten bits on the line, so rate / 10 is bytes per second and a fifth of that
    // lasts 0.2 s: 192 bytes at 9600, 4608 at 230400.
    const size_t count = rate / 10 / 5;
    const std::vector<uint8_t> block(count, 0x55);
    std::vector<uint8_t> received(count);
    double ratioSum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Sending on a second thread lets the host wait while the bytes are still being paced out.
        std::thread camera([&] { timed.line->Send(block.data(), block.size()); });
        ULONG queued = 0;
        timed.port->WaitForInput(static_cast<ULONG>(count), 10000, &queued);
        // The clock stops when the wait returns, so the join and the copy out of the queue aren't
        // timed. That read also empties the queue for the next iteration.
        const auto elapsed = std::chrono::steady_clock::now() - start;
        camera.join();
        ULONG actual = 0;
        timed.port->ReadAvailable(received.data(), static_cast<ULONG>(count), &actual);
        state.SetIterationTime(Seconds(elapsed));
        // Measured time over ideal line time: 0.21 s for a 0.2 s block adds 1.05. The counter
        // reports the mean over the iterations.
        ratioSum += Seconds(elapsed) / (count * 10.0 / rate);
    }
    state.counters["vs_line_time"] = ratioSum / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count));
}

// Host to camera: the simulator reads a block the host wrote at once.
void BM_VirtualLineHostToCamera(benchmark::State& state) {
    const auto rate = static_cast<uint32_t>(state.range(0));
    TimedLine timed(rate);
    const size_t count = rate / 10 / 5;
    const std::vector<uint8_t> block(count, 0x55);
    std::vector<uint8_t> received(count);
    double ratioSum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ULONG written = 0;
        timed.port->Write(block.data(), static_cast<ULONG>(count), &written);
        size_t total = 0;
        // One read may return only part of the block, so the parts are added up behind each other;
        // a timeout ends the loop, so missing bytes can't hold it forever.
        while (total < count) {
            size_t got = 0;
            SimLineEvent event;
            if (timed.line->Read(received.data() + total, count - total, 10000, &got, &event) ==
                SimLineStatus::kTimedOut) {
                break;
            }
            total += got;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(Seconds(elapsed));
        ratioSum += Seconds(elapsed) / (count * 10.0 / rate);
    }
    state.counters["vs_line_time"] = ratioSum / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count));
}

// Counts the processor time of all threads in the process, so work done on a background thread
// during a wait shows up too.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A one-second wait for data that never comes; the figure that matters is
// the processor time (cpu_ms), which should stay near zero.
void WaitForSilence(benchmark::State& state, SerialPort& port) {
    double cpuSum = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        ULONG queued = 0;
        port.WaitForInput(12, 1000, &queued);
        cpuSum += ProcessCpuSeconds() - cpuBefore;
    }
    // Mean per wait in milliseconds: 0.006 s over 3 iterations gives 2.
    state.counters["cpu_ms"] = cpuSum * 1000.0 / static_cast<double>(state.iterations());
}

void BM_SilentWaitPseudoTerminal(benchmark::State& state) {
    int master = -1;
    int slave = -1;
    char name[256];
    // The master end stays open and unwritten during the wait; closing it would hang up the line
    // and could end the wait early.
    openpty(&master, &slave, name, nullptr, nullptr);
    APIRET rc = 0;
    auto port = SerialOpen(name, &rc);
    WaitForSilence(state, *port);
    port.reset();
    close(slave);
    close(master);
}

// Nothing is sent from the camera's side, so the wait runs into its timeout here as well.
void BM_SilentWaitVirtualLine(benchmark::State& state) {
    TimedLine timed(9600);
    WaitForSilence(state, *timed.port);
}

// Manual time makes the library use the span set in the loop. Five iterations of 0.2 s keep each
// rate to about a second.
BENCHMARK(BM_VirtualLineCameraToHost)
    ->Arg(9600)
    ->Arg(38400)
    ->Arg(115200)
    ->Arg(230400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_VirtualLineHostToCamera)
    ->Arg(9600)
    ->Arg(38400)
    ->Arg(115200)
    ->Arg(230400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// The count is fixed because the library otherwise chooses it from processor time, which is near
// zero here, and would repeat the one-second wait far too often.
BENCHMARK(BM_SilentWaitPseudoTerminal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SilentWaitVirtualLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
