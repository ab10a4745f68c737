#include "velmora/transfer_cancels.h"

#include <algorithm>

namespace velmora {
namespace {

thread_local const TransferCancels::Transfer* current = nullptr;

}  // namespace

TransferCancels::Transfer::Transfer(TransferCancels& all, ULONG picture)
    : all_(all), picture_(picture), outer_(current) {
    const std::lock_guard lock(all_.mutex_);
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

void TransferCancels::Cancel(ULONG picture) {
    const std::lock_guard lock(mutex_);
    for (Transfer* transfer : running_) {
        if (picture == 0 || transfer->picture_ == picture) transfer->cancelled_ = true;
    }
}

}  // namespace velmora
