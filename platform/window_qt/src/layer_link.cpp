/*
 * Runs one thread that alternates between performing queued actions and reading the layer, waking
 * early when an action arrives. Each reading is reduced to a text fingerprint, and the callback
 * runs only when that differs from the last. The mutex guards the queue, the stop flag and the
 * quiet count; actions and the callback run outside it, so they may call Act themselves.
 */
#include "layer_link.h"

#include <chrono>

namespace velmora::presenter {
namespace {

constexpr auto kReadingInterval = std::chrono::milliseconds(20);

std::string FingerprintOf(const LayerSnapshot& snapshot) {
    std::string all = std::to_string(snapshot.desktopHeight);
    for (const auto& view : snapshot.windows)
        all += std::to_string(view.hwnd) + Fingerprint(view) + '\n';
    return all;
}

}  // namespace

LayerLink::LayerLink(std::function<void(LayerSnapshot)> changed)
    : changed_(std::move(changed)), thread_([this] { Run(); }) {}

LayerLink::~LayerLink() {
    {
        // Once the flag is seen the loop ends, and actions still queued are not run.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void LayerLink::Act(std::function<void()> act) {
    {
        std::lock_guard lock(mutex_);
        acts_.push_back(std::move(act));
    }
    wake_.notify_all();
}

int LayerLink::QuietReadings() const {
    std::lock_guard lock(mutex_);
    return quiet_;
}

void LayerLink::Run() {
    std::string last;
    for (;;) {
        std::deque<std::function<void()>> acts;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kReadingInterval, [&] { return stop_ || !acts_.empty(); });
            if (stop_) return;
            acts.swap(acts_);
        }
        for (auto& act : acts) act();
        LayerSnapshot snapshot = TakeSnapshot();
        std::string fingerprint = FingerprintOf(snapshot);
        // `acts` still holds what was just performed, so a round with actions restarts the quiet
        // count even if nothing visible changed.
        bool same = fingerprint == last && acts.empty();
        {
            std::lock_guard lock(mutex_);
            quiet_ = same ? quiet_ + 1 : 0;
        }
        if (fingerprint == last) continue;
        last = std::move(fingerprint);
        changed_(std::move(snapshot));
    }
}

}  // namespace velmora::presenter
