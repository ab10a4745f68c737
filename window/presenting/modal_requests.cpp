/*
 * Holds the installed presenter and puts modal questions to it. Both kinds of question share one
 * template, which picks the callback through a member pointer. The caller gets a pending answer to
 * poll from its message loop.
 */
#include "modal_requests.h"

#include "layer/thread_state.h"

namespace velmora::win {
namespace {

struct Installed {
    std::mutex mutex;
    ModalPresenter presenter;
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

template <typename Answer, typename Request, typename Show>
std::shared_ptr<PendingAnswer<Answer>> Ask(const Request& request, Show ModalPresenter::*show) {
    Show present;
    {
        std::lock_guard lock(TheInstalled().mutex);
        // Copied under the lock and called outside it, so the callback may itself install a
        // presenter without deadlock.
        present = TheInstalled().presenter.*show;
    }
    HMQ queue = CurrentThread()->hmq;
    if (!present || queue == 0) return nullptr;
    auto pending = std::make_shared<PendingAnswer<Answer>>(queue);
    // The callback shares ownership, so an answer that comes after the asker has let go still has
    // a valid target.
    present(request, [pending](Answer answer) { pending->Give(std::move(answer)); });
    return pending;
}

}  // namespace

void SetModalPresenter(ModalPresenter presenter) {
    std::lock_guard lock(TheInstalled().mutex);
    TheInstalled().presenter = std::move(presenter);
}

std::shared_ptr<PendingAnswer<ULONG>> AskPresenter(const MessageBoxRequest& request) {
    return Ask<ULONG>(request, &ModalPresenter::messageBox);
}

std::shared_ptr<PendingAnswer<FileDialogResult>> AskPresenter(const FileDialogRequest& request) {
    return Ask<FileDialogResult>(request, &ModalPresenter::fileDialog);
}

}  // namespace velmora::win
