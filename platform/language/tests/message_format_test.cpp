// The formatter of string-table texts.
#include <gtest/gtest.h>
#include <velmora/message_format.h>

namespace velmora {
namespace {

// The rows are formatted while the table is built. "12.345" shows that a width is a minimum and
// does not cut, and the row of -7 sets space, zero and left padding side by side.
TEST(MessageFormat, FillsConversionsInOrder) {
    struct Case {
        std::string expected;
        std::string actual;
    } cases[] = {
        {"1.02", FormatMessageText("%d.%02d", {1, 2})},
        {"1.00 up", FormatMessageText("%d.%02d up", {1, 0})},
        {"12.345", FormatMessageText("%d.%02d", {12, 345})},
        {"-7|  -7|-007|-7  |", FormatMessageText("%d|%4d|%04d|%-4d|", {-7, -7, -7, -7})},
        {"Tarq Library", FormatMessageText("%s Library", {"Tarq"})},
        {"a b", FormatMessageText("%s %s", {"a", std::string("b")})},
        {"[  ab]", FormatMessageText("[%4s]", {"ab"})},
        {"100%", FormatMessageText("100%%", {})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(MessageFormat, ArgumentTextsAreNeverFormats) {
    // The argument looks like a format itself but comes out unchanged, and the text after it
    // follows as usual.
    EXPECT_EQ(FormatMessageText("ライブラリ %s(DLL)", {"%s%n%d%%"}), "ライブラリ %s%n%d%%(DLL)");
}

TEST(MessageFormat, MissingArgumentsAndUnknownConversionsAreHarmless) {
    EXPECT_EQ(FormatMessageText("%s and %d", {"one"}), "one and ");
    // None of these is a conversion, so the 5 stays unused and the lone sign at the end is copied.
    EXPECT_EQ(FormatMessageText("%n %p %", {5}), "%n %p %");
    EXPECT_EQ(FormatMessageText("%99999999999d", {1}).size(), 4096u) << "width is bounded";
    // The argument's type, not the letter in the format, decides how it is written.
    EXPECT_EQ(FormatMessageText("%d", {"text"}), "text");
    EXPECT_EQ(FormatMessageText("%s", {42}), "42");
}

}  // namespace
}  // namespace velmora
