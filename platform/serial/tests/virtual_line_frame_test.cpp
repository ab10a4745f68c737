/*
 * Feeds hand-made byte streams to LineFrameDecoder and checks the frames that come out. One test
 * cuts a valid stream at every piece size, the other announces a payload that is too long.
 */
#include "velmora/virtual_line_frame.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LineFrameDecoder, FramesSurviveAnySplitOfTheStream) {
    std::vector<uint8_t> stream;
    const uint8_t data[] = {'a', 'b', 'c'};
    AppendLineFrame(stream, LineFrameType::kData, data, sizeof data);
    AppendLineFrameU32(stream, LineFrameType::kBitRate, 230400);
    AppendLineFrame(stream, LineFrameType::kBreakOn, nullptr, 0);
    AppendLineFrame(stream, static_cast<LineFrameType>(0x7F), data, 2);  // a later kind
    // Each frame has a 3-byte header before its payload: 6 + 7 + 3 + 5 = 21 bytes.
    ASSERT_EQ(stream.size(), 3u + 3 + 3 + 4 + 3 + 3 + 2);

    // Size 1 splits every header and payload, and size 21 delivers all four frames in one call.
    for (size_t piece = 1; piece <= stream.size(); ++piece) {
        LineFrameDecoder decoder;
        std::vector<LineFrame> frames;
        for (size_t at = 0; at < stream.size(); at += piece) {
            decoder.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            LineFrame frame;
            // One piece can complete several frames, so the decoder is emptied after each Feed.
            while (decoder.Next(&frame)) {
                frames.push_back(frame);
            }
        }
        ASSERT_EQ(frames.size(), 4u) << "piece " << piece;
        EXPECT_EQ(frames[0].payload, std::vector<uint8_t>(data, data + 3));
        EXPECT_EQ(frames[1].type, LineFrameType::kBitRate);
        EXPECT_EQ(LineFrameU32(frames[1].payload, 0), 230400u);
        EXPECT_EQ(frames[2].type, LineFrameType::kBreakOn);
        EXPECT_TRUE(frames[2].payload.empty());
        // A type the decoder has no name for is handed on with its payload and does not break the
        // stream.
        EXPECT_EQ(static_cast<uint8_t>(frames[3].type), 0x7F);
        EXPECT_FALSE(decoder.Broken());
    }
}

TEST(LineFrameDecoder, OversizedLengthBreaksTheStream) {
    // The length is stored low byte first: 0x01 + 0x10 * 256 = 4097. The header alone is enough to
    // break the stream, as only one payload byte follows.
    const uint8_t bad[] = {0x01, 0x01, 0x10, 'x'};  // 4097 bytes announced
    LineFrameDecoder decoder;
    decoder.Feed(bad, sizeof bad);
    LineFrame frame;
    EXPECT_FALSE(decoder.Next(&frame));
    EXPECT_TRUE(decoder.Broken());
}

}  // namespace
}  // namespace velmora
