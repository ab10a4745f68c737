#include "velmora/bit_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

std::vector<uint8_t> Pattern(size_t length) {
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 73 + 41);
    return data;
}

uint32_t BitsAt(const std::vector<uint8_t>& data, size_t bit, int count) {
    uint32_t bits = 0;
    for (size_t b = bit; b < bit + count; ++b)
        bits = bits << 1 | (b / 8 < data.size() ? (data[b / 8] >> (7 - b % 8)) & 1 : 0);
    return bits;
}

// Widths 0..16 in turn, through Take and through Peek and Skip, in both
// forms of the reader.
void ExpectBitsThenZeros(const std::vector<uint8_t>& data, BitReader in) {
    size_t bit = 0;
    for (int step = 0; bit < data.size() * 8 + 96; ++step) {
        const int count = step % 17;
        const uint32_t expected = BitsAt(data, bit, count);
        if (step % 2 == 0) {
            ASSERT_EQ(in.Take(count), expected) << "bit " << bit;
        } else {
            ASSERT_EQ(in.Peek<16>() >> (16 - count) & ((1u << count) - 1), expected)
                << "bit " << bit;
            in.Skip(count);
        }
        bit += count;
    }
}

TEST(BitReader, GivesTheDataThenZerosAtAnyLength) {
    for (size_t length : {0, 1, 2, 7, 8, 9, 15, 16, 17, 100}) {
        SCOPED_TRACE(length);
        const auto data = Pattern(length);
        ExpectBitsThenZeros(data, BitReader(data.data(), length));
        // Without a length the reader must be given readable bytes; past the
        // bits checked here it reads zeros from the padding.
        auto padded = data;
        padded.resize(length + 16);
        ExpectBitsThenZeros(data, BitReader::WithoutLength(padded.data()));
    }
}

TEST(BitReader, AlignsToTheNextByte) {
    const auto data = Pattern(8);
    BitReader in(data.data(), data.size());
    in.AlignToByte();  // already aligned: nothing skipped
    EXPECT_EQ(in.Take(3), BitsAt(data, 0, 3));
    in.AlignToByte();
    EXPECT_EQ(in.Take(8), data[1]);
    in.Take(16);
    in.AlignToByte();
    EXPECT_EQ(in.Take(8), data[4]);
}

TEST(BitReader, TellsWhenTheBitsConsumedRunPastTheData) {
    for (size_t length : {0, 1, 5, 8, 9, 40}) {
        SCOPED_TRACE(length);
        const auto data = Pattern(length);
        BitReader in(data.data(), length);
        EXPECT_FALSE(in.OutOfData());
        for (size_t left = 8 * length; left > 0;) {
            const int count = left < 13 ? static_cast<int>(left) : 13;
            in.Take(count);
            left -= count;
        }
        in.Peek<16>();  // looking ahead is not consuming
        EXPECT_FALSE(in.OutOfData());
        in.Take(1);
        EXPECT_TRUE(in.OutOfData());
    }
}

// Data ending on a page boundary with an unreadable page after it.
class GuardedData {
  public:
    explicit GuardedData(const std::vector<uint8_t>& data) : page_(sysconf(_SC_PAGESIZE)) {
        void* area =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(area, MAP_FAILED);
        area_ = static_cast<uint8_t*>(area);
        EXPECT_EQ(mprotect(area_ + page_, page_, PROT_NONE), 0);
        start_ = area_ + page_ - data.size();
        std::memcpy(start_, data.data(), data.size());
    }
    ~GuardedData() { munmap(area_, 2 * page_); }
    GuardedData(const GuardedData&) = delete;
    GuardedData& operator=(const GuardedData&) = delete;
    const uint8_t* start() const { return start_; }

  private:
    size_t page_;
    uint8_t* area_ = nullptr;
    uint8_t* start_ = nullptr;
};

TEST(BitReader, WithoutALengthReadsAtMostThreeBytesBeyondTheBitsConsumed) {
    const auto data = Pattern(40);
    const GuardedData guarded(data);
    BitReader in = BitReader::WithoutLength(guarded.start());
    // Up to the last readable byte but three, in steps of every width;
    // a read past the guard would end the test with a fault.
    size_t bit = 0;
    for (int step = 0;; ++step) {
        const int count = 1 + step % 16;
        if (bit + count > 8 * (data.size() - 3)) break;
        ASSERT_EQ(in.Take(count), BitsAt(data, bit, count)) << "bit " << bit;
        bit += count;
    }
    EXPECT_FALSE(in.OutOfData());
}

TEST(BitReader, WithAKnownLengthNeverReadsPastIt) {
    const auto data = Pattern(23);
    const GuardedData guarded(data);
    BitReader in(guarded.start(), data.size());
    ExpectBitsThenZeros(data, in);
}

}  // namespace
}  // namespace velmora
