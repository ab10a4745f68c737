/*
 * Supplies real time from the system's monotonic clock and virtual time from counters that
 * sleeping merely advances, under a mutex.
 */
#include "velmora/clock.h"

#include <cerrno>
#include <ctime>

namespace velmora {
namespace {

class MonotonicClock final : public Clock {
  public:
    uint32_t NowMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Cut to 32 bits, so the value wraps to 0 after about 49.7 days.
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                     static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    }
    void SleepMs(uint32_t ms) override {
        timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        // nanosleep stores the remaining time in left, so an interrupted sleep resumes instead of
        // starting over.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

}  // namespace

Clock& SystemClock() {
    static MonotonicClock clock;
    return clock;
}

uint32_t VirtualClock::NowMs() {
    std::lock_guard lock(mutex_);
    return nowMs_;
}

void VirtualClock::SleepMs(uint32_t ms) {
    std::lock_guard lock(mutex_);
    // This counter can wrap; the 64-bit total keeps counting.
    nowMs_ += ms;
    sleptMs_ += ms;
}

uint64_t VirtualClock::SleptMs() {
    std::lock_guard lock(mutex_);
    return sleptMs_;
}

}  // namespace velmora
