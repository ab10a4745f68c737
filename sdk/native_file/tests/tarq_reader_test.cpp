// Reading Tarq files back: round trips through the writer, and the decoding
// rules for values other writers may have stored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "local_time_zone.h"
#include "native_file.h"
#include "native_samples.h"

namespace {

using namespace native_test;

// Offset of the IFD0 entry with the tag in a file written by our writer.
size_t Ifd0Entry(const std::vector<uint8_t>& f, uint16_t tag) {
    // Entries start at 10, behind the 8-byte file header and the 2-byte entry count. The writer
    // makes 34 of them, and tags are big-endian.
    for (size_t at = 10; at < 10 + 34 * 12; at += 12)
        if ((f[at] << 8 | f[at + 1]) == tag) return at;
    // Marks the test as failed but lets it go on. Returning the first entry keeps the callers'
    // reads and writes inside the buffer.
    ADD_FAILURE() << "no tag " << tag;
    return 10;
}

// Points an IFD0 entry at a RATIONAL placed in the header's unused tail.
void SetRational(std::vector<uint8_t>& f, uint16_t tag, uint32_t numerator, uint32_t denominator) {
    size_t entry = Ifd0Entry(f, tag);
    // The type is rewritten as well, since some of the tags changed this way, such as the battery,
    // are stored as text by the writer.
    PutU16(f, entry + 2, 5);
    PutU32(f, entry + 4, 1);
    // The eight bytes from 1270 to 1277 lie within the zero bytes from 1266 to 1279 that the
    // sample header leaves free. There is one such place, so a second call for another tag would
    // overwrite the first value.
    PutU32(f, entry + 8, 1270);
    PutU32(f, 1270, numerator);
    PutU32(f, 1274, denominator);
}

TarqPictureHeader Decode(const std::vector<uint8_t>& f) {
    TarqPictureHeader h;
    // Non-fatal because the function returns a value; the caller's own checks then run on whatever
    // was decoded.
    EXPECT_EQ(NativeDecodeTarqInfo(f, &h), 0);
    return h;
}

// Compares field by field so that a failure names the field. The two leading bytes, firstByte and
// secondByte, are not compared.
void ExpectSameHeader(const TarqPictureHeader& got, const TarqPictureHeader& want) {
    EXPECT_EQ(got.pictureNumber, want.pictureNumber);
    EXPECT_EQ(got.qualityCode, want.qualityCode);
    EXPECT_EQ(got.compressedSize, want.compressedSize);
    EXPECT_EQ(got.timeTaken, want.timeTaken);
    EXPECT_EQ(got.flashFired, want.flashFired);
    EXPECT_EQ(got.flashMode, want.flashMode);
    EXPECT_EQ(got.exposureA, want.exposureA);
    EXPECT_EQ(got.focusStep, want.focusStep);
    EXPECT_EQ(got.focusMode, want.focusMode);
    EXPECT_EQ(got.zoomCode, want.zoomCode);
    EXPECT_EQ(got.exposureB, want.exposureB);
    EXPECT_EQ(got.exposureC, want.exposureC);
    EXPECT_EQ(got.selfTimer, want.selfTimer);
    EXPECT_EQ(got.exposureTime, want.exposureTime);
    EXPECT_EQ(got.aperture, want.aperture);
    EXPECT_EQ(got.battery, want.battery);
    EXPECT_EQ(got.exposureProgram, want.exposureProgram);
    EXPECT_EQ(got.cameraValue, want.cameraValue);
    EXPECT_STREQ(got.description, want.description);
    EXPECT_EQ(got.orientation, want.orientation);
}

TEST(TarqReader, WrittenHeaderDecodesToTheSameFields) {
    // The date text holds local time, so writing and reading must happen under the same zone for
    // timeTaken to come back.
    LocalTimeZone zone(kZoneWithSummerTime);
    // Times count half seconds from 1994-01-01 00:00 without summer time. 2 * 100000000 is 1157
    // days and 35200 seconds, that is 1997-03-03 09:46:40.
    struct Case {
        uint16_t flashMode, flashFired, quality, zoom, battery;
        uint32_t rotationCode;
        int32_t time;
        const char* description;
    };
    // Times: winter, and summer (1994-07-01 12:00 summer time) where the
    // text carries summer time; descriptions of 3 characters stand inline.
    const Case cases[] = {
        {2, 1, 1, 2, 1, 1, 2 * 100000000, "Harbour"},
        {1, 0, 0, 0, 0, 3, 2 * (181 * 86400 + 11 * 3600), "Sea"},
        {0, 1, 2, 6, 2, 2, 0, ""},
        {0, 0, 1, 5, 0, 0, 2 * 7000000, "12345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("case ") + c.description);
        TarqPictureHeader h = SampleHeader();
        h.flashMode = c.flashMode;
        h.flashFired = c.flashFired;
        h.qualityCode = c.quality;
        h.zoomCode = c.zoom;
        h.battery = c.battery;
        h.timeTaken = c.time;
        // The writer takes the turn from the settings and the reader reports it in the header, so
        // the expected header must carry the same code.
        h.orientation = static_cast<uint16_t>(c.rotationCode);
        std::memset(h.description, 0, sizeof h.description);
        std::memcpy(h.description, c.description, std::strlen(c.description));
        // Battery and zoom go into the status as well as the picture header, so that both records
        // describe the same camera state as the header expected back.
        std::vector<uint8_t> f = CompleteTarqFile(
            h, SampleStatus("Owner", static_cast<uint8_t>(c.battery), static_cast<uint8_t>(c.zoom)),
            Settings(1, 1, c.rotationCode));
        ExpectSameHeader(Decode(f), h);
    }
}

TEST(TarqReader, DateTimeCarriesLocalSummerTime) {
    LocalTimeZone zone(kZoneWithSummerTime);
    TarqPictureHeader h = SampleHeader();
    h.timeTaken = 2 * (181 * 86400 + 11 * 3600);  // 1994-07-01 12:00 summer time
    std::vector<uint8_t> f = CompleteTarqFile(h, SampleStatus(), Settings(1, 0, 0));
    // 512 is where the sample's texts place the date item. Day 181 of 1994 is July 1, and 11:00
    // standard time is written as 12:00.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[512])), "1994:07:01 12:00:00");
    h.timeTaken = 0;
    f = CompleteTarqFile(h, SampleStatus(), Settings(1, 0, 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[512])), "1994:01:01 00:00:00");
}

TEST(TarqReader, FreshHeaderDefaultsWhenTagsAreAbsent) {
    // The smallest directory: the file header, an entry count of zero and a next-directory offset
    // of zero, 14 bytes in all. Every value checked below is therefore a default and not something
    // read from a tag.
    std::vector<uint8_t> f = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
    TarqPictureHeader h = Decode(f);
    EXPECT_EQ(h.firstByte, 1);
    EXPECT_EQ(h.secondByte, 1);
    EXPECT_EQ(h.pictureNumber, 1);
    EXPECT_EQ(h.qualityCode, 1);
    EXPECT_EQ(h.compressedSize, 0u);
    EXPECT_EQ(h.orientation, 0);
    EXPECT_STREQ(h.description, "");
}

TEST(TarqReader, BatteryFromTextOrRational) {
    // Texts as the writer stores them for the camera's battery states.
    const std::pair<uint8_t, const char*> written[] = {
        {0, "Full"}, {1, "Weak"}, {2, "Empty"}, {7, "Empty"}};
    for (auto [state, text] : written) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus("O", state), Settings(1, 0, 0));
        size_t entry = Ifd0Entry(f, 33423);
        EXPECT_EQ(Text(f, U32(f, entry + 8)), text);
        // The camera state chooses the text, and the text alone chooses the state read back. State
        // 7 is written as "Empty" and so returns as 2.
        EXPECT_EQ(Decode(f).battery, state > 2 ? 2 : state) << text;
        // Each stored text has at least four characters, so this stays inside it and keeps its
        // NUL: "Weak" becomes "Half" and "Empty" becomes "Halfy".
        std::memcpy(&f[U32(f, entry + 8)], "Half", 4);
        EXPECT_EQ(Decode(f).battery, 2) << "any other text";
    }
    // Other writers store a level: 0.5 is weak, 0 empty, anything else full.
    struct Level {
        uint32_t numerator, denominator;
        uint16_t battery;
    };
    for (Level c :
         {Level{5, 10, 1}, Level{1, 2, 1}, Level{0, 1, 2}, Level{1, 1, 0}, Level{3, 4, 0}}) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 0, 0));
        // Turning the entry from text into a RATIONAL makes the reader take its level rule. 5/10
        // and 1/2 both give 1, so the ratio counts and not its terms.
        SetRational(f, 33423, c.numerator, c.denominator);
        EXPECT_EQ(Decode(f).battery, c.battery) << c.numerator << "/" << c.denominator;
    }
}

TEST(TarqReader, SubjectDistanceToFocusStep) {
    struct Case {
        uint32_t numerator, denominator;
        uint16_t step;
    };
    // 8200/1000 and 82/10 are the same distance and give the same step. Distances outside the
    // known ones, here 3.333 and 0.5, get 119, the step of 8.2.
    const Case cases[] = {{8200, 1000, 119}, {82, 10, 119},    {5000, 1000, 124}, {2400, 1000, 141},
                          {900, 1000, 192},  {700, 1000, 213}, {3333, 1000, 119}, {500, 1000, 119}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 0, 0));
        SetRational(f, 37382, c.numerator, c.denominator);
        EXPECT_EQ(Decode(f).focusStep, c.step) << c.numerator << "/" << c.denominator;
    }
}

TEST(TarqReader, FlashModeBitsAgreeWithTheWriter) {
    struct Case {
        uint16_t value, mode, fired;
    };
    // Bits 3-4: 01 forced on (mode 2), 10 forced off (mode 1); bit 0 fired.
    const Case cases[] = {{9, 2, 1},  {8, 2, 0},  {16, 1, 0}, {17, 1, 1},
                          {31, 0, 1}, {24, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 0, 0));
        // The value is a SHORT, so it belongs in the first two bytes of the field; as a four-byte
        // number it would read as zero.
        PutU16(f, Ifd0Entry(f, 37385) + 8, c.value);
        TarqPictureHeader h = Decode(f);
        EXPECT_EQ(h.flashMode, c.mode) << c.value;
        EXPECT_EQ(h.flashFired, c.fired) << c.value;
    }
}

TEST(TarqReader, ExposureTimeByDenominator) {
    struct Case {
        uint32_t numerator, denominator, units;
    };
    // The result counts units of 10 microseconds and is cut, not rounded: 1/60 s is 1666.67 units
    // and gives 1666. A zero denominator counts as one, so 7/0 reads as 7 seconds, 700000 units.
    const Case cases[] = {{16670, 1000000, 1667},
                          {1667, 100000, 1667},
                          {1, 60, 1666},
                          {2, 1, 200000},
                          {7, 0, 700000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 0, 0));
        SetRational(f, 33434, c.numerator, c.denominator);
        EXPECT_EQ(Decode(f).exposureTime, c.units) << c.numerator << "/" << c.denominator;
    }
}

TEST(TarqReader, ZoomCodeFromFocalLength) {
    const uint32_t lengths[] = {37, 46, 61, 77, 92, 100, 111, 50};
    // The first seven lengths match the codes 0 to 6 in order. 50 matches none and falls to code
    // 6, not to its nearest neighbour 46.
    const uint16_t codes[] = {0, 1, 2, 3, 4, 5, 6, 6};
    for (size_t i = 0; i < std::size(lengths); ++i) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 0, 0));
        SetRational(f, 37386, lengths[i], 1);
        EXPECT_EQ(Decode(f).zoomCode, codes[i]) << lengths[i];
    }
}

TEST(TarqReader, CompressedBitsPerPixelToMode) {
    // The stored denominator stays 100, so these are 0.72, 2.43, 1.52 and 1.00 bits per pixel. The
    // last is none of the writer's values and reads as mode 1.
    const uint32_t numerators[] = {72, 243, 152, 100};
    const uint16_t modes[] = {2, 0, 1, 1};
    for (size_t i = 0; i < std::size(numerators); ++i) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 0, 0));
        // 1060 holds the numerator only while the SubIFD stands at 624, which the short sample
        // texts ensure.
        PutU32(f, 1060, numerators[i]);
        EXPECT_EQ(Decode(f).qualityCode, modes[i]) << numerators[i];
    }
}

}  // namespace
