/*
 * Runs synthetic streams through the public conversion calls and checks the output bytes, return
 * codes, progress reports and the early-end flag. The fixture gives each test an initialised
 * context with computed tables; Layout describes the whole output as one strip, and Convert cuts
 * it into strips and passes them in order on that context, because a later strip continues the
 * picture the first one opened. Tests that change the matrix or the display settings must compute
 * the tables again before converting. Streams are either random but repeatable or written code by
 * code to give known samples. The mosaic tests share the fixture but call a conversion that
 * accepts just the whole upright picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "stream_writer.h"
#include "tarqip.h"

namespace {

using tarqip_test::BitWriter;

constexpr int kW = 768, kH = 512;

std::vector<uint8_t> RandomStream(size_t size = 300000) {
    // The fixed seed gives the same bytes on every call, and a shorter size gives a prefix of a
    // longer one.
    std::mt19937 rng(11);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

class PictureConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = std::make_unique<IpContext>();
        ASSERT_EQ(IpInitIPM(ctx()), IP_OK);
        ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    }
    void TearDown() override { IpEndIPM(ctx()); }
    IpContext* ctx() { return context_.get(); }

    static IpImageLayout Layout(uint32_t format, uint32_t orientation, int cropW = kW,
                                int cropH = kH) {
        // Rows are counted in the output, so a quarter turn takes them from the crop's width: a
        // 756 x 504 crop gives 756 rows in orientation 1 and 504 in orientation 0.
        const int rows = (orientation % 2) ? cropW : cropH;
        return {kW,
                kH,
                static_cast<uint16_t>(cropW),
                static_cast<uint16_t>(cropH),
                format,
                orientation,
                0,
                0,
                static_cast<uint16_t>(rows),
                1,
                1};
    }

    // The whole output in strips of `stripRows` (the last one shorter).
    std::vector<uint8_t> Convert(const std::vector<uint8_t>& stream, IpImageLayout layout,
                                 int stripRows, IpResult* result = nullptr,
                                 const IpProgress* progress = nullptr) {
        // On entry rowCount is the height of the whole output. It must be saved here, because the
        // loop reuses the field for the height of each strip.
        const int rows = layout.rowCount,
                  columns = (layout.orientation % 2) ? layout.cropHeight : layout.cropWidth;
        const int bytesPerPixel = layout.outputFormat == 0 ? 1 : 3;
        // The 64 extra bytes are a guard: they keep their fill value unless a strip writes beyond
        // the picture.
        std::vector<uint8_t> out(static_cast<size_t>(rows) * columns * bytesPerPixel + 64, 0x5A);
        IpProgress none{};
        for (int y = 0; y < rows; y += stripRows) {
            layout.firstRow = static_cast<uint16_t>(y);
            // With 504 rows and strips of 54, nine full strips reach row 486 and the last one has
            // 18 rows.
            layout.rowCount = static_cast<uint16_t>(std::min(stripRows, rows - y));
            // Both flags are set when one strip covers everything. The first opens the picture and
            // the last finishes it.
            layout.firstStrip = y == 0;
            layout.lastStrip = y + layout.rowCount >= rows;
            IpResult r =
                IpConvertImageToRGBEx(ctx(), stream.data(), stream.size(),
                                      out.data() + static_cast<size_t>(y) * columns * bytesPerPixel,
                                      &layout, progress ? progress : &none);
            // The loop stops at the first failure, so the caller sees that code, or IP_OK from the
            // last strip.
            if (result) *result = r;
            if (r != IP_OK) break;
            // The layout starts with a stride of 0, so this shows that the conversion filled it in
            // and that rows follow each other without padding, as the output offset above assumes.
            EXPECT_EQ(layout.rowStride, columns * bytesPerPixel);
        }
        for (size_t i = out.size() - 64; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0x5A) << "written past the picture";
        // The guard is cut off so that callers compare picture bytes alone.
        out.resize(out.size() - 64);
        return out;
    }

    std::unique_ptr<IpContext> context_;
};

TEST_F(PictureConversion, UniformMidGrey) {
    const std::vector<uint8_t> stream = tarqip_test::UniformPicture(kW, kH);
    // The loops below keep four samples from the edge: green reads the mosaic two samples away,
    // and sharpening reads green two further away. Inside that margin green is (0 + 2 * 256 + 2)
    // >> 2 = 128 and there is nothing to sharpen.
    std::vector<uint8_t> grey = Convert(stream, Layout(0, 0), kH);
    // tone[Lin[128]] = base tone[188] = 123 away from the borders.
    for (int y = 4; y < kH - 4; y += 9)
        for (int x = 4; x < kW - 4; x += 7) ASSERT_EQ(grey[y * kW + x], 123) << y << "," << x;
    // The zero border shows in the outermost interpolated values: the corner
    // is darker; (511, 1) brightens, its vertical activity being the larger.
    EXPECT_EQ(grey[0 * kW + 0], 95);  // green (256 - 128 + 256 + 2) >> 2 = 96, tone[Lin[96]]
    // Here the vertical activity is 128 + 128 = 256 and the horizontal one 128, so green comes
    // from the row: (128 + 2 * 256 + 2) >> 2 = 160, above the 128 of the picture.
    EXPECT_EQ(grey[(kH - 1) * kW + 1], 155);
    std::vector<uint8_t> colour = Convert(stream, Layout(1, 0), kH);
    // Colour goes through sums of matrix table entries instead of the grey path, so it may differ
    // from the grey value by one step.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(colour[(200 * kW + 300) * 3 + c], 123, 1);
}

TEST_F(PictureConversion, GreyOutputIgnoresTheColourMatrix) {
    const std::vector<uint8_t> stream = RandomStream();
    std::vector<uint8_t> before = Convert(stream, Layout(0, 0), kH);
    std::vector<uint8_t> colourBefore = Convert(stream, Layout(1, 0), kH);
    IpCameraColorMatrix odd = {{{0.1, 3, -1, -1}, {0.2, -2, 0.5, 2}, {0, 1, 1, 1}}};
    ASSERT_EQ(IpSetCameraColorMatrix(ctx(), &odd), IP_OK);
    ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    EXPECT_EQ(Convert(stream, Layout(0, 0), kH), before);
    // Shows that the new matrix took effect; without this the unchanged grey output would prove
    // nothing.
    EXPECT_NE(Convert(stream, Layout(1, 0), kH), colourBefore);
}

// The display settings reach the output only through IpCalculateColorTables;
// the defaults set explicitly (gamma 2.3: exponent 1) give the same tables.
TEST_F(PictureConversion, DisplaySettingsAndTheToneTable) {
    const std::vector<uint8_t> stream = RandomStream();
    const std::vector<uint8_t> grey = Convert(stream, Layout(0, 0), kH);
    const std::vector<uint8_t> colour = Convert(stream, Layout(1, 0), kH);
    IpDisplayCharacteristics display;
    ASSERT_EQ(IpGetDisplayCharacteristics(ctx(), &display), IP_OK);
    ASSERT_EQ(IpSetDisplayCharacteristics(ctx(), &display), IP_OK);
    // Setting even identical values makes the tables stale, so they are computed again before the
    // comparison.
    ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    EXPECT_EQ(Convert(stream, Layout(0, 0), kH), grey);
    EXPECT_EQ(Convert(stream, Layout(1, 0), kH), colour);
    display.gamma = 1.0;
    ASSERT_EQ(IpSetDisplayCharacteristics(ctx(), &display), IP_OK);
    ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    const std::vector<uint8_t> darker = Convert(stream, Layout(0, 0), kH);
    EXPECT_NE(darker, grey);
    EXPECT_LE(darker[200 * kW + 300], grey[200 * kW + 300]);
    // Goes back to the defaults after the gamma change. This also leaves the tables stale until
    // the next call.
    ASSERT_EQ(IpInitDisplayCharacteristics(ctx()), IP_OK);
    ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    EXPECT_EQ(Convert(stream, Layout(0, 0), kH), grey);
}

// Any even split into strips gives the bytes of one strip, in every
// orientation and format, with a crop.
TEST_F(PictureConversion, StripsGiveTheSameBytesAsOneStrip) {
    const std::vector<uint8_t> stream = RandomStream();
    for (uint32_t format : {0u, 1u})
        for (uint32_t orientation : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE("format " + std::to_string(format) + " orientation " +
                         std::to_string(orientation));
            // A crop smaller than the picture makes the strips start inside the decoded area
            // instead of at its edge.
            IpImageLayout layout = Layout(format, orientation, 756, 504);
            std::vector<uint8_t> whole = Convert(stream, layout, layout.rowCount);
            // 54 divides the 756 rows of a quarter turn into 14 strips but leaves a shorter last
            // strip for 504 rows, so both cases are covered.
            EXPECT_EQ(Convert(stream, layout, 54), whole);
            // Two rows are the smallest strip allowed, as odd row counts are refused. Every second
            // row then begins a new call, so whatever interpolation and sharpening need from
            // neighbouring rows must carry over between calls.
            EXPECT_EQ(Convert(stream, layout, 2), whole);
        }
}

TEST_F(PictureConversion, QuarterTurnShape) {
    const std::vector<uint8_t> stream = RandomStream();
    IpImageLayout layout = Layout(1, 1);
    EXPECT_EQ(layout.rowCount, kW);
    std::vector<uint8_t> turned = Convert(stream, layout, kW);  // checks the guard bytes
    EXPECT_EQ(turned.size(), static_cast<size_t>(kW) * kH * 3);
}

TEST_F(PictureConversion, LayoutChecks) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(IpImageLayout&);
    };
    const Case cases[] = {
        {"format 2", [](IpImageLayout& l) { l.outputFormat = 2; }},
        {"format 3", [](IpImageLayout& l) { l.outputFormat = 3; }},
        {"odd crop width", [](IpImageLayout& l) { l.cropWidth = 755; }},
        {"odd full height", [](IpImageLayout& l) { l.fullHeight = 511; }},
        {"orientation 4", [](IpImageLayout& l) { l.orientation = 4; }},
        {"first row 1", [](IpImageLayout& l) { l.firstRow = 1, l.rowCount = 2; }},
        {"row count 0", [](IpImageLayout& l) { l.rowCount = 0; }},
        {"odd row count", [](IpImageLayout& l) { l.rowCount = 3; }},
        {"past the end", [](IpImageLayout& l) { l.firstRow = 510, l.rowCount = 4; }},
        {"770 x 512", [](IpImageLayout& l) { l.fullWidth = l.cropWidth = 770; }},
        {"crop wider than the picture",
         [](IpImageLayout& l) { l.fullWidth = 600, l.cropWidth = 602; }},
        {"zero crop width", [](IpImageLayout& l) { l.cropWidth = 0; }},
        {"too wide for the line buffers",
         [](IpImageLayout& l) {
             // These 388,000 pixels are fewer than the 393,216 of 768 x 512, so a limit on the
             // total size alone would let this layout through.
             l.fullWidth = l.cropWidth = 776, l.fullHeight = l.cropHeight = 500, l.rowCount = 500;
         }},
        {"a later strip with no picture open", [](IpImageLayout& l) { l.firstStrip = 0; }},
    };
    const std::vector<uint8_t> stream = RandomStream();
    std::vector<uint8_t> out(kW * kH * 3);
    IpProgress progress{};
    // All cases share one context and none may open a picture, since the last one expects a later
    // strip to be refused for lack of an open picture.
    for (const auto& c : cases) {
        // Starting again from a valid layout ties each refusal to a single case's change.
        IpImageLayout layout = Layout(1, 0);
        c.change(layout);
        EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), &layout, &progress),
                  IP_BAD_ARGUMENT)
            << c.name;
    }
    IpImageLayout layout = Layout(1, 0);
    // From here the layout is valid and one pointer at a time is null. The progress struct is
    // required too: a caller without a callback passes a zeroed one.
    EXPECT_EQ(IpConvertImageToRGB(ctx(), nullptr, out.data(), &layout, &progress), IP_BAD_ARGUMENT);
    EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), nullptr, &layout, &progress),
              IP_BAD_ARGUMENT);
    EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), nullptr, &progress),
              IP_BAD_ARGUMENT);
    EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), &layout, nullptr),
              IP_BAD_ARGUMENT);
}

TEST_F(PictureConversion, StaleTables) {
    const std::vector<uint8_t> stream = RandomStream();
    std::vector<uint8_t> out(kW * kH * 3);
    IpProgress progress{};
    IpImageLayout layout = Layout(1, 0);
    IpCompressionTable table;
    IpGetCompressionTable(ctx(), &table);
    ASSERT_EQ(IpSetCompressionTable(ctx(), &table), IP_OK);
    // Setting the compression table does not make the colour tables stale, so the conversion still
    // runs.
    EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), &layout, &progress), IP_OK);
    IpCameraColorMatrix matrix;
    IpGetCameraColorMatrix(ctx(), &matrix);
    // Writing back the very same matrix still counts as a change.
    ASSERT_EQ(IpSetCameraColorMatrix(ctx(), &matrix), IP_OK);
    EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), &layout, &progress),
              IP_TABLES_STALE);
    // Clears the staleness left by the matrix, so that the next refusal can come just from the
    // display settings.
    ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    ASSERT_EQ(IpInitDisplayCharacteristics(ctx()), IP_OK);
    EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), &layout, &progress),
              IP_TABLES_STALE);
    IpContext fresh;
    // Initialising alone does not compute the colour tables.
    ASSERT_EQ(IpInitIPM(&fresh), IP_OK);
    EXPECT_EQ(IpConvertImageToRGB(&fresh, stream.data(), out.data(), &layout, &progress),
              IP_TABLES_STALE);
    // TearDown ends the fixture's context and not this one.
    IpEndIPM(&fresh);
}

struct Recorder {
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    // Zero-based index of the call that asks to cancel; the default is beyond any real call count,
    // so nothing is cancelled.
    size_t cancelAt = SIZE_MAX;
    static int16_t Callback(uint32_t stage, uint32_t percent, uint32_t user);
};
// The callback's user value has 32 bits and cannot carry a 64-bit pointer, so the callback finds
// its recorder here. It must point to a live Recorder before a conversion with this callback
// starts.
Recorder* gRecorder;
int16_t Recorder::Callback(uint32_t stage, uint32_t percent, uint32_t user) {
    EXPECT_EQ(user, 77u);
    gRecorder->calls.emplace_back(stage, percent);
    // The call has already been stored, so size() - 1 is its own index: with cancelAt 2 the third
    // call cancels.
    return gRecorder->calls.size() - 1 == gRecorder->cancelAt ? IP_CANCEL_REQUEST : 0;
}

TEST_F(PictureConversion, ProgressAndCancel) {
    const std::vector<uint8_t> stream = RandomStream();
    Recorder recorder;
    gRecorder = &recorder;
    IpProgress progress{&Recorder::Callback, 77};
    IpResult result;
    Convert(stream, Layout(1, 0), kH, &result, &progress);
    ASSERT_EQ(result, IP_OK);
    // Start, decoding every 168 lines, interpolation every ten steps, finish.
    const std::vector<std::pair<uint32_t, uint32_t>> head = {{0, 0},  {1, 20}, {1, 46}, {1, 72},
                                                             {1, 98}, {1, 22}, {1, 25}};
    ASSERT_GT(recorder.calls.size(), head.size());
    EXPECT_EQ(std::vector(recorder.calls.begin(), recorder.calls.begin() + head.size()), head);
    EXPECT_EQ(recorder.calls.back(), std::make_pair(2u, 100u));

    std::vector<uint8_t> out(kW * kH * 3, 0x11);
    IpImageLayout layout = Layout(1, 0);
    // Going by the list above, these cancel at the start, in decoding (1, 46) and in interpolation
    // (1, 25). The last may come after rows have been written, so it must stay last for the fill
    // check on the shared output to hold.
    for (size_t cancelAt : {size_t{0}, size_t{2}, size_t{6}}) {
        // Assigning clears the calls and cancelAt but keeps the object in place, so gRecorder
        // stays valid.
        recorder = {};
        recorder.cancelAt = cancelAt;
        EXPECT_EQ(IpConvertImageToRGB(ctx(), stream.data(), out.data(), &layout, &progress),
                  IP_CANCELLED)
            << cancelAt;
        if (cancelAt < 5) {
            EXPECT_EQ(out[0], 0x11) << "cancelled before any row";
        }
        // A cancel at the very start ends the reports there, while a later one is still followed
        // by a closing call of stage 2.
        EXPECT_EQ(recorder.calls.back().first, cancelAt == 0 ? 0u : 2u);
    }
}

// Bytes past the given length read as 0: a truncated stream decodes as if
// zeros followed it, and nothing past it is read.
TEST_F(PictureConversion, BoundedInput) {
    const std::vector<uint8_t> full = RandomStream();
    for (size_t length : {size_t{0}, size_t{1}, size_t{1000}, size_t{40000}}) {
        std::vector<uint8_t> truncated(full.begin(), full.begin() + length);
        std::vector<uint8_t> padded = truncated;
        // The call without a length has no end to stop at, so its buffer must go on with real
        // zeros for as far as decoding may read.
        padded.resize(length + 400000, 0);
        IpImageLayout layout = Layout(1, 0);
        std::vector<uint8_t> out(kW * kH * 3), expected(kW * kH * 3);
        IpProgress progress{};
        // An array of exactly the given length lets a memory checker catch a read past it. Length
        // 0 still gets one byte, so the pointer is valid; a null stream would be refused.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
        std::copy(truncated.begin(), truncated.end(), exact.get());
        ASSERT_EQ(IpConvertImageToRGBEx(ctx(), exact.get(), length, out.data(), &layout, &progress),
                  IP_OK);
        ASSERT_EQ(IpConvertImageToRGB(ctx(), padded.data(), expected.data(), &layout, &progress),
                  IP_OK);
        EXPECT_EQ(out, expected) << length;
    }
}

// A picture whose codes run past its data is told after its last strip; the
// next whole picture clears it, and data of unknown length never ends.
TEST_F(PictureConversion, DataEndedEarlyIsTold) {
    const std::vector<uint8_t> whole = tarqip_test::UniformPicture(kW, kH);
    const std::vector<uint8_t> half(whole.begin(), whole.begin() + whole.size() / 2);
    struct Case {
        const char* what;
        const std::vector<uint8_t>& stream;
        int stripRows;
        uint32_t want;
    };
    const Case cases[] = {
        {"half, one strip", half, kH, 1},
        {"whole, one strip", whole, kH, 0},
        {"half, strips", half, 54, 1},
        {"whole, strips", whole, 54, 0},
    };
    // Half and whole streams alternate on one context, so each whole one also shows that the flag
    // left by the half before it is cleared.
    for (const Case& c : cases) {
        // Starts as a failure, so the assertion cannot pass unless Convert stored a result.
        IpResult result = IP_BAD_ARGUMENT;
        Convert(c.stream, Layout(1, 0), c.stripRows, &result);
        ASSERT_EQ(result, IP_OK) << c.what;
        // 7 is neither possible answer, so a call that leaves the value untouched is noticed.
        uint32_t endedEarly = 7;
        ASSERT_EQ(IpGetDataEndedEarly(ctx(), &endedEarly), IP_OK);
        EXPECT_EQ(endedEarly, c.want) << c.what;
    }
    IpImageLayout layout = Layout(1, 0);
    std::vector<uint8_t> out(kW * kH * 3);
    IpProgress none{};
    std::vector<uint8_t> padded = half;
    padded.resize(half.size() + 400000, 0);  // the classic form trusts its buffer
    ASSERT_EQ(IpConvertImageToRGB(ctx(), padded.data(), out.data(), &layout, &none), IP_OK);
    uint32_t endedEarly = 7;
    ASSERT_EQ(IpGetDataEndedEarly(ctx(), &endedEarly), IP_OK);
    EXPECT_EQ(endedEarly, 0u);
    EXPECT_EQ(IpGetDataEndedEarly(ctx(), nullptr), IP_BAD_ARGUMENT);
    IpContext fresh{};
    EXPECT_EQ(IpGetDataEndedEarly(&fresh, &endedEarly), IP_NOT_INITIALISED);
}

class MosaicConversion : public PictureConversion {};

TEST_F(MosaicConversion, PictureLineZeroComesFirst) {
    const int raw[4] = {200, 96, 40, 250};
    BitWriter all;
    // Each group of four lines starts with three 6-bit values, followed by four row pairs of 384
    // samples a row: 4 * 2 * 384 = 3072 = 4 * 768. The first group replaces one flat pair with the
    // pair that starts with the raw block.
    for (int p = 0; p < 3; ++p) all.Put(16, 6);
    tarqip_test::PutRawThenFlatRowPair(all, kW / 2, raw);
    for (int pair = 0; pair < 3; ++pair) tarqip_test::PutFlatRowPair(all, kW / 2);
    for (int g = 4; g < kH; g += 4) {
        for (int p = 0; p < 3; ++p) all.Put(16, 6);
        for (int pair = 0; pair < 4; ++pair) tarqip_test::PutFlatRowPair(all, kW / 2);
    }
    const std::vector<uint8_t> stream = all.Bytes(3);
    std::vector<uint8_t> mosaic(kW * kH, 0);
    IpImageLayout layout{kW, kH, kW, kH, IP_FORMAT_MOSAIC, 0, 0, 0, kH, 1, 1};
    IpProgress progress{};
    ASSERT_EQ(IpConvertImageToCFAEx(ctx(), stream.data(), stream.size(), mosaic.data(), &layout,
                                    &progress),
              IP_OK);
    // Samples are coded from the right end of a line, so the first raw block lands there. Raw
    // values keep their top five bits and are centred in their step: (200 & 248) + 4 = 204.
    EXPECT_EQ(mosaic[766], 204);      // green row 0, last block's top right
    EXPECT_EQ(mosaic[764], 100);      // its top left: (96 & 248) + 4
    EXPECT_EQ(mosaic[kW + 767], 44);  // line 1, bottom right
    // The flat blocks decode to 128, both on the last line and in the middle.
    EXPECT_EQ(mosaic[511 * kW + 766], 128);
    EXPECT_EQ(mosaic[200 * kW + 300], 128);
}

TEST_F(MosaicConversion, ArgumentChecks) {
    const std::vector<uint8_t> stream = RandomStream();
    std::vector<uint8_t> mosaic(kW * kH);
    IpProgress progress{};
    // The mosaic conversion refuses any callback, so this one must not run: it would fail its
    // check for user value 77.
    IpProgress withCallback{&Recorder::Callback, 0};
    const IpImageLayout good{kW, kH, kW, kH, IP_FORMAT_MOSAIC, 0, 0, 0, kH, 1, 1};
    EXPECT_EQ(IpConvertImageToCFA(ctx(), stream.data(), mosaic.data(), &good, &withCallback),
              IP_BAD_ARGUMENT);
    EXPECT_EQ(IpConvertImageToCFA(ctx(), stream.data(), mosaic.data(), &good, nullptr),
              IP_BAD_ARGUMENT);
    // Each entry spoils one property of a good layout: the mosaic takes just its own format, the
    // full uncropped picture, orientation 0 and a single strip.
    void (*changes[])(IpImageLayout&) = {
        [](IpImageLayout& l) { l.outputFormat = 1; }, [](IpImageLayout& l) { l.cropHeight = 504; },
        [](IpImageLayout& l) { l.fullWidth = 770; },  [](IpImageLayout& l) { l.orientation = 1; },
        [](IpImageLayout& l) { l.rowCount = 510; },   [](IpImageLayout& l) { l.lastStrip = 0; },
        [](IpImageLayout& l) { l.firstStrip = 0; }};
    for (auto change : changes) {
        IpImageLayout layout = good;
        change(layout);
        EXPECT_EQ(IpConvertImageToCFA(ctx(), stream.data(), mosaic.data(), &layout, &progress),
                  IP_BAD_ARGUMENT);
    }
    IpEndIPM(ctx());
    EXPECT_EQ(IpConvertImageToCFA(ctx(), stream.data(), mosaic.data(), &good, &progress),
              IP_NOT_INITIALISED);
    // Initialised again so that TearDown ends a live context.
    IpInitIPM(ctx());
}

}  // namespace
