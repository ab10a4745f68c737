/*
 * Checks the text form of profile data in both directions: single values against fixed spellings,
 * random profiles through format and parse, hand-written input, and malformed input with the line
 * and message it must report. The two parameterized suites run once per row of the table that
 * follows them; the other tests fill a ProfileData through Set or parse a literal and then look at
 * the result. Expected bytes that hold a zero use the s suffix, because a plain literal turned
 * into a string would end at its first zero.
 */
#include "velmora/profile_text.h"

#include <random>
#include <string>

#include "gtest/gtest.h"

namespace {

using velmora::FormatProfileText;
using velmora::FormatProfileValue;
using velmora::ParseProfileText;
using velmora::ProfileData;

using namespace std::string_literals;

// Stores the number lowest byte first, whatever the byte order of the machine. The detour through
// uint32_t makes the shifts work on the bit pattern: -5 is 0xFFFFFFFB and becomes FB FF FF FF.
std::string Int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
            static_cast<char>(u >> 24)};
}

// `bytes` is the stored value, `text` only what stands to the right of the equals sign; the test
// adds section and key itself.
struct ValueCase {
    std::string bytes;
    std::string text;
};

class ProfileValueCases : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ProfileValueCases, IsWrittenReadablyAndReadBackExactly) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(FormatProfileValue(c.bytes), c.text);
    auto parsed = ParseProfileText("[S]\nK = " + c.text + "\n");
    // A fatal check, as the lookup below means nothing after a failed parse; the null check does
    // the same for the dereference.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const std::string* value = parsed.data.FindValue("S", "K");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, c.bytes);
}

// The rows fix which spelling wins. Text with one closing zero is quoted and loses that zero,
// while "pics" has none and needs the bytes form even though it is four bytes long. "ab\0\0" ends
// in two zeros and is read as a number: 0x61 + 0x62 * 256 = 25185. In the code page 932 row the
// byte 0x4A is printable by itself, so it appears as J between escaped neighbours.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileValueCases,
    ::testing::Values(ValueCase{"zolk\0"s, R"("zolk")"},                 //
                      ValueCase{"\0"s, R"("")"},                         //
                      ValueCase{"", R"(bytes "")"},                      //
                      ValueCase{"pics", R"(bytes "pics")"},              // no zero byte
                      ValueCase{Int32(120), "int32 120"},                //
                      ValueCase{Int32(-5), "int32 -5"},                  //
                      ValueCase{Int32(INT32_MIN), "int32 -2147483648"},  //
                      ValueCase{"\x03\x00"s, "int16 3"},                 //
                      ValueCase{"\xff\xff"s, "int16 -1"},                //
                      ValueCase{"ab\0\0"s, "int32 25185"},               //
                      ValueCase{"a\"b\\c\0"s, R"("a\"b\\c")"},           //
                      ValueCase{"\x01\xff\0xy"s, R"(bytes "\x01\xFF\x00xy")"},
                      ValueCase{"カメラ\0"s, R"("カメラ")"},
                      // Code page 932 text is not UTF-8: escaped byte by byte.
                      ValueCase{"\x83\x4A\x83\x81\x83\x89\0"s, R"("\x83J\x83\x81\x83\x89")"},
                      ValueCase{"line\r\nnext\0"s, R"("line\x0D\x0Anext")"},
                      ValueCase{"\xC2\x85\0"s, R"("\xC2\x85")"}));  // a C1 control

TEST(ProfileText, KeepsNamesOrderAndArbitraryBytesThroughARoundTrip) {
    // The fixed seed lets a failing round be repeated with the same build. Another compiler may
    // evaluate the arguments of Set in a different order and so draw other data.
    std::mt19937 random(2024);
    // Lengths run from 0 to maxLength inclusive. Names are drawn without zero bytes because the
    // parser refuses them there; values may hold any byte.
    auto randomBytes = [&](size_t maxLength, bool allowZero) {
        std::string s(random() % (maxLength + 1), '\0');
        for (char& c : s) {
            c = static_cast<char>(random() % 256);
            if (!allowZero && c == '\0') c = 'z';
        }
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        ProfileData data;
        int sections = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < sections; ++s) {
            // The closing index keeps section names distinct and non-empty even if the random part
            // repeats or is empty. Keys get the same from their leading index, so no Set call
            // overwrites an earlier one.
            std::string section = randomBytes(12, false) + "s" + std::to_string(s);
            int keys = 1 + static_cast<int>(random() % 5);
            for (int k = 0; k < keys; ++k)
                data.Set(section, std::to_string(k) + randomBytes(10, false),
                         randomBytes(40, true));
        }
        std::string text = FormatProfileText(data);
        auto parsed = ParseProfileText(text);
        ASSERT_TRUE(parsed.ok) << parsed.error << "\n" << text;
        // Compares the data before the text, so that a parser that loses something is told apart
        // from a formatter that writes equal data in two ways.
        ASSERT_EQ(parsed.data, data) << text;
        EXPECT_EQ(FormatProfileText(parsed.data), text);
    }
}

TEST(ProfileText, WritesNamesBareWhereTheyCanStand) {
    ProfileData data;
    data.Set("Library", "Halvex Zolk", "zolk\0"s);
    // A name that starts with an equals sign would read as a line without a name, so it has to be
    // quoted; inner spaces alone, as in the key above, do not force quotes.
    data.Set("Library", "= odd [name]", "x\0"s);
    data.Set("Option", "0x0001", Int32(1));
    std::string text = FormatProfileText(data);
    // One search string covers the header, both keys and their order. Its leading newline also
    // demands that the header starts a line.
    EXPECT_NE(text.find("\n[Library]\nHalvex Zolk = \"zolk\"\n\"= odd [name]\" = \"x\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n[Option]\n0x0001 = int32 1\n"), std::string::npos) << text;
}

TEST(ProfileText, AcceptsWhatAPersonMayWrite) {
    // Mixes a byte order mark, both kinds of line end, indentation, and equals signs with and
    // without blanks around them.
    auto parsed = ParseProfileText(
        "\xEF\xBB\xBF# edited by hand\r\n"
        "\r\n"
        "  [Last]  \r\n"
        "\tLibrary=\"Halvex Tarq\"\r\n"
        "Port   =   int32   2\r\n"
        "[Empty]\n"
        "# a section without keys is not kept\n");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // Quoted text gets its closing zero back on reading, so the expected value is one byte longer
    // than what was typed.
    EXPECT_EQ(*parsed.data.FindValue("Last", "Library"), "Halvex Tarq\0"s);
    EXPECT_EQ(*parsed.data.FindValue("Last", "Port"), Int32(2));
    EXPECT_EQ(parsed.data.sections().size(), 1u);
}

// `line` counts from 1, and `message` is a fragment that has to occur somewhere in the reported
// error.
struct MalformedCase {
    const char* text;
    size_t line;
    const char* message;
};

class MalformedProfileCases : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedProfileCases, FailsTheWholeFileAtTheFirstFault) {
    const MalformedCase& c = GetParam();
    auto parsed = ParseProfileText(c.text);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.line, c.line) << parsed.error;
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    // Lines read before the fault must not survive either: in the duplicate key row the first K is
    // good, yet no section may be left.
    EXPECT_TRUE(parsed.data.sections().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Profile, MalformedProfileCases,
    ::testing::Values(MalformedCase{"K = \"x\"\n", 1, "before the first [section]"},
                      MalformedCase{"[S]\nK = \"x\"\nK = \"y\"\n", 3, "appears twice"},
                      MalformedCase{"[S]\nK = \"x\"\n[S]\n", 3, "appears twice"},
                      MalformedCase{"[S]\nK = x\n", 2, "unknown value"},
                      MalformedCase{"[S]\nK = int32 2147483648\n", 2, "out of range"},
                      MalformedCase{"[S]\nK = int16 -32769\n", 2, "out of range"},
                      MalformedCase{"[S]\nK = int32 99999999999999999999999\n", 2, "out of range"},
                      MalformedCase{"[S]\nK = int32 12abc\n", 2, "integer is expected"},
                      MalformedCase{"[S]\nK = \"abc\n", 2, "no closing quote"},
                      MalformedCase{"[S]\nK = \"a\\q\"\n", 2, "unknown escape"},
                      MalformedCase{"[S]\nK = \"a\\x4\"\n", 2, "unknown escape"},
                      MalformedCase{"[S]\nK = \"\xff\"\n", 2, "not UTF-8"},
                      MalformedCase{"[S]\nK = \"a\tb\"\n", 2, "control character"},
                      MalformedCase{"[S]\nK \"x\"\n", 2, "must be written in quotes"},
                      MalformedCase{"[S]\nK\n", 2, "= is missing"},
                      MalformedCase{"[S]\nK = \"x\" more\n", 2, "unexpected text"},
                      MalformedCase{"[S]\nK = bytes x\n", 2, "quoted text"},
                      MalformedCase{"[S]\n\"a\\x00b\" = \"x\"\n", 2, "zero byte"},
                      MalformedCase{"[S]\n\"\" = \"x\"\n", 2, "cannot be empty"},
                      MalformedCase{"[S]\n = \"x\"\n", 2, "name is missing"},
                      MalformedCase{"[S\nK = \"x\"\n", 1, "no closing ]"},
                      MalformedCase{"[S] x\n", 1, "unexpected text"}));

TEST(ProfileData, KeepsInsertionOrderAndDropsEmptySections) {
    ProfileData data;
    EXPECT_TRUE(data.Set("Library", "Halvex Zolk", "zolk"));
    EXPECT_TRUE(data.Set("Library", "Halvex Tarq", "tarqa"));
    EXPECT_TRUE(data.Set("Last", "Port", "1"));
    // Set returns whether the data changed. A new value for a known key counts as a change but
    // leaves the key at index 0, which the checks below rely on.
    EXPECT_TRUE(data.Set("Library", "Halvex Zolk", "zolk2")) << "an update keeps the place";
    EXPECT_FALSE(data.Set("Library", "Halvex Zolk", "zolk2")) << "nothing changed";
    ASSERT_EQ(data.sections().size(), 2u);
    EXPECT_EQ(data.sections()[0].keys[0].name, "Halvex Zolk");
    EXPECT_EQ(data.sections()[0].keys[1].name, "Halvex Tarq");

    EXPECT_TRUE(data.RemoveKey("Last", "Port"));
    EXPECT_EQ(data.FindSection("Last"), nullptr) << "its last key took the section along";
    // The section went with its last key, so this also covers removal from a section that no
    // longer exists.
    EXPECT_FALSE(data.RemoveKey("Last", "Port"));
    EXPECT_TRUE(data.RemoveSection("Library"));
    EXPECT_TRUE(data.sections().empty());
}

}  // namespace
