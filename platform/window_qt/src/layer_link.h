// The presenter's thread between Qt and the layer: it reads the layer's
// state every few milliseconds and reports changes, and it performs the
// user's input, so that the GUI thread never waits for a window thread.
#pragma once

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

    // Snapshots in a row that found nothing new (the layer has settled).
    int QuietReadings() const;

  private:
    void Run();

    std::function<void(LayerSnapshot)> changed_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> acts_;
    bool stop_ = false;
    int quiet_ = 0;
    std::thread thread_;
};

}  // namespace velmora::presenter
