// Several processes on one settings file: writers that run at the same time,
// and a writer killed at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "velmora/profile.h"
#include "velmora/profile_text.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::test::TempDir;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int32_t Int32Of(const std::string& bytes) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

TEST(ProfileProcesses, TwoWritersAtOnceLoseNoKeys) {
    TempDir dir;
    std::string path = dir / "velmora.ini";
    constexpr int kWriters = 2;
    constexpr int kKeysEach = 40;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);
            char byte;
            if (read(go[0], &byte, 1) != 0) _exit(100);  // wait until the parent lets all go
            HINI hini = PrfOpenProfile(0, path.c_str());
            int failures = hini == 0 ? 1 : 0;
            for (int k = 0; k < kKeysEach; ++k) {
                std::string key = "writer" + std::to_string(w) + "-" + std::to_string(k);
                if (!PrfWriteProfileString(hini, "Library", key.c_str(), "module")) ++failures;
            }
            _exit(failures);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);  // releases both writers together
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    auto parsed = velmora::ParseProfileText(Contents(path));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const velmora::ProfileSection* library = parsed.data.FindSection("Library");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->keys.size(), size_t{kWriters * kKeysEach});
    for (int w = 0; w < kWriters; ++w) {
        int previous = -1;
        for (size_t i = 0; i < library->keys.size(); ++i) {
            const std::string& name = library->keys[i].name;
            std::string prefix = "writer" + std::to_string(w) + "-";
            if (name.rfind(prefix, 0) != 0) continue;
            int k = std::stoi(name.substr(prefix.size()));
            EXPECT_EQ(k, previous + 1) << "each writer's keys in its own order";
            previous = k;
        }
        EXPECT_EQ(previous, kKeysEach - 1);
    }
}

// The writer stores a counter and a long value made from the same number;
// a file that holds both from different writes, or does not parse, was torn.
[[noreturn]] void WriteUntilKilled(const std::string& path, int32_t start) {
    HINI hini = PrfOpenProfile(0, path.c_str());
    if (hini == 0) _exit(1);
    for (int32_t n = start;; ++n) {
        std::string filler(20000, static_cast<char>('a' + n % 26));
        // Every version of the file holds the filler of n and the counter of
        // n or n - 1; anything else was torn.
        if (!PrfWriteProfileString(hini, "Crash", "Filler", filler.c_str())) _exit(2);
        if (!PrfWriteProfileData(hini, "Crash", "Counter", &n, sizeof n)) _exit(2);
    }
}

TEST(ProfileProcesses, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    TempDir dir;
    std::string path = dir / "velmora.ini";
    std::mt19937 random(7);
    int32_t last = -1;
    std::chrono::steady_clock::duration writeTime{};
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(path, last + 1);
        if (round == 0) {
            // The first round learns how long a write takes on this machine
            // (sanitizer builds are slower); later kills fall anywhere
            // within a few writes.
            auto started = std::chrono::steady_clock::now();
            while (velmora::ParseProfileText(Contents(path)).data.FindValue("Crash", "Counter") ==
                       nullptr &&
                   std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
                usleep(500);
            writeTime = std::chrono::steady_clock::now() - started;
        } else {
            auto range = std::chrono::duration_cast<std::chrono::microseconds>(writeTime).count();
            usleep(200 + static_cast<useconds_t>(random() % (3 * range + 1)));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        std::string text = Contents(path);
        auto parsed = velmora::ParseProfileText(text);
        ASSERT_TRUE(parsed.ok) << "round " << round << ": " << parsed.error;
        const std::string* counter = parsed.data.FindValue("Crash", "Counter");
        const std::string* filler = parsed.data.FindValue("Crash", "Filler");
        ASSERT_NE(filler, nullptr);
        ASSERT_EQ(filler->size(), 20001u);
        if (counter == nullptr) continue;  // killed between the first two writes
        ASSERT_EQ(counter->size(), 4u);
        int32_t n = Int32Of(*counter);
        EXPECT_GE(n, last) << "a value never goes back";
        // The filler is the one written just before or just after counter n.
        char expected = static_cast<char>('a' + n % 26);
        char next = static_cast<char>('a' + (n + 1) % 26);
        EXPECT_TRUE((*filler)[0] == expected || (*filler)[0] == next) << "round " << round;
        EXPECT_EQ(filler->find_first_not_of((*filler)[0]), 20000u) << "one write's filler";
        last = n;
    }
    EXPECT_GT(last, 0) << "the writer got some writes done";
    HINI hini = PrfOpenProfile(0, path.c_str());
    EXPECT_NE(hini, 0u) << "the file still opens";
    PrfCloseProfile(hini);
}

}  // namespace
