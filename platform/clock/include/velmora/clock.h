// The clock and sleep that every waiting piece of code takes as a parameter
// (break pulses, retries, connect loops), so that tests can run minutes of
// protocol time on a virtual clock in microseconds.
#pragma once

#include <cstdint>
#include <mutex>

namespace velmora {

class Clock {
  public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary origin.
    virtual uint32_t NowMs() = 0;
    // Waits at least `ms` milliseconds.
    virtual void SleepMs(uint32_t ms) = 0;
};

// The real monotonic clock and nanosleep.
Clock& SystemClock();

// A clock that only moves when someone sleeps on it or advances it.
// Thread-safe, so a scripted peer on another thread may read it.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(uint32_t startMs = 0) : nowMs_(startMs) {}
    uint32_t NowMs() override;
    void SleepMs(uint32_t ms) override;
    void Advance(uint32_t ms) { SleepMs(ms); }
    // Total milliseconds slept or advanced since construction.
    uint64_t SleptMs();

  private:
    std::mutex mutex_;
    uint32_t nowMs_;
    uint64_t sleptMs_ = 0;
};

}  // namespace velmora
