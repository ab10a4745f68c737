// The name builder against real files in a fresh directory.
#include "saving/batch_naming.h"

#include <gtest/gtest.h>
#include <velmora/temp_dir.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::app {
namespace {

// Both texts are copied one byte short of their field into a zeroed struct, so they stay
// terminated. lastFileName gets a marker that lets a test see whether the builder wrote to it.
FileSettings Settings(const std::string& directory, const char* fileTemplate, LONG index,
                      USHORT flags) {
    FileSettings settings{};
    settings.index = index;
    settings.flags = flags;
    std::strncpy(settings.directory, directory.c_str(), sizeof settings.directory - 1);
    std::strncpy(settings.fileTemplate, fileTemplate, sizeof settings.fileTemplate - 1);
    std::strcpy(settings.lastFileName, "earlier.bmp");
    return settings;
}

// One run of the builder. `existing` is put into the directory first, and indexAfter is checked on
// failure too, because some failures move the index and others do not.
struct NamingCase {
    const char* what;
    const char* fileTemplate;
    USHORT flags;
    LONG index;
    SHORT picture;
    std::vector<std::string> existing;
    USHORT result;
    const char* name;  // name part of lastFileName, or of the file in the way
    LONG indexAfter;
};

// The index fills the % signs from its lowest digits: 57 in "%a%b" gives 5a7b, 123 in "vlm%%"
// gives vlm23. Skipping counts on past taken names and wraps: from 9, "v%" finds v9 taken, tries
// 10 as v0 and ends at 11. With all ten names taken it gives up after ten tries, 4 becoming 14;
// without digits there is one try, 1 becoming 2. The picture number replaces the index even on
// failure, so picture 7 leaves 7 where 1 was stored.
TEST(BatchNaming, BuildsNamesFromTemplateIndexAndOptions) {
    const USHORT skip = kFileSkipExisting, overwrite = kFileOverwrite;
    const USHORT byPicture = kFileIndexIsPicture;
    const NamingCase cases[] = {
        {"four digits", "vlm%%%%", 0, 42, 3, {}, kNameBuilt, "vlm0042.bmp", 43},
        {"lowest digits only", "vlm%%", 0, 123, 3, {}, kNameBuilt, "vlm23.bmp", 124},
        {"digits anywhere", "%a%b", 0, 57, 3, {}, kNameBuilt, "5a7b.bmp", 58},
        {"no digits", "photo", 0, 5, 3, {}, kNameBuilt, "photo.bmp", 6},
        {"skip over two",
         "vlm%%%%",
         skip,
         1,
         3,
         {"vlm0001.bmp", "vlm0002.bmp"},
         kNameBuilt,
         "vlm0003.bmp",
         4},
        {"overwrite", "vlm%%%%", overwrite, 1, 3, {"vlm0001.bmp"}, kNameBuilt, "vlm0001.bmp", 2},
        {"exists", "vlm%%%%", 0, 1, 3, {"vlm0001.bmp"}, kNameExists, "vlm0001.bmp", 1},
        {"a directory in the way",
         "vlm%%%%",
         0,
         1,
         3,
         {"vlm0001.bmp/"},
         kNameExists,
         "vlm0001.bmp",
         1},
        {"skip, no digits", "photo", skip, 1, 3, {"photo.bmp"}, kNoFreeName, "", 2},
        {"skip, all taken",
         "v%",
         skip,
         4,
         3,
         {"v0.bmp", "v1.bmp", "v2.bmp", "v3.bmp", "v4.bmp", "v5.bmp", "v6.bmp", "v7.bmp", "v8.bmp",
          "v9.bmp"},
         kNoFreeName,
         "",
         14},
        {"skip wraps the digits", "v%", skip, 9, 3, {"v9.bmp"}, kNameBuilt, "v0.bmp", 11},
        {"picture number as index", "vlm%%%%", byPicture, 1, 7, {}, kNameBuilt, "vlm0007.bmp", 8},
        {"picture number does not skip",
         "vlm%%%%",
         byPicture | skip,
         1,
         7,
         {"vlm0007.bmp"},
         kNameExists,
         "vlm0007.bmp",
         7},
        {"hidden name", ".v%", 0, 1, 3, {".v1.bmp"}, kNameExists, ".v1.bmp", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so files made for one cannot block a name in the next.
        test::TempDir dir;
        for (const auto& name : c.existing) {
            // A trailing slash asks for a directory, which must block the name just as a file
            // does.
            if (name.back() == '/')
                std::filesystem::create_directory(dir / name);
            else
                std::ofstream(dir / name) << "old";
        }
        FileSettings settings = Settings(dir.path(), c.fileTemplate, c.index, c.flags);
        BatchNameOutcome outcome = BuildBatchFileName(settings, c.picture);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(settings.index, c.indexAfter);
        // Success stores the full path. A failure leaves the marker and reports the bare name in
        // the way, which is empty when no free name was found.
        if (c.result == kNameBuilt) {
            EXPECT_EQ(std::string(settings.lastFileName), dir / c.name);
        } else {
            EXPECT_STREQ(settings.lastFileName, "earlier.bmp");
            EXPECT_EQ(outcome.blockingName, c.name);
        }
    }
}

// Overwrite is set so that the result does not depend on which files the current and root
// directories happen to hold.
TEST(BatchNaming, CurrentAndRootDirectoriesJoinWithOneSlash) {
    FileSettings here = Settings(".", "vlm%%%%", 1, kFileOverwrite);
    ASSERT_EQ(BuildBatchFileName(here, 1).result, kNameBuilt);
    EXPECT_STREQ(here.lastFileName, "./vlm0001.bmp");
    FileSettings root = Settings("/", "vlm%%%%", 1, kFileOverwrite);
    ASSERT_EQ(BuildBatchFileName(root, 1).result, kNameBuilt);
    EXPECT_STREQ(root.lastFileName, "/vlm0001.bmp");
}

// Refused are the empty template, those with a slash, the bare ".." and the control bytes 0x01 and
// 0x7F. A refusal leaves both index and last name as they were, and a dot inside a name is still
// allowed.
TEST(BatchNaming, TemplatesThatLeaveTheDirectoryAreRefused) {
    test::TempDir dir;
    for (const char* bad : {"", "../v%%", "a/b%", "..", "v\x01%", "v\x7f%"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsSafeFileTemplate(bad));
        FileSettings settings = Settings(dir.path(), bad, 1, kFileOverwrite);
        EXPECT_EQ(BuildBatchFileName(settings, 1).result, kNameRefused);
        EXPECT_STREQ(settings.lastFileName, "earlier.bmp");
        EXPECT_EQ(settings.index, 1);
    }
    EXPECT_TRUE(IsSafeFileTemplate("a.b%"));
}

// The memsets fill both fields to the last byte, so no zero ends them. A builder that looked for
// one would read on into the neighbouring fields.
TEST(BatchNaming, FieldsWithoutTheirZeroAreReadToTheirSizeAndRefused) {
    FileSettings settings{};
    std::memset(settings.directory, 'd', sizeof settings.directory);
    std::memset(settings.fileTemplate, '%', sizeof settings.fileTemplate);
    settings.flags = kFileOverwrite;
    EXPECT_EQ(BuildBatchFileName(settings, 1).result, kNameRefused);
}

// Each % is one decimal digit, so n of them allow 10^n - 1: two give 99, eight give 99999999.
// Without digits the limit is 1, as there is just one name.
TEST(BatchNaming, LargestIndexFollowsTheDigits) {
    EXPECT_EQ(LargestTemplateIndex("vlm%%"), 99);
    EXPECT_EQ(LargestTemplateIndex("vlm%%%%"), 9999);
    EXPECT_EQ(LargestTemplateIndex("%%%%%%%%"), 99999999);
    EXPECT_EQ(LargestTemplateIndex("photo"), 1);
}

}  // namespace
}  // namespace velmora::app
