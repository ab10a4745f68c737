// The transfers a module runs or has waiting for its camera, each with a
// cancel of its own: UM_CANCEL names the picture whose transfer stops (0:
// every one), so closing one picture window never stops another's.
#pragma once

#include <velmora/os_types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace velmora {

class TransferCancels {
  public:
    // One GetImage, registered from its start to its return, on one thread.
    class Transfer {
      public:
        Transfer(TransferCancels& all, ULONG picture);
        ~Transfer();
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;

        bool Cancelled() const { return cancelled_.load(); }
        // The transfer running on the calling thread, for a progress
        // callback that gets only the library's user word; null outside one.
        static const Transfer* Current();

      private:
        friend class TransferCancels;
        TransferCancels& all_;
        ULONG picture_;
        std::atomic<bool> cancelled_{false};
        const Transfer* outer_;
    };

    // UM_CANCEL's mp1: the picture whose transfer stops, 0 for all of them.
    // A cancel for a picture whose GetImage has not begun yet (its window
    // closed just as its worker called) withdraws that call when it begins
    // within a second; a later call is a new opening and goes on.
    void Cancel(ULONG picture);

  private:
    struct Early {
        ULONG picture;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex mutex_;
    std::vector<Transfer*> running_;
    std::vector<Early> early_;
};

// Takes `lock` for the transfer, or gives up (false) once the transfer is
// cancelled while it waits: a withdrawn transfer never reaches the camera.
// (A plain mutex tried in turns: the thread sanitizer cannot follow timed
// waits on a mutex.)
bool LockUnlessCancelled(std::unique_lock<std::mutex>& lock,
                         const TransferCancels::Transfer& transfer);

}  // namespace velmora
