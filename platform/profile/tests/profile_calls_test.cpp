/*
 * Exercises the Prf calls on real files in temporary folders, checking both what the calls answer
 * and what ends up on disk. Two fixtures hand each test a handle on a fresh velmora.ini: one
 * starts with no file, the other with one stored key and a copy of the text that failed writes
 * must leave alone. Many tests open a second handle on the same path, so that an answer has to
 * come from the file and not from the memory of the handle that wrote it. Expected lists are
 * literals with the s suffix, because their embedded zero bytes would end an ordinary C string.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "velmora/profile.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::test::TempDir;
using namespace std::string_literals;

// Reads in binary so that comparisons see the exact bytes; a file that cannot be opened gives an
// empty string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asks for the size first and then fetches exactly that many bytes, so the result keeps any zero
// bytes of the value. A null key fetches the section's key list, and a null app as well fetches
// the list of sections. A refused size query gives "<absent>", which differs from a value that is
// present but empty.
std::string QueryData(HINI hini, const char* app, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, app, key, &size)) return "<absent>";
    std::string value(size, '\0');
    ULONG length = size;
    EXPECT_TRUE(PrfQueryProfileData(hini, app, key, value.data(), &length));
    EXPECT_EQ(length, size);
    return value;
}

// The handle is opened while the file does not exist yet, which must succeed. TearDown closes it
// before the members, and with them the temporary folder, are destroyed.
class ProfileCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_ / "velmora.ini";
        hini_ = PrfOpenProfile(0, path_.c_str());
        ASSERT_NE(hini_, 0u);
    }
    void TearDown() override { PrfCloseProfile(hini_); }

    TempDir dir_;
    std::string path_;
    HINI hini_ = 0;
};

TEST_F(ProfileCalls, SeedsTheCameraListInOrderAndAnswersItsKeyList) {
    // Starts at a value other than 0, so the check below proves that the failing query itself
    // stores 0.
    ULONG size = 99;
    EXPECT_FALSE(PrfQueryProfileSize(hini_, "Library", nullptr, &size));
    EXPECT_EQ(size, 0u) << "an absent section reports size 0";
    EXPECT_FALSE(std::filesystem::exists(path_)) << "nothing written yet";

    ASSERT_TRUE(PrfWriteProfileString(hini_, "Library", "Halvex Zolk", "zolk"));
    ASSERT_TRUE(PrfWriteProfileString(hini_, "Library", "Halvex Tarq", "tarqa"));
    ASSERT_TRUE(PrfWriteProfileString(hini_, "Library", "ZELTA Wemb", "wemb"));

    // Each name is followed by a zero byte and the list by one more: 12 + 12 + 11 + 1 = 36 bytes.
    // The order is that of writing, not alphabetical, since Zolk stands before Tarq.
    const std::string list = "Halvex Zolk\0Halvex Tarq\0ZELTA Wemb\0\0"s;
    // Opened after the writes, so this handle knows the list only from the file.
    HINI other = PrfOpenProfile(0, path_.c_str());
    for (HINI h : {hini_, other}) {
        ASSERT_TRUE(PrfQueryProfileSize(h, "Library", nullptr, &size));
        EXPECT_EQ(size, list.size());
        std::string block(size, 'x');
        EXPECT_EQ(PrfQueryProfileString(h, "Library", nullptr, nullptr, block.data(), size), size);
        EXPECT_EQ(block, list);
    }
    PrfCloseProfile(other);
    EXPECT_NE(Contents(path_).find("[Library]\nHalvex Zolk = \"zolk\"\n"), std::string::npos);
}

TEST_F(ProfileCalls, KeepsValuesAsExactBytes) {
    const int32_t port = 3;
    const int16_t flag = 0x0B;
    const std::string folder = "D:\\pics\x83\x4A";  // no zero byte, not UTF-8
    ASSERT_TRUE(PrfWriteProfileData(hini_, "Last", "Port", &port, sizeof port));
    ASSERT_TRUE(PrfWriteProfileData(hini_, "FileSetting", "Flag", &flag, sizeof flag));
    ASSERT_TRUE(PrfWriteProfileData(hini_, "FileSetting", "Directory", folder.data(),
                                    static_cast<ULONG>(folder.size())));
    ASSERT_TRUE(PrfWriteProfileString(hini_, "Tarq", "ImgDrive", "C:"));

    HINI again = PrfOpenProfile(0, path_.c_str());
    // The value is compared as the bytes of a little-endian int32: 3 is stored as 03 00 00 00.
    EXPECT_EQ(QueryData(again, "Last", "Port"), "\x03\0\0\0"s);
    EXPECT_EQ(QueryData(again, "FileSetting", "Flag"), "\x0B\0"s);
    EXPECT_EQ(QueryData(again, "FileSetting", "Directory"), folder);
    // The string call stores the terminator too, so "C:" comes back as 3 bytes, whereas the data
    // call above stored just the bytes it was told to.
    EXPECT_EQ(QueryData(again, "Tarq", "ImgDrive"), "C:\0"s) << "strings keep their zero byte";
    PrfCloseProfile(again);
}

TEST_F(ProfileCalls, CutsAnswersToTheBufferGiven) {
    PrfWriteProfileString(hini_, "Tarq", "ImgPath", "pictures");
    PrfWriteProfileString(hini_, "Library", "Halvex Zolk", "zolk");
    PrfWriteProfileString(hini_, "Library", "Halvex Tarq", "tarqa");

    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    ULONG length = 4;
    // The stored value is 9 bytes with its terminator. With room for 4 the call answers false yet
    // still delivers "pict" and sets the length to 4; the untouched '#' after it shows that
    // nothing is written past the given length.
    EXPECT_FALSE(PrfQueryProfileData(hini_, "Tarq", "ImgPath", buffer, &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, 5), "pict#");

    // The string call always ends its answer with a zero byte and counts it: a buffer of 5 holds 4
    // characters and the terminator.
    EXPECT_EQ(PrfQueryProfileString(hini_, "Tarq", "ImgPath", nullptr, buffer, 5), 5u);
    EXPECT_STREQ(buffer, "pict");

    // Room for one name of the list and the empty name after it.
    std::memset(buffer, '#', sizeof buffer);
    // Names are kept whole or left out. "Halvex Zolk" takes 12 bytes and the closing empty name 1,
    // making 13; the single byte left over is not filled with the start of the second name.
    EXPECT_EQ(PrfQueryProfileString(hini_, "Library", nullptr, nullptr, buffer, 14), 13u);
    EXPECT_EQ(std::string(buffer, 13), "Halvex Zolk\0\0"s);

    // The default counts with its terminator, 4 + 1 = 5. A null default gives 0 and an empty
    // string instead, so the buffer never keeps its old text.
    EXPECT_EQ(PrfQueryProfileString(hini_, "Tarq", "Missing", "dflt", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(PrfQueryProfileString(hini_, "Tarq", "Missing", nullptr, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ProfileCalls, RemovesKeysAndSections) {
    PrfWriteProfileString(hini_, "MainWnd", "PosX", "1");
    PrfWriteProfileString(hini_, "MainWnd", "PosY", "2");
    PrfWriteProfileString(hini_, "Last", "Port", "3");
    PrfWriteProfileString(hini_, "Option", "0x0001", "4");
    // Four writes make three sections, listed in the order in which each was first written.
    EXPECT_EQ(QueryData(hini_, nullptr, nullptr), "MainWnd\0Last\0Option\0\0"s);

    // A null value removes the key, in the data call and in the string call alike; a null key
    // further down removes the whole section.
    EXPECT_TRUE(PrfWriteProfileData(hini_, "MainWnd", "PosX", nullptr, 0));
    EXPECT_EQ(QueryData(hini_, "MainWnd", "PosX"), "<absent>");
    EXPECT_EQ(QueryData(hini_, "MainWnd", nullptr), "PosY\0\0"s);
    EXPECT_TRUE(PrfWriteProfileString(hini_, "Last", "Port", nullptr));
    EXPECT_EQ(QueryData(hini_, "Last", nullptr), "<absent>") << "its last key took it along";
    EXPECT_TRUE(PrfWriteProfileData(hini_, "MainWnd", nullptr, nullptr, 0));
    EXPECT_EQ(QueryData(hini_, nullptr, nullptr), "Option\0\0"s);
    EXPECT_TRUE(PrfWriteProfileString(hini_, "Nothing", "Here", nullptr)) << "already absent";

    // The removals must have reached the file too, not just the contents held by the first handle.
    HINI again = PrfOpenProfile(0, path_.c_str());
    EXPECT_EQ(QueryData(again, nullptr, nullptr), "Option\0\0"s);
    PrfCloseProfile(again);
}

// An empty name would read as the end of a zero-separated list, and everything after it would be
// lost to the caller.
TEST_F(ProfileCalls, RefusesNamesThatCannotBeListed) {
    EXPECT_FALSE(PrfWriteProfileString(hini_, "Library", "", "x"));
    EXPECT_FALSE(PrfWriteProfileString(hini_, "", "Key", "x"));
    EXPECT_FALSE(PrfWriteProfileString(hini_, nullptr, "Key", "x"));
    // A profile without sections still answers successfully, with a list that is just its closing
    // zero byte. An absent section is different: that query fails with size 0.
    EXPECT_EQ(QueryData(hini_, nullptr, nullptr), "\0"s);
}

TEST_F(ProfileCalls, WritesSeveralKeysTogetherOrNone) {
    PrfWriteProfileString(hini_, "FileSetting", "File", "old");
    const PRFKEYDATA keys[] = {{"Directory", "/srv", 4}, {"File", "new", 3}, {"Flag", "\x08", 1}};
    EXPECT_TRUE(PrfWriteProfileKeys(hini_, "FileSetting", keys, 3));
    // "File" existed before the batch and keeps its place at the front while its value changes;
    // the new keys follow in batch order.
    EXPECT_EQ(QueryData(hini_, "FileSetting", nullptr), "File\0Directory\0Flag\0\0"s);
    EXPECT_EQ(QueryData(hini_, "FileSetting", "File"), "new");

    const std::string before = Contents(path_);
    // The good key comes first, so a batch that stored its keys one by one would already have
    // changed the file when it reached the bad one.
    const PRFKEYDATA badName[] = {{"Directory", "/tmp", 4}, {"", "x", 1}};
    EXPECT_FALSE(PrfWriteProfileKeys(hini_, "FileSetting", badName, 2));
    // In the single-key calls a null value means removal; in a batch it is refused.
    const PRFKEYDATA nullValue[] = {{"Directory", "/tmp", 4}, {"File", nullptr, 0}};
    EXPECT_FALSE(PrfWriteProfileKeys(hini_, "FileSetting", nullValue, 2));
    EXPECT_EQ(Contents(path_), before) << "a refused batch writes none of its keys";
}

TEST_F(ProfileCalls, SeesWritesOfAnotherHandleAndKeepsThem) {
    HINI other = PrfOpenProfile(0, path_.c_str());
    ASSERT_TRUE(PrfWriteProfileString(hini_, "Library", "Halvex Zolk", "zolk"));
    ASSERT_TRUE(PrfWriteProfileString(other, "Library", "Halvex Tarq", "tarqa"));
    // The first handle writes again after the other one has added a key. Had it written out its
    // own older contents, "Halvex Tarq" would vanish from the library list.
    ASSERT_TRUE(PrfWriteProfileString(hini_, "Last", "Library", "Halvex Tarq"));
    EXPECT_EQ(QueryData(hini_, "Library", nullptr), "Halvex Zolk\0Halvex Tarq\0\0"s);
    EXPECT_EQ(QueryData(other, "Last", "Library"), "Halvex Tarq\0"s);
    PrfCloseProfile(other);
}

TEST_F(ProfileCalls, TakesWritesFromManyThreads) {
    // Picture windows write their positions from their own threads, some
    // through the shared handle, some through handles of their own.
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 25;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            // Threads 0 and 2 share the fixture's handle, threads 1 and 3 open their own, so both
            // kinds of access compete for the one file.
            HINI own = t % 2 == 0 ? hini_ : PrfOpenProfile(0, path_.c_str());
            for (int k = 0; k < kKeysEach; ++k) {
                // Thread number and counter make every key unique, such as "2-17", so a lost
                // update shows up as a missing name.
                std::string key = std::to_string(t) + "-" + std::to_string(k);
                EXPECT_TRUE(PrfWriteProfileData(own, "NormalPict", key.c_str(), &k, sizeof k));
            }
            if (own != hini_) PrfCloseProfile(own);
        });
    }
    for (auto& thread : threads) thread.join();
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(hini_, "NormalPict", nullptr, &size));
    std::string list(size, '\0');
    PrfQueryProfileData(hini_, "NormalPict", nullptr, list.data(), &size);
    // Each name ends in one zero byte and the list in another: 4 * 25 + 1 = 101.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\0'), kThreads * kKeysEach + 1);
}

// Handle 0 stands for a settings file that could not be opened.
TEST(ProfileCallsWithoutAFile, FailCleanlyOnHandleZeroAndClosedHandles) {
    TempDir dir;
    HINI closed = PrfOpenProfile(0, (dir / "velmora.ini").c_str());
    ASSERT_NE(closed, 0u);
    EXPECT_TRUE(PrfCloseProfile(closed));
    // A closed handle must behave exactly like 0: queries answer empty or the default, and writes
    // and a second close are refused.
    for (HINI hini : {HINI{0}, closed}) {
        ULONG size = 7;
        EXPECT_FALSE(PrfQueryProfileSize(hini, "Library", nullptr, &size));
        EXPECT_EQ(size, 0u);
        char buffer[8] = "xxxxxxx";
        ULONG length = sizeof buffer;
        EXPECT_FALSE(PrfQueryProfileData(hini, "Option", "0x0001", buffer, &length));
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(PrfQueryProfileString(hini, "Library", nullptr, nullptr, buffer, sizeof buffer),
                  0u);
        EXPECT_EQ(buffer[0], '\0') << "reads as an empty key list";
        EXPECT_EQ(PrfQueryProfileString(hini, "Last", "Library", "none", buffer, sizeof buffer),
                  5u);
        EXPECT_FALSE(PrfWriteProfileString(hini, "Library", "Halvex Zolk", "zolk"));
        EXPECT_FALSE(PrfWriteProfileData(hini, "MainWnd", nullptr, nullptr, 0));
        EXPECT_FALSE(PrfCloseProfile(hini));
    }
    // Opening alone creates no file, and the refused writes did not create one either.
    EXPECT_FALSE(std::filesystem::exists(dir / "velmora.ini"));
}

TEST(PrfOpenProfile, LeavesAMalformedFileExactlyAsItWas) {
    TempDir dir;
    std::string path = dir / "velmora.ini";
    const std::string text = "[Library]\nHalvex Zolk = \"zolk\"\nbroken line\n";
    std::ofstream(path) << text;
    struct stat before {};
    stat(path.c_str(), &before);
    EXPECT_EQ(PrfOpenProfile(0, path.c_str()), 0u);
    struct stat after {};
    stat(path.c_str(), &after);
    EXPECT_EQ(Contents(path), text);
    // Equal text would not reveal a file replaced by an identical copy; a changed inode number
    // does.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "nothing else was written";
}

TEST(PrfOpenProfile, FailsOnWhatIsNotAReadableFile) {
    TempDir dir;
    EXPECT_EQ(PrfOpenProfile(0, dir.path().c_str()), 0u) << "a directory";
    EXPECT_EQ(PrfOpenProfile(0, (dir / "missing/velmora.ini").c_str()), 0u) << "a missing folder";
    EXPECT_EQ(PrfOpenProfile(0, ""), 0u);
    EXPECT_EQ(PrfOpenProfile(0, nullptr), 0u);
    // Permission bits do not stop root from reading, so this case makes sense only for other
    // users.
    if (geteuid() != 0) {
        std::string path = dir / "secret.ini";
        std::ofstream(path) << "[S]\nK = \"v\"\n";
        chmod(path.c_str(), 0);
        EXPECT_EQ(PrfOpenProfile(0, path.c_str()), 0u) << "an unreadable file";
    }
}

TEST(PrfOpenProfile, OpensRelativeToTheCurrentDirectoryAndKeepsToThatFile) {
    TempDir dir;
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    HINI hini = PrfOpenProfile(0, "velmora.ini");
    // Going back before the first write proves that the name was resolved at opening. It also
    // precedes the check of the handle, so a failure there does not leave later tests in a folder
    // that is about to disappear.
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_NE(hini, 0u);
    EXPECT_TRUE(PrfWriteProfileString(hini, "Last", "Library", "Halvex Tarq"));
    EXPECT_TRUE(std::filesystem::exists(dir / "velmora.ini"));
    PrfCloseProfile(hini);
}

TEST(PrfOpenProfile, WritesALinkedFileWhereItLives) {
    TempDir dir;
    std::filesystem::create_directory(dir / "shared");
    std::string target = dir / "shared/settings.ini";
    std::ofstream(target) << "[Last]\nPort = int32 1\n";
    std::filesystem::create_symlink(target, dir / "velmora.ini");
    HINI hini = PrfOpenProfile(0, (dir / "velmora.ini").c_str());
    ASSERT_NE(hini, 0u);
    EXPECT_TRUE(PrfWriteProfileString(hini, "Last", "Library", "Halvex Tarq"));
    PrfCloseProfile(hini);
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave the target with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "velmora.ini"));
    EXPECT_NE(Contents(target).find("Library = \"Halvex Tarq\""), std::string::npos);
}

// Stores one key before each test, so there is a previous version that a failed write could
// damage.
class FailingWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_ / "velmora.ini";
        hini_ = PrfOpenProfile(0, path_.c_str());
        ASSERT_TRUE(PrfWriteProfileString(hini_, "Library", "Halvex Zolk", "zolk"));
        before_ = Contents(path_);
    }
    void TearDown() override { PrfCloseProfile(hini_); }

    // A failed write must show nowhere: not in the file, not in the answers of the handle that
    // tried it, and not as an extra entry in the folder.
    void ExpectUnchanged() {
        EXPECT_EQ(Contents(path_), before_);
        EXPECT_EQ(QueryData(hini_, "Library", nullptr), "Halvex Zolk\0\0"s);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1)
            << "no temporary file is left behind";
    }

    TempDir dir_;
    std::string path_;
    HINI hini_ = 0;
    std::string before_;
};

TEST_F(FailingWrites, AFullDiskLeavesThePreviousFile) {
    // A file size limit makes the temporary file run out of room as a
    // full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; while it is ignored,
    // the write call fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. Ten spare
    // bytes are far too few for the 1000-character value.
    small.rlim_cur = before_.size() + 10;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string big(1000, 'v');
    BOOL written = PrfWriteProfileString(hini_, "Library", "Halvex Tarq", big.c_str());
    // The limit applies to every file this process writes, so it is lifted before the checks run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    ExpectUnchanged();
    EXPECT_TRUE(PrfWriteProfileString(hini_, "Library", "Halvex Tarq", "tarqa")) << "room again";
}

TEST_F(FailingWrites, AReadOnlyFolderLeavesThePreviousFile) {
    chmod(path_.c_str(), 0666);  // only the folder stands in the way
    chmod(dir_.path().c_str(), 0555);
    // Root writes into read-only folders, so as root the write is tried by a
    // child that has given up its rights.
    bool asRoot = geteuid() == 0;
    // Without root rights no child is made: 0 sends the test process itself into the branch below,
    // where it uses the fixture's handle.
    pid_t child = asRoot ? fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first, because after setuid the process may no longer change it.
        if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        HINI hini = asRoot ? PrfOpenProfile(0, path_.c_str()) : hini_;
        BOOL written = PrfWriteProfileString(hini, "Library", "Halvex Tarq", "tarqa");
        // The child reports through its exit code: 0 write refused as expected, 1 written, 2
        // rights not given up, 3 profile not opened. _exit skips the exit handlers and static
        // destructors inherited from the parent.
        if (asRoot) _exit(hini == 0 ? 3 : written ? 1 : 0);
        EXPECT_FALSE(written);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    // Write permission returns before the checks, since the entries of a folder cannot be removed
    // without it.
    chmod(dir_.path().c_str(), 0755);
    ExpectUnchanged();
}

TEST_F(FailingWrites, AFileBrokenMeanwhileIsNotOverwritten) {
    const std::string broken = "[Library]\nHalvex Zolk = zolk\n";  // edited by hand, wrongly
    // The temporary stream closes at the end of this statement, so the broken text is in the file
    // before the next call reads it.
    std::ofstream(path_) << broken;
    // The write has to start from the file's newest contents, and these do not parse, so it is
    // refused rather than replacing the hand-made edit with the handle's older copy.
    EXPECT_FALSE(PrfWriteProfileString(hini_, "Library", "Halvex Tarq", "tarqa"));
    EXPECT_EQ(Contents(path_), broken);
    EXPECT_EQ(QueryData(hini_, "Library", "Halvex Zolk"), "zolk\0"s) << "the last good contents";
}

}  // namespace
