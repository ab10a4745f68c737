#include "uart_resampler.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

std::string Resample(const std::string& text, uint32_t sendRate, uint32_t receiveRate) {
    const auto bytes = ResampleUartBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                         sendRate, receiveRate);
    return std::string(bytes.begin(), bytes.end());
}

TEST(UartResampler, EqualRatesPassEveryByteValue) {
    std::string all;
    for (int value = 0; value < 256; ++value) {
        all.push_back(static_cast<char>(value));
    }
    for (const uint32_t rate : {9600u, 230400u}) {
        EXPECT_EQ(Resample(all, rate, rate), all);
    }
}

TEST(UartResampler, DifferentRatesGarble) {
    const std::string text =
        "\x1B"
        "B0001;2 picture data";
    const uint32_t rates[] = {9600, 19200, 38400, 57600, 115200, 230400};
    for (const uint32_t send : rates) {
        for (const uint32_t receive : rates) {
            if (send != receive) {
                EXPECT_NE(Resample(text, send, receive), text) << send << " -> " << receive;
            }
        }
    }
}

TEST(UartResampler, SamplesEachBitInTheMiddleOfTheReceiversBitTime) {
    // Received four times faster, the nine low bits of 0x00 (start and data)
    // cover the receiver's whole frame: one 0x00, then no new falling edge.
    EXPECT_EQ(Resample(std::string(1, '\0'), 9600, 38400), std::string(1, '\0'));
    // Received four times slower, the samples fall on sender bits 6, 10,
    // 14...: only the first is inside the frame (data bit 5).
    EXPECT_EQ(Resample("\xFF", 38400, 9600), "\xFF");
    EXPECT_EQ(Resample("\x0F", 38400, 9600), "\xFE");
    EXPECT_TRUE(Resample("", 9600, 19200).empty());
}

}  // namespace
}  // namespace velmora
