// One save step as the user meets it: the directory check with its
// question, the name builder's message and the log line, with velmora's
// string table (Japanese locale).
#include <velmora/kernel.h>

#include <cstring>

#include "message_box.h"
#include "saving/batch_naming.h"
#include "saving/save_log.h"
#include "saving/target_directory.h"
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;
namespace fs = std::filesystem;

// Runs the parts of a save step against real files and the scripted message boxes, and compares
// the exact texts and results. A table row names the directory typed, the answers queued for the
// boxes, and what must be shown and exist afterwards. The later tests cover the question's style,
// a file name already taken, and the log line with its appending.
struct DirectoryCase {
    const char* what;
    std::string directory;
    std::vector<ULONG> answers;  // to the boxes shown, in order
    USHORT result;
    std::vector<std::string> shown;
    std::string createdOrNot;  // a directory that must exist afterwards, "!" first: must not
};

TEST_F(VelmoraTest, DirectoryCheckAsksOnceAndCreatesDownward) {
    StartVelmora();
    fs::create_directory("A");
    // A plain file under this name makes creating a directory below it fail even after the user
    // agrees.
    std::ofstream("plain") << "x";
    const std::string ask = "ディレクトリ%sがありません作成してよいですか ?";
    auto asked = [&](const std::string& d) { return FormatMessageText(ask, {d}); };
    // The rows share one directory tree and run in order: "A" exists from the start, and the last
    // row expects it to be there still. In the failing row the message names "plain", the level
    // that failed, not the whole path.
    const DirectoryCase cases[] = {
        {"empty is the current directory", "", {}, 0, {}, "."},
        {"the root", "/", {}, 0, {}, "/"},
        {"existing", "A/", {}, 0, {}, "A"},
        {"two levels after one question", "A/B/C", {MBID_YES}, 0, {asked("A/B/C")}, "A/B/C"},
        {"relative from its top", "X/Y", {MBID_YES}, 0, {asked("X/Y")}, "X/Y"},
        {"declined", "D/E", {MBID_NO}, kDirectoryUnusable, {asked("D/E")}, "!D"},
        {"cannot be made",
         "plain/sub",
         {MBID_YES, MBID_OK},
         kDirectoryUnusable,
         {asked("plain/sub"), "ディレクトリplainの作成に失敗しました"},
         "!plain/sub"},
        {"control characters",
         "A\n",
         {MBID_OK},
         kDirectoryUnusable,
         {"ディレクトリ、ファイルの指定に誤りがあります再度、指定して下さい"},
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears boxes and answers, so each row counts only its own.
        ResetDriver();
        for (ULONG answer : c.answers) driver::AnswerMessageBox(answer);
        char field[kDirectoryFieldSize] = {};
        // The field starts zeroed and its last byte is never written, so the text stays
        // terminated.
        std::strncpy(field, c.directory.c_str(), sizeof field - 1);
        EXPECT_EQ(CheckTargetDirectory(app().client, field, sizeof field), c.result);
        EXPECT_EQ(MessageTexts(), c.shown);
        for (const auto& box : driver::MessageBoxesShown()) EXPECT_EQ(box.caption, "Velmora");
        if (c.createdOrNot[0] == '!')
            EXPECT_FALSE(fs::exists(c.createdOrNot.substr(1)));
        else
            EXPECT_TRUE(fs::is_directory(c.createdOrNot));
    }
    // Looks at the box left by the last row, so a row added at the end would change what is
    // checked here.
    ASSERT_EQ(driver::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(driver::MessageBoxesShown()[0].style, ULONG{MB_OK | MB_WARNING});
}

TEST_F(VelmoraTest, TheQuestionIsAYesNoInformationBox) {
    StartVelmora();
    driver::AnswerMessageBox(MBID_NO);
    char field[kDirectoryFieldSize] = "missing";
    CheckTargetDirectory(app().client, field, sizeof field);
    ASSERT_EQ(driver::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(driver::MessageBoxesShown()[0].style, ULONG{MB_YESNO | MB_INFORMATION});
    EXPECT_EQ(driver::MessageBoxesShown()[0].owner, app().client);
}

TEST_F(VelmoraTest, AFileInTheWayIsNamedWithItsExtension) {
    StartVelmora();
    std::ofstream("vlm0007.bmp") << "old";
    FileSettings settings{};
    std::strcpy(settings.directory, ".");
    // The literal holds four percent signs, one for each digit: index 7 becomes 0007, and the
    // extension is added to the name.
    std::strcpy(settings.fileTemplate, "vlm%%%%");
    settings.index = 7;
    EXPECT_EQ(BuildRunFileName(app().client, settings, 1), kNameExists);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"すでにファイルvlm0007.bmpがあるため書き込めません再度、"
                                        "ファイル名を指定しなおして下さい"}));
    settings.flags = kFileOverwrite;
    EXPECT_EQ(BuildRunFileName(app().client, settings, 1), kNameBuilt);
    EXPECT_STREQ(settings.lastFileName, "./vlm0007.bmp");
    // The texts accumulate, so a count still at 1 shows that overwriting raised no second box.
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(VelmoraTest, LogLinesPadTheDateAndAppendWithCrLf) {
    StartVelmora();
    DATETIME when{};
    when.month = 12;
    when.day = 3;
    when.year = 1996;
    when.hours = 14;
    when.minutes = 5;
    // The day and the picture number are padded with blanks, to 2 and 3 places, but the minutes
    // with a zero.
    EXPECT_EQ(SaveLogLine(LoadAppString(kSaveLogLineFormat), when, 7, "./vlm0001.bmp"),
              "12/ 3/1996 14:05  No.  7  ./vlm0001.bmp\r\n");

    std::ofstream(kSaveLogFile) << "earlier\r\n";
    ASSERT_TRUE(AppendSaveLogLine("./vlm0001.bmp", 7));
    ASSERT_TRUE(AppendSaveLogLine("./vlm0002.bmp", 123));
    std::ifstream in(kSaveLogFile, std::ios::binary);
    std::string log(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(log.rfind("earlier\r\n", 0), 0u);
    // The earlier line takes 9 bytes, so the search from there finds the end of the first new
    // line, and 2 more lead to the start of the second.
    size_t second = log.find("\r\n", 9) + 2;
    // The first 16 characters, as in "12/ 3/1996 14:05", are the current time and cannot be
    // predicted, so they are skipped.
    EXPECT_EQ(log.substr(9 + 16, second - 9 - 16), "  No.  7  ./vlm0001.bmp\r\n");
    EXPECT_EQ(log.substr(second + 16), "  No.123  ./vlm0002.bmp\r\n");
}

}  // namespace
}  // namespace velmora::app::testing
