/*
 * Exercises opening, reading, writing, seeking and closing on real files in a temporary folder. A
 * table of open forms runs through one parameterised test, which compares the result code, the
 * reported action and the file's content afterwards; the other tests follow handles through longer
 * sequences. The full-disk test lowers a limit of the whole process and must restore it before
 * anything else writes.
 */
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "velmora/kernel.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::test::TempDir;

// The open forms the program uses: write a picture (create or replace),
// append to the log (open or create), read a picture file (open only).
constexpr ULONG kReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG kAppend = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
constexpr ULONG kOpenOnly = OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
constexpr ULONG kCreateOnly = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS;
constexpr ULONG kWrite = OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY;
constexpr ULONG kRead = OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row: whether the file, holding "old", exists beforehand, how it is opened and what must come
// of it. The action is compared after successful opens; rows that fail carry 0 there.
struct OpenCase {
    const char* what;
    bool exists;
    ULONG flags;
    ULONG mode;
    APIRET rc;
    ULONG action;
    const char* contentAfter;  // of the file after open and close; null: absent
};

class DosOpenCases : public ::testing::TestWithParam<OpenCase> {};

TEST_P(DosOpenCases, OpensAsAsked) {
    const OpenCase& c = GetParam();
    TempDir dir;
    std::string path = dir / "file.bmp";
    if (c.exists) std::ofstream(path) << "old";
    HFILE file = 0;
    ULONG action = 0;
    APIRET rc = DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, c.flags, c.mode, nullptr);
    EXPECT_EQ(rc, c.rc);
    if (rc == NO_ERROR) {
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(DosClose(file), NO_ERROR);
    }
    // Checked after failures too: a refused open must neither create the file nor touch its
    // content.
    if (c.contentAfter == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else {
        EXPECT_EQ(Contents(path), c.contentAfter);
    }
}

// Replacing and appending differ in what becomes of "old": the first empties the file and reports
// FILE_TRUNCATED, the second keeps it and reports FILE_EXISTED.
INSTANTIATE_TEST_SUITE_P(
    Kernel, DosOpenCases,
    ::testing::Values(
        OpenCase{"replace new", false, kReplace, kWrite, NO_ERROR, FILE_CREATED, ""},
        OpenCase{"replace old", true, kReplace, kWrite, NO_ERROR, FILE_TRUNCATED, ""},
        OpenCase{"append new", false, kAppend, kWrite, NO_ERROR, FILE_CREATED, ""},
        OpenCase{"append old", true, kAppend, kWrite, NO_ERROR, FILE_EXISTED, "old"},
        OpenCase{"read old", true, kOpenOnly, kRead, NO_ERROR, FILE_EXISTED, "old"},
        OpenCase{"read missing", false, kOpenOnly, kRead, ERROR_FILE_NOT_FOUND, 0, nullptr},
        OpenCase{"create old", true, kCreateOnly, kWrite, ERROR_OPEN_FAILED, 0, "old"},
        OpenCase{"bad access", true, kOpenOnly, 3, ERROR_INVALID_ACCESS, 0, "old"},
        OpenCase{"device", true, kOpenOnly, kRead | OPEN_FLAGS_DASD, ERROR_INVALID_PARAMETER, 0,
                 "old"}),
    [](const auto& test) {
        // Test names may hold letters, digits and underscores, so "replace new" turns into
        // "replace_new".
        std::string name = test.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(DosOpen, RefusesDirectoriesAndMissingFolders) {
    TempDir dir;
    HFILE file = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen(dir.path().c_str(), &file, &action, 0, 0, kOpenOnly, kRead, nullptr),
              ERROR_ACCESS_DENIED);
    // The folder itself is missing, hence ERROR_PATH_NOT_FOUND even with a creating form; a
    // missing file in an existing folder gives ERROR_FILE_NOT_FOUND in the table above.
    EXPECT_EQ(
        DosOpen((dir / "no/such.bmp").c_str(), &file, &action, 0, 0, kReplace, kWrite, nullptr),
        ERROR_PATH_NOT_FOUND);
}

TEST(DosFiles, WriteSeekAndReadBack) {
    TempDir dir;
    std::string path = dir / "velmora.log";
    HFILE file = 0;
    ULONG action = 0, done = 0, position = 0;
    ASSERT_EQ(DosOpen(path.c_str(), &file, &action, 0, 0, kAppend, kWrite, nullptr), NO_ERROR);
    ASSERT_EQ(DosWrite(file, "first\r\n", 7, &done), NO_ERROR);
    EXPECT_EQ(done, 7u);
    DosClose(file);

    ASSERT_EQ(DosOpen(path.c_str(), &file, &action, 0, 0, kAppend, kWrite, nullptr), NO_ERROR);
    // Appending means opening and then seeking to the end, past the 7 bytes of the first line; the
    // 8 bytes of the second bring the file to 15.
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_END, &position), NO_ERROR);
    EXPECT_EQ(position, 7u);
    ASSERT_EQ(DosWrite(file, "second\r\n", 8, &done), NO_ERROR);
    DosClose(file);

    // Size by seeking to the end and back, then one read of the whole file.
    ASSERT_EQ(DosOpen(path.c_str(), &file, &action, 0, 0, kOpenOnly, kRead, nullptr), NO_ERROR);
    ULONG size = 0;
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_END, &size), NO_ERROR);
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_BEGIN, &position), NO_ERROR);
    EXPECT_EQ(size, 15u);
    char buffer[32] = {};
    ASSERT_EQ(DosRead(file, buffer, sizeof buffer, &done), NO_ERROR);
    EXPECT_EQ(std::string(buffer, done), "first\r\nsecond\r\n");
    // The read left the position at 15, so 20 back would be -5.
    EXPECT_EQ(DosSetFilePtr(file, -20, FILE_CURRENT, &position), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(DosWrite(file, "x", 1, &done), ERROR_ACCESS_DENIED) << "opened for reading";
    EXPECT_EQ(DosSetFilePtr(file, 0, 3, &position), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE);
}

TEST(DosFiles, OnlyHandlesFromDosOpenAreAccepted) {
    ULONG done = 0;
    char byte = 0;
    // On the host 0, 1 and 2 are the descriptors of the standard streams, so a handle passed
    // straight through to the system could reach them.
    EXPECT_EQ(DosWrite(1, "x", 1, &done), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(0, &byte, 1, &done), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(2), ERROR_INVALID_HANDLE);
}

TEST(DosWrite, ReportsAFullDiskWithTheBytesWritten) {
    TempDir dir;
    std::string path = dir / "big.bmp";
    HFILE file = 0;
    ULONG action = 0, done = 0;
    ASSERT_EQ(DosOpen(path.c_str(), &file, &action, 0, 0, kReplace, kWrite, nullptr), NO_ERROR);
    // A file size limit stands in for a full disk: the same short write.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit; with the signal ignored,
    // the write fails with EFBIG instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string data(10000, 'p');
    APIRET rc = DosWrite(file, data.data(), static_cast<ULONG>(data.size()), &done);
    // Restored before the expectations, whose output may go to a file too, and before the signal
    // handler, so that no write meets the limit with the default action.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(rc, ERROR_DISK_FULL);
    // Of the 10000 bytes the first 4096 fit; their count is reported along with the error.
    EXPECT_EQ(done, 4096u);
    DosClose(file);
}

}  // namespace
