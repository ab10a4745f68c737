/*
 * One thread loops here: it waits for queued input, a change flag or a timeout, runs the input,
 * reads the layer and passes the snapshot on if its fingerprint is new. The queue, the flag, the
 * stop mark and the time of the last news are shared under one mutex, which is released while
 * acts, the reading and the callback run.
 */
#include "layer_link.h"

#include <velmora/win_presenter_contract.h>

#include <chrono>

namespace velmora::presenter {
namespace {

constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr auto kUnreportedChanges = std::chrono::seconds(5);

// Fingerprint leaves out the handle, so it is added here: a window replaced by a look-alike with
// another handle still counts as news.
std::string FingerprintOf(const LayerSnapshot& snapshot) {
    std::string all = std::to_string(snapshot.desktopHeight) + ',' +
                      std::to_string(snapshot.active) + ',' + std::to_string(snapshot.focus) + '\n';
    for (const auto& view : snapshot.windows)
        all += std::to_string(view.hwnd) + Fingerprint(view) + '\n';
    return all;
}

}  // namespace

LayerLink::LayerLink(std::function<void(LayerSnapshot)> changed) : changed_(std::move(changed)) {
    win::SetChangeListener([this] {
        {
            std::lock_guard lock(mutex_);
            layerChanged_ = true;
        }
        wake_.notify_all();
    });
    thread_ = std::thread([this] { Run(); });
}

LayerLink::~LayerLink() {
    win::SetChangeListener(nullptr);
    {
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

std::chrono::steady_clock::duration LayerLink::QuietFor() const {
    std::lock_guard lock(mutex_);
    return std::chrono::steady_clock::now() - lastNews_;
}

void LayerLink::Run() {
    win::ReadWithoutNotice();
    std::string last;
    for (;;) {
        std::deque<std::function<void()>> acts;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kUnreportedChanges,
                           [&] { return stop_ || !acts_.empty() || layerChanged_; });
            // Acts still queued when the link stops are dropped without running.
            if (stop_) return;
            acts.swap(acts_);
            // Cleared before the reading, so a change reported during it sets the flag again and
            // brings another round.
            layerChanged_ = false;
        }
        auto reading = std::chrono::steady_clock::now();
        for (auto& act : acts) act();
        LayerSnapshot snapshot = TakeSnapshot();
        std::string fingerprint = FingerprintOf(snapshot);
        if (fingerprint != last) {
            last = std::move(fingerprint);
            {
                std::lock_guard lock(mutex_);
                lastNews_ = std::chrono::steady_clock::now();
            }
            changed_(std::move(snapshot));
        }
        // A burst of changes is read once a frame, input at once.
        std::unique_lock lock(mutex_);
        // Counted from the start of the reading: one that took 10 ms waits 6 ms more, one of 20 ms
        // not at all.
        wake_.wait_until(lock, reading + kFrame, [&] { return stop_ || !acts_.empty(); });
    }
}

}  // namespace velmora::presenter
