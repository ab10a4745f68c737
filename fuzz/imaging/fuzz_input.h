// Takes fuzzer bytes apart: fields first, the rest is the compressed data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tarqip.h"

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t Take(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | (position_ < size_ ? data_[position_++] : 0);
        return v;
    }
    // Takes a record when the next flag byte is odd.
    template <typename Record>
    bool TakeRecord(Record& record) {
        if (!(Take(1) & 1) || size_ - position_ < sizeof record) return false;
        std::memcpy(&record, data_ + position_, sizeof record);
        position_ += sizeof record;
        return true;
    }
    // The rest, copied so that a read past it is caught.
    std::unique_ptr<uint8_t[]> Rest(size_t& length) {
        length = position_ < size_ ? size_ - position_ : 0;
        std::unique_ptr<uint8_t[]> copy(new uint8_t[length ? length : 1]);
        if (length) std::memcpy(copy.get(), data_ + position_, length);
        return copy;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// An initialised context configured from the input.
struct FuzzContext {
    explicit FuzzContext(FuzzInput& in) : block(new IpContext) {
        IpInitIPM(block.get());
        IpCompressionTable table;
        if (in.TakeRecord(table)) IpSetCompressionTable(block.get(), &table);
        IpCameraColorMatrix matrix;
        if (in.TakeRecord(matrix)) IpSetCameraColorMatrix(block.get(), &matrix);
        IpDisplayCharacteristics display;
        if (in.TakeRecord(display)) IpSetDisplayCharacteristics(block.get(), &display);
        IpCalculateColorTables(block.get());
    }
    ~FuzzContext() { IpEndIPM(block.get()); }
    std::unique_ptr<IpContext> block;
};

// A layout with sizes of at most `limit` (so that runs stay short).
inline IpImageLayout TakeLayout(FuzzInput& in, uint32_t limit) {
    IpImageLayout l{};
    l.fullWidth = static_cast<uint16_t>(in.Take(2) % limit);
    l.fullHeight = static_cast<uint16_t>(in.Take(2) % limit);
    l.cropWidth = static_cast<uint16_t>(in.Take(2) % limit);
    l.cropHeight = static_cast<uint16_t>(in.Take(2) % limit);
    l.outputFormat = in.Take(1) % 5;
    l.orientation = in.Take(1) % 6;
    l.firstRow = static_cast<uint16_t>(in.Take(2) % limit);
    l.rowCount = static_cast<uint16_t>(in.Take(2) % limit);
    l.firstStrip = in.Take(1) % 3;
    l.lastStrip = in.Take(1) % 3;
    return l;
}
