/*
 * Exercises the life cycle of a context block and the records kept in it: display characteristics,
 * camera colour matrix and compression table. A block has to pass through IpInitIPM before the
 * get, set and init calls accept it, and IpEndIPM takes it back to a state they refuse. The tests
 * look at this from outside, through result codes, through records read back after a set, and
 * through the four signature bytes at the start of the block. Each test has a block of its own, so
 * no context state passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tarqip.h"

namespace {

// The destructor ends the context even when an ASSERT leaves the test early. Its result is
// dropped, so a test may have called IpEndIPM itself: ending twice only answers
// IP_NOT_INITIALISED.
struct Context {
    Context() { block = std::make_unique<IpContext>(); }
    ~Context() { IpEndIPM(block.get()); }
    IpContext* get() { return block.get(); }
    std::unique_ptr<IpContext> block;
};

TEST(IpmContext, InitialiseEndAndInitialiseAgain) {
    Context c;
    ASSERT_EQ(IpInitIPM(c.get()), IP_OK);
    EXPECT_EQ(std::memcmp(c.get(), "IPM ", 4), 0);
    IpDisplayCharacteristics display;
    ASSERT_EQ(IpGetDisplayCharacteristics(c.get(), &display), IP_OK);
    // 1.0 differs from the default 2.3, so a second IpInitIPM that reloaded the defaults would
    // show in the read below.
    display.gamma = 1.0;
    ASSERT_EQ(IpSetDisplayCharacteristics(c.get(), &display), IP_OK);
    EXPECT_EQ(IpInitIPM(c.get()), IP_ALREADY_INITIALISED);
    ASSERT_EQ(IpGetDisplayCharacteristics(c.get(), &display), IP_OK);
    EXPECT_EQ(display.gamma, 1.0) << "a second IpInitIPM changes nothing";

    EXPECT_EQ(IpEndIPM(c.get()), IP_OK);
    EXPECT_EQ(std::memcmp(c.get(), "??? ", 4), 0);
    EXPECT_EQ(IpEndIPM(c.get()), IP_NOT_INITIALISED);
    EXPECT_EQ(IpCalculateColorTables(c.get()), IP_NOT_INITIALISED);
    EXPECT_EQ(IpInitIPM(c.get()), IP_OK);
}

// Every export that takes a context refuses a null one and one without the
// signature; the CFA conversion looks at the first byte only, after its
// argument checks.
TEST(IpmContext, NullAndUninitialisedContexts) {
    // The zeroed gamma lies outside the accepted 0.1 to 4.0, yet the set call on the blank block
    // must answer IP_NOT_INITIALISED: the signature is checked before the record.
    IpDisplayCharacteristics display{};
    IpCameraColorMatrix matrix{};
    IpCompressionTable table{};
    IpImageLayout layout{768, 512, 768, 512, 1, 0, 0, 0, 512, 1, 1};
    IpImageLayout cfa{768, 512, 768, 512, 3, 0, 0, 0, 512, 1, 1};
    IpImageLayout preview{768, 512, 384, 256, 1, 0, 0, 0, 256, 1, 1};
    IpProgress progress{};
    // Room for what the CFA conversion reads and writes with the blank block.
    static std::vector<uint8_t> input(400000), output(768 * 512 * 3);
    uint8_t* data = input.data();
    uint8_t* out = output.data();
    // Each wrapper fixes every argument except the context, so the result depends on the context
    // alone. The name labels failures and also selects the expected result in the loop, so
    // renaming the CFA entry would change what is expected of it.
    const std::vector<std::pair<std::string, std::function<IpResult(IpContext*)>>> calls = {
        {"IpEndIPM", [](IpContext* c) { return IpEndIPM(c); }},
        {"IpCalculateColorTables", [](IpContext* c) { return IpCalculateColorTables(c); }},
        {"IpConvertImageToRGB",
         [&](IpContext* c) { return IpConvertImageToRGB(c, data, out, &layout, &progress); }},
        {"IpConvertThumbnailToRGB",
         [&](IpContext* c) { return IpConvertThumbnailToRGB(c, data, out, &layout); }},
        {"IpGetDisplayCharacteristics",
         [&](IpContext* c) { return IpGetDisplayCharacteristics(c, &display); }},
        {"IpSetDisplayCharacteristics",
         [&](IpContext* c) { return IpSetDisplayCharacteristics(c, &display); }},
        {"IpInitDisplayCharacteristics",
         [](IpContext* c) { return IpInitDisplayCharacteristics(c); }},
        {"IpGetCameraColorMatrix",
         [&](IpContext* c) { return IpGetCameraColorMatrix(c, &matrix); }},
        {"IpSetCameraColorMatrix",
         [&](IpContext* c) { return IpSetCameraColorMatrix(c, &matrix); }},
        {"IpInitCameraColorMatrix", [](IpContext* c) { return IpInitCameraColorMatrix(c); }},
        {"IpGetCompressionTable", [&](IpContext* c) { return IpGetCompressionTable(c, &table); }},
        {"IpSetCompressionTable", [&](IpContext* c) { return IpSetCompressionTable(c, &table); }},
        {"IpInitCompressionTable", [](IpContext* c) { return IpInitCompressionTable(c); }},
        {"IpConvertImageToCFA",
         [&](IpContext* c) { return IpConvertImageToCFA(c, data, out, &cfa, &progress); }},
        {"IpConvertPreviewToRGB",
         [&](IpContext* c) { return IpConvertPreviewToRGB(c, data, out, &preview); }},
    };
    auto blank = std::make_unique<IpContext>();
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(nullptr), IP_BAD_ARGUMENT) << name;
        // The block is wiped before each call because an earlier one, the CFA conversion above
        // all, may have written to it.
        std::memset(blank.get(), 0, sizeof(IpContext));
        // "IPX " shares its first byte with the real signature "IPM ": a check of one byte passes,
        // a check of all four fails.
        std::memcpy(blank.get(), "IPX ", 4);
        EXPECT_EQ(call(blank.get()), name == "IpConvertImageToCFA" ? IP_OK : IP_NOT_INITIALISED)
            << name;
    }
    EXPECT_EQ(IpInitIPM(nullptr), IP_BAD_ARGUMENT);
}

TEST(IpmContext, DefaultRecords) {
    Context c;
    ASSERT_EQ(IpInitIPM(c.get()), IP_OK);
    IpCameraColorMatrix matrix;
    ASSERT_EQ(IpGetCameraColorMatrix(c.get(), &matrix), IP_OK);
    const double expected[3][4] = {
        {0.0, 1.893, -0.418, -0.476}, {0.0, -0.495, 1.773, -0.278}, {0.0, -1.017, -0.655, 2.672}};
    // The comparison is bytewise and includes the size, so the record must be exactly twelve
    // doubles in row order, 96 bytes with no padding.
    EXPECT_TRUE(std::ranges::equal(std::as_bytes(std::span(&matrix, 1)),
                                   std::as_bytes(std::span(expected))));
    IpDisplayCharacteristics display;
    ASSERT_EQ(IpGetDisplayCharacteristics(c.get(), &display), IP_OK);
    const double defaults[8] = {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 2.3, 6500.0};
    EXPECT_TRUE(std::ranges::equal(std::as_bytes(std::span(&display, 1)),
                                   std::as_bytes(std::span(defaults))));
    IpCompressionTable table;
    ASSERT_EQ(IpGetCompressionTable(c.get(), &table), IP_OK);
    // Signed bytes are needed for the negative entries, such as -79 at offset 27.
    const auto* bytes = reinterpret_cast<const int8_t*>(&table);
    // Spot checks across the record (the code tests check the codes).
    const std::pair<int, int> spots[] = {{0, 1},    {1, 1},   {2, 0},   {10, 2}, {12, -2},
                                         {27, -79}, {50, 37}, {51, 2},  {92, 0}, {93, 1},
                                         {101, 1},  {164, 4}, {172, 3}, {173, 5}};
    for (auto [offset, value] : spots) EXPECT_EQ(bytes[offset], value) << "byte " << offset;
}

TEST(IpmContext, SetFunctionsRefuseBadRecordsAndKeepTheOldValues) {
    Context c;
    ASSERT_EQ(IpInitIPM(c.get()), IP_OK);
    IpDisplayCharacteristics display;
    ASSERT_EQ(IpGetDisplayCharacteristics(c.get(), &display), IP_OK);
    // Both limits are inclusive. NaN needs its own row because every ordered comparison with it is
    // false: a test for "below 0.1 or above 4.0" would let it through. The last row is accepted
    // and leaves the 2.3 that is read back below.
    const struct {
        double gamma;
        IpResult result;
    } gammas[] = {{0.1, IP_OK},
                  {4.0, IP_OK},
                  {0.099, IP_BAD_ARGUMENT},
                  {4.01, IP_BAD_ARGUMENT},
                  {std::nan(""), IP_BAD_ARGUMENT},
                  {2.3, IP_OK}};
    for (auto g : gammas) {
        IpDisplayCharacteristics next = display;
        next.gamma = g.gamma;
        EXPECT_EQ(IpSetDisplayCharacteristics(c.get(), &next), g.result) << g.gamma;
    }
    IpDisplayCharacteristics now;
    IpGetDisplayCharacteristics(c.get(), &now);
    EXPECT_EQ(now.gamma, 2.3);
    EXPECT_EQ(IpSetDisplayCharacteristics(c.get(), nullptr), IP_BAD_ARGUMENT);
    EXPECT_EQ(IpGetDisplayCharacteristics(c.get(), nullptr), IP_BAD_ARGUMENT);
    EXPECT_EQ(IpSetCameraColorMatrix(c.get(), nullptr), IP_BAD_ARGUMENT);
    EXPECT_EQ(IpGetCameraColorMatrix(c.get(), nullptr), IP_BAD_ARGUMENT);
    EXPECT_EQ(IpGetCompressionTable(c.get(), nullptr), IP_BAD_ARGUMENT);
    IpCompressionTable table;
    IpGetCompressionTable(c.get(), &table);
    // A refused table must leave the stored one whole, so the width reads back as 5 and not 8.
    table.version = 2;
    table.rawWidth = 8;
    EXPECT_EQ(IpSetCompressionTable(c.get(), &table), IP_BAD_ARGUMENT);
    IpGetCompressionTable(c.get(), &table);
    EXPECT_EQ(table.rawWidth, 5);
}

}  // namespace
