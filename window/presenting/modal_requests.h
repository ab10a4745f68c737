// A modal call's question to the presenter and the answer it waits for.
#pragma once

#include <velmora/win_modal_presenter.h>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velmora::win {

// The answer, set by whichever thread the presenter answers on; the
// asking thread is woken by a null message so that its loop looks again.
template <typename Answer>
class PendingAnswer {
  public:
    explicit PendingAnswer(HMQ queue) : queue_(queue) {}
    void Give(Answer answer) {
        {
            std::lock_guard lock(mutex_);
            answer_ = std::move(answer);
        }
        WinPostQueueMsg(queue_, WM_NULL, 0, 0);
    }
    std::optional<Answer> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(answer_, std::nullopt);
    }

  private:
    HMQ queue_;
    std::mutex mutex_;
    std::optional<Answer> answer_;
};

// Shows the box with the presenter; null when there is none (headless).
std::shared_ptr<PendingAnswer<ULONG>> AskPresenter(const MessageBoxRequest& request);
std::shared_ptr<PendingAnswer<FileDialogResult>> AskPresenter(const FileDialogRequest& request);

}  // namespace velmora::win
