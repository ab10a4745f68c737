/*
 * Looks up single entries with DosFindFirst and checks the attributes, name, size and date it
 * reports. The parameterised test builds the same small folder anew for each row and probes one
 * path in it, so rows differ in path, attribute mask and expected answer alone. A successful
 * search leaves a handle that DosFindClose accepts once.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "velmora/kernel.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::test::TempDir;

constexpr ULONG kAll = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
// Narrows the search to directories: a plain file no longer matches, where kAll accepts both.
constexpr ULONG kDirectoriesOnly = MUST_HAVE_DIRECTORY | kAll;

struct FindCase {
    const char* entry;
    ULONG attributes;
    APIRET rc;
    ULONG foundAttributes;
};

class DosFindFirstCases : public ::testing::TestWithParam<FindCase> {
  protected:
    void SetUp() override {
        std::ofstream(dir_ / "picture.bmp") << "12345";
        std::ofstream(dir_ / ".hidden") << "h";
        std::ofstream(dir_ / "locked.bmp") << "l";
        // Mode 0444 has no write bit, which the search reports as FILE_READONLY; the leading dot
        // above makes ".hidden" FILE_HIDDEN.
        chmod((dir_ / "locked.bmp").c_str(), 0444);
        std::filesystem::create_directory(dir_ / "folder");
    }
    TempDir dir_;
};

TEST_P(DosFindFirstCases, ProbesOneEntry) {
    const FindCase& c = GetParam();
    std::string path = dir_ / c.entry;
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 found{};
    ULONG count = 1;
    APIRET rc =
        DosFindFirst(path.c_str(), &hdir, c.attributes, &found, sizeof found, &count, FIL_STANDARD);
    EXPECT_EQ(rc, c.rc) << path;
    if (rc != NO_ERROR) return;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(found.attrFile, c.foundAttributes);
    std::string name = std::filesystem::path(c.entry).filename().string();
    EXPECT_EQ(std::string(found.achName, found.cchName), name);
    EXPECT_EQ(found.achName[found.cchName], '\0');
    EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
    EXPECT_EQ(DosFindClose(hdir), ERROR_INVALID_HANDLE);
}

// Hidden entries and directories need their bit in the mask, whereas a read-only file is found
// with FILE_NORMAL too. A missing entry in an existing folder gives ERROR_NO_MORE_FILES; a missing
// parent, or a file in its place as in "picture.bmp/x", gives ERROR_PATH_NOT_FOUND.
INSTANTIATE_TEST_SUITE_P(
    Kernel, DosFindFirstCases,
    ::testing::Values(FindCase{"picture.bmp", kAll, NO_ERROR, FILE_NORMAL},
                      FindCase{"picture.bmp", FILE_NORMAL, NO_ERROR, FILE_NORMAL},
                      FindCase{"picture.bmp", kDirectoriesOnly, ERROR_NO_MORE_FILES, 0},
                      FindCase{"folder", kAll, NO_ERROR, FILE_DIRECTORY},
                      FindCase{"folder", kDirectoriesOnly, NO_ERROR, FILE_DIRECTORY},
                      FindCase{"folder", FILE_NORMAL, ERROR_NO_MORE_FILES, 0},
                      FindCase{".hidden", FILE_NORMAL, ERROR_NO_MORE_FILES, 0},
                      FindCase{".hidden", kAll, NO_ERROR, FILE_HIDDEN},
                      FindCase{"locked.bmp", FILE_NORMAL, NO_ERROR, FILE_READONLY},
                      FindCase{"missing.bmp", kAll, ERROR_NO_MORE_FILES, 0},
                      FindCase{"no/such/place.bmp", kAll, ERROR_PATH_NOT_FOUND, 0},
                      FindCase{"picture.bmp/x", kAll, ERROR_PATH_NOT_FOUND, 0}));

TEST(DosFindFirst, ReportsSizeAndChecksItsArguments) {
    TempDir dir;
    std::string path = dir / "p.bmp";
    std::ofstream(path) << std::string(1000, 'x');
    HDIR hdir = HDIR_SYSTEM;
    FILEFINDBUF3 found{};
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst(path.c_str(), &hdir, kAll, &found, sizeof found, &count, FIL_STANDARD),
              NO_ERROR);
    // HDIR_SYSTEM is a handle the caller names itself and gets back unchanged, whereas HDIR_CREATE
    // asks for a new one.
    EXPECT_EQ(hdir, HDIR_SYSTEM);
    EXPECT_EQ(found.cbFile, 1000u);
    // The record counts years from 1980, so 2020 is stored as 40.
    EXPECT_GE(found.fdateLastWrite.year, 2020 - 1980);
    DosFindClose(hdir);

    hdir = HDIR_CREATE;
    EXPECT_EQ(DosFindFirst(path.c_str(), &hdir, kAll, &found, 100, &count, FIL_STANDARD),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosFindFirst(path.c_str(), &hdir, kAll, &found, sizeof found, &count, 2),
              ERROR_INVALID_LEVEL);
    // Neither one of the two constants nor a handle from an open search, so it is refused.
    HDIR stale = 12345;
    EXPECT_EQ(DosFindFirst(path.c_str(), &stale, kAll, &found, sizeof found, &count, FIL_STANDARD),
              ERROR_INVALID_HANDLE);
}

}  // namespace
