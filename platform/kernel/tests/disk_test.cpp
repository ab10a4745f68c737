/*
 * Checks the directory, drive and clock calls of the kernel against what the system itself reports
 * through std::filesystem, getcwd and clock_gettime. The tests use real state: directories are
 * made inside a TempDir, and the current directory and TZ are changed for the whole process. Those
 * two tests therefore save the old value first and put it back as their last step.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "velmora/kernel.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::test::TempDir;

static_assert(sizeof(FSALLOCATE) == 18, "allocation information is 18 bytes");
static_assert(sizeof(DATETIME) == 11, "the 11-byte DATETIME record");

TEST(DosCreateDir, CreatesOnceAndNeedsItsParent) {
    TempDir dir;
    std::string path = dir / "pictures";
    EXPECT_EQ(DosCreateDir(path.c_str(), nullptr), NO_ERROR);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(DosCreateDir(path.c_str(), nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosCreateDir((dir / "a/b").c_str(), nullptr), ERROR_PATH_NOT_FOUND);
}

TEST(DosQueryCurrentDir, AnswersTheCurrentDirectoryBelowTheRoot) {
    TempDir dir;
    char saved[PATH_MAX];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    char cwd[PATH_MAX];
    // Read back instead of using dir.path(), since getcwd resolves symbolic links that the
    // temporary path may contain.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

    BYTE buffer[PATH_MAX];
    ULONG size = sizeof buffer;
    ULONG disk = 0, drives = 0;
    EXPECT_EQ(DosQueryCurrentDisk(&disk, &drives), NO_ERROR);
    EXPECT_EQ(DosQueryCurrentDir(disk, buffer, &size), NO_ERROR);
    EXPECT_EQ("/" + std::string(reinterpret_cast<char*>(buffer)), cwd);

    ULONG tiny = 3;
    EXPECT_EQ(DosQueryCurrentDir(0, buffer, &tiny), ERROR_BUFFER_OVERFLOW);
    // For "/tmp/x" the '/' drops out and the zero byte comes in, so the size needed equals the
    // full length, 6.
    EXPECT_EQ(tiny, std::string(cwd).size()) << "the size needed, with the zero, without the '/'";
    EXPECT_EQ(DosQueryCurrentDir(4, buffer, &size), ERROR_INVALID_DRIVE);
    ASSERT_EQ(chdir(saved), 0);
}

TEST(DosQueryFSInfo, KnowsOneDrive) {
    ULONG disk = 0, drives = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &drives), NO_ERROR);
    EXPECT_EQ(disk, 3u);
    // One bit for each drive, the lowest for drive 1, so drive 3 is bit 2.
    EXPECT_EQ(drives, 1u << 2);
    for (ULONG drive = 1; drive <= 26; ++drive) {
        FSALLOCATE info{};
        APIRET rc = DosQueryFSInfo(drive, FSIL_ALLOC, &info, sizeof info);
        if (drive == disk) {
            EXPECT_EQ(rc, NO_ERROR);
            EXPECT_EQ(info.cbSector, 512u);
            EXPECT_GT(info.cUnit, 0u);
            EXPECT_LE(info.cUnitAvail, info.cUnit);
        } else {
            EXPECT_EQ(rc, ERROR_INVALID_DRIVE) << drive;
        }
    }
    FSALLOCATE info{};
    // One byte less than the 18-byte record.
    EXPECT_EQ(DosQueryFSInfo(0, FSIL_ALLOC, &info, 17), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQueryFSInfo(0, 2, &info, sizeof info), ERROR_INVALID_LEVEL);
}

TEST(DosGetDateTime, GivesLocalTimeOfTheZoneInTz) {
    const char* saved = getenv("TZ");
    // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
    // tells whether TZ was set.
    std::string oldTz = saved != nullptr ? saved : "";
    // POSIX counts zone offsets westward, so "JST-9" is nine hours east of UTC and gives -540
    // minutes.
    setenv("TZ", "JST-9", 1);
    tzset();
    DATETIME now{};
    // time() reads a coarse clock that may lag the precise one by a tick.
    auto preciseNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return ts.tv_sec;
    };
    time_t before = preciseNow();
    ASSERT_EQ(DosGetDateTime(&now), NO_ERROR);
    time_t after = preciseNow();
    EXPECT_EQ(now.timezone, -540) << "minutes west of UTC";
    tm expected{};
    gmtime_r(&before, &expected);
    tm got{};
    got.tm_year = now.year - 1900;
    got.tm_mon = now.month - 1;
    got.tm_mday = now.day;
    got.tm_hour = now.hours;
    got.tm_min = now.minutes;
    got.tm_sec = now.seconds;
    // timegm reads the local fields as if they were UTC, which is 9 hours (32400 seconds) too
    // late; taking them off gives the real time to compare with before and after.
    time_t asUtc = timegm(&got) - 9 * 3600;
    EXPECT_GE(asUtc, before);
    EXPECT_LE(asUtc, after);
    EXPECT_LT(now.hundredths, 100);
    EXPECT_LT(now.weekday, 7);
    if (saved != nullptr) {
        setenv("TZ", oldTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
