/*
 * Keeps running transfers and recent unmatched cancels in two lists under one mutex, so a cancel
 * meets its transfer whichever comes first. A thread-local pointer links nested transfers, and a
 * thread waiting for the lock polls its atomic flag without taking that mutex.
 */
#include "velmora/transfer_cancels.h"

#include <algorithm>
#include <thread>

namespace velmora {
namespace {

thread_local const TransferCancels::Transfer* current = nullptr;

constexpr auto kEarlyCancelLife = std::chrono::seconds(1);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

}  // namespace

TransferCancels::Transfer::Transfer(TransferCancels& all, ULONG picture)
    : all_(all), picture_(picture), outer_(current) {
    const std::lock_guard lock(all_.mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Age is tested first, so an expired cancel is dropped without effect; a matching one is used
    // up here and spares the next transfer.
    std::erase_if(all_.early_, [&](const Early& early) {
        if (now - early.at > kEarlyCancelLife) return true;
        if (early.picture != picture_) return false;
        cancelled_ = true;
        return true;
    });
    all_.running_.push_back(this);
    current = this;
}

TransferCancels::Transfer::~Transfer() {
    const std::lock_guard lock(all_.mutex_);
    std::erase(all_.running_, this);
    current = outer_;
}

const TransferCancels::Transfer* TransferCancels::Transfer::Current() {
    return current;
}

bool LockUnlessCancelled(std::unique_lock<std::mutex>& lock,
                         const TransferCancels::Transfer& transfer) {
    while (!lock.try_lock()) {
        if (transfer.Cancelled()) return false;
        std::this_thread::sleep_for(kLockPoll);
    }
    // A cancel can land between the last failed try and this success, so the flag is read again
    // and the lock given back.
    if (!transfer.Cancelled()) return true;
    lock.unlock();
    return false;
}

void TransferCancels::Cancel(ULONG picture) {
    const std::lock_guard lock(mutex_);
    bool found = false;
    for (Transfer* transfer : running_) {
        if (picture != 0 && transfer->picture_ != picture) continue;
        transfer->cancelled_ = true;
        found = true;
    }
    if (!found && picture != 0) early_.push_back({picture, std::chrono::steady_clock::now()});
}

}  // namespace velmora
