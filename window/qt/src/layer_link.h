// The presenter's thread between Qt and the layer: it reads the layer's
// state when the layer reports a change (at most once a frame) and reports
// what differs, and it performs the user's input, so that the GUI thread
// never waits for a window thread. An idle program is not read at all but
// for a reading every 5 s that catches a change nobody reported.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "layer_snapshot.h"

namespace velmora::presenter {

class LayerLink {
  public:
    // `changed` runs on the link thread with every snapshot that differs
    // from the one before.
    explicit LayerLink(std::function<void(LayerSnapshot)> changed);
    ~LayerLink();
    LayerLink(const LayerLink&) = delete;
    LayerLink& operator=(const LayerLink&) = delete;

    // Runs `act` on the link thread, in order, before the next reading.
    void Act(std::function<void()> act);

    // How long the layer has shown nothing new (it has settled).
    std::chrono::steady_clock::duration QuietFor() const;

  private:
    void Run();

    std::function<void(LayerSnapshot)> changed_;
    bool layerChanged_ = false;  // guarded by mutex_
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> acts_;
    bool stop_ = false;
    std::chrono::steady_clock::time_point lastNews_ = std::chrono::steady_clock::now();
    std::thread thread_;
};

}  // namespace velmora::presenter
