/*
 * Packs and unpacks the frames of the virtual line's byte stream: a type byte, a 16-bit payload
 * length with its low byte first, then the payload. The append functions add whole frames to a
 * caller's vector. The decoder gathers stream pieces of any size through Feed, and Next hands out
 * one complete frame per call until it returns false.
 */
#include "velmora/virtual_line_frame.h"

#include <algorithm>

namespace velmora {

void AppendLineFrame(std::vector<uint8_t>& out, LineFrameType type, const uint8_t* payload,
                     size_t size) {
    // A longer payload is cut here without notice, so callers with more bytes split them over
    // several frames.
    size = std::min(size, kLineFrameMaxPayload);
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(static_cast<uint8_t>(size & 0xFF));
    out.push_back(static_cast<uint8_t>(size >> 8));
    out.insert(out.end(), payload, payload + size);
}

void AppendLineFrameU32(std::vector<uint8_t>& out, LineFrameType type, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    AppendLineFrame(out, type, bytes, sizeof bytes);
}

uint32_t LineFrameU32(const std::vector<uint8_t>& payload, size_t offset) {
    uint32_t value = 0;
    // Low byte first; bytes past the end count as zero. The payload 80 25 (hex) gives 0x2580, that
    // is 9600.
    for (size_t i = 0; i < 4 && offset + i < payload.size(); ++i) {
        value |= static_cast<uint32_t>(payload[offset + i]) << (8 * i);
    }
    return value;
}

void LineFrameDecoder::Feed(const uint8_t* bytes, size_t size) {
    if (start_ > 0 && start_ == pending_.size()) {
        pending_.clear();
        start_ = 0;
    }
    pending_.insert(pending_.end(), bytes, bytes + size);
}

bool LineFrameDecoder::Next(LineFrame* frame) {
    if (broken_ || pending_.size() - start_ < kLineFrameHeaderSize) {
        return false;
    }
    const uint8_t* head = pending_.data() + start_;
    const size_t length = head[1] | static_cast<size_t>(head[2]) << 8;
    // The stream has no marker to find the next frame by, so after an impossible length Next
    // refuses for good.
    if (length > kLineFrameMaxPayload) {
        broken_ = true;
        return false;
    }
    if (pending_.size() - start_ < kLineFrameHeaderSize + length) {
        return false;
    }
    frame->type = static_cast<LineFrameType>(head[0]);
    frame->payload.assign(head + kLineFrameHeaderSize, head + kLineFrameHeaderSize + length);
    start_ += kLineFrameHeaderSize + length;
    // Taken frames are only skipped by start_ and erased in bulk, as erasing after each one would
    // move the remaining bytes every time.
    if (start_ > 65536) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(start_));
        start_ = 0;
    }
    return true;
}

}  // namespace velmora
