/*
 * Checks that a file is created or replaced whole, with the right permissions and time, or else
 * left as it was. Each test works in a directory of its own, so counting the entries there reveals
 * a temporary file left behind. A failing write is provoked by lowering the file-size limit around
 * one call. That limit and the umask belong to the whole process, so they are put back before any
 * assertion can leave the test.
 */
#include "velmora/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using velmora::AtomicWriteFile;
using velmora::AtomicWriteMode;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and test name keep runs at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() /
               ("atomic-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A file that cannot be opened reads as an empty string, so absence has to be tested with
    // fs::exists.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Only a view: the string must outlive it. A temporary made from a literal lasts until the end
    // of the full expression, which covers a direct call.
    static std::span<const uint8_t> Bytes(const std::string& s) {
        return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
    }
    size_t EntryCount() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    // A file-size limit makes the write fail the way a full disk does, and
    // works for root too (directory permissions do not).
    static int WriteUnderSizeLimit(const fs::path& file, AtomicWriteMode mode) {
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process; ignored, it lets the write return EFBIG
        // instead.
        auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved;
        // Only the soft limit is lowered, so it can be raised again. Of the 100 bytes the first 16
        // fit, and the write for the rest fails.
        tiny.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        const std::string content(100, 'x');
        auto result = AtomicWriteFile(file, Bytes(content), mode);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);
        return result.error;
    }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesContentAndKeepsPermissions) {
    auto file = dir_ / "a.bin";
    ASSERT_TRUE(AtomicWriteFile(file, Bytes("old")).ok());
    ::chmod(file.c_str(), 0600);
    // Named strings, because the spans in parts are used after the statement that makes them.
    std::string first = "new ", second = "content";
    std::span<const uint8_t> parts[] = {Bytes(first), Bytes(second)};
    ASSERT_TRUE(AtomicWriteFile(file, parts).ok());
    EXPECT_EQ(Read(file), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The replacement is a new file, so 0600 can only come from the old file's mode being copied
    // to it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, CreateNewRefusesExistingFile) {
    auto file = dir_ / "a.bin";
    ASSERT_TRUE(AtomicWriteFile(file, Bytes("keep"), AtomicWriteMode::kCreateNew).ok());
    // Refused by the check for an existing file, before anything is written.
    auto result = AtomicWriteFile(file, Bytes("other"), AtomicWriteMode::kCreateNew);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(Read(file), "keep");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, FailedWriteLeavesOldFileAndNoTemporary) {
    auto file = dir_ / "a.bin";
    ASSERT_TRUE(AtomicWriteFile(file, Bytes("old")).ok());
    EXPECT_EQ(WriteUnderSizeLimit(file, AtomicWriteMode::kReplace), EFBIG);
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(EntryCount(), 1u);
    // The new file gets its final name only once its content is synced, so a failed write never
    // shows under that name.
    EXPECT_EQ(WriteUnderSizeLimit(dir_ / "new.bin", AtomicWriteMode::kCreateNew), EFBIG);
    EXPECT_FALSE(fs::exists(dir_ / "new.bin"));
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, NewFilesTakeTheUmask) {
    const mode_t saved = ::umask(027);
    const bool written =
        AtomicWriteFile(dir_ / "new.bin", Bytes("x"), AtomicWriteMode::kCreateNew).ok();
    ::umask(saved);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "new.bin").c_str(), &st), 0);
    // The file is opened with 0666, and a umask of 027 takes away group write and all rights of
    // others, leaving 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(dir_ / "new.bin"), "x");
}

TEST_F(AtomicFileTest, RefusesToReplaceADirectory) {
    auto target = dir_ / "sub";
    fs::create_directories(target);
    EXPECT_FALSE(AtomicWriteFile(target, Bytes("x")).ok());
    EXPECT_TRUE(fs::is_directory(target));
    // The one entry is the directory itself: the refusal comes before a temporary is made.
    EXPECT_EQ(EntryCount(), 1u);
}

// Many files into one directory, the directory synced once after them:
// each file is still replaced in one step, in both modes.
TEST_F(AtomicFileTest, FilesWhoseDirectoryTheCallerSyncs) {
    using velmora::DirectorySync;
    ASSERT_TRUE(AtomicWriteFile(dir_ / "a.bin", Bytes("old")).ok());
    EXPECT_TRUE(AtomicWriteFile(dir_ / "a.bin", Bytes("new"), AtomicWriteMode::kReplace,
                                DirectorySync::kByCaller)
                    .ok());
    EXPECT_TRUE(AtomicWriteFile(dir_ / "b.bin", Bytes("b"), AtomicWriteMode::kCreateNew,
                                DirectorySync::kByCaller)
                    .ok());
    EXPECT_EQ(AtomicWriteFile(dir_ / "b.bin", Bytes("c"), AtomicWriteMode::kCreateNew,
                              DirectorySync::kByCaller)
                  .error,
              EEXIST);
    EXPECT_TRUE(velmora::SyncDirectory(dir_).ok());
    EXPECT_EQ(Read(dir_ / "a.bin"), "new");
    EXPECT_EQ(Read(dir_ / "b.bin"), "b");
    EXPECT_EQ(EntryCount(), 2u);

    // The path is opened as a directory, so a missing one gives ENOENT and a regular file ENOTDIR.
    EXPECT_EQ(velmora::SyncDirectory(dir_ / "missing").error, ENOENT);
    EXPECT_EQ(velmora::SyncDirectory(dir_ / "a.bin").error, ENOTDIR);
    // The three cases of DirectoryOf: no slash, the only slash at the start, and a cut at the last
    // slash.
    EXPECT_EQ(velmora::DirectoryOf("a.bin"), ".");
    EXPECT_EQ(velmora::DirectoryOf("/a.bin"), "/");
    EXPECT_EQ(velmora::DirectoryOf("out/a.bin"), "out");
}

}  // namespace

// Both ways of writing (a new file without a name, a replacement through a
// temporary) carry the modification time asked for.
TEST_F(AtomicFileTest, CarriesTheModificationTimeAskedFor) {
    const std::time_t taken = 946383600;  // 1999-12-28 12:20 UTC
    auto file = dir_ / "timed.bin";
    // kCreateNew has to come first, while the file does not exist; kReplace then finds it there.
    for (AtomicWriteMode mode : {AtomicWriteMode::kCreateNew, AtomicWriteMode::kReplace}) {
        // Adding the mode's value, 1 for kCreateNew and 0 for kReplace, gives the rounds different
        // times, so the second cannot pass on the time left by the first.
        ASSERT_TRUE(AtomicWriteFile(file, Bytes("x"), mode, velmora::DirectorySync::kEachFile,
                                    taken + static_cast<int>(mode))
                        .ok());
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, taken + static_cast<int>(mode));
    }
}
