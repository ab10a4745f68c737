// The directory check's probe and creation against real directories.
#include "saving/target_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <velmora/temp_dir.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// Runs a test step inside the directory, as the program runs in its own.
class InDirectory {
  public:
    // old_ is initialised before the body runs, so it holds the directory from before the change.
    explicit InDirectory(const std::string& path) : old_(fs::current_path()) {
        fs::current_path(path);
    }
    // Tests declare this object after their TempDir, so it is destroyed first and the process has
    // left the directory before the TempDir's own destructor runs.
    ~InDirectory() { fs::current_path(old_); }

  private:
    fs::path old_;
};

// The probe rewrites the field in place: `text` goes in, `after` is what must stand there
// afterwards, whatever the state.
struct ProbeCase {
    const char* what;
    std::string text;
    DirectoryState state;
    std::string after;
};

TEST(TargetDirectory, ProbeNormalisesAndFindsDirectories) {
    test::TempDir dir;
    fs::create_directories(dir / "pictures/1996");
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the probe looks at it.
    std::ofstream(dir / "plain") << "x";
    InDirectory here(dir.path());
    const ProbeCase cases[] = {
        {"empty is the current directory", "", DirectoryState::kUsable, "."},
        {"the root", "/", DirectoryState::kUsable, "/"},
        {"the root written twice", "//", DirectoryState::kUsable, "/"},
        {"trailing slash", "pictures/1996/", DirectoryState::kUsable, "pictures/1996"},
        {"doubled slash", "pictures//1996", DirectoryState::kUsable, "pictures/1996"},
        {"absolute", dir / "pictures", DirectoryState::kUsable, dir / "pictures"},
        {"up and back", "pictures/../pictures", DirectoryState::kUsable, "pictures/../pictures"},
        {"missing", "pictures/1997", DirectoryState::kMissing, "pictures/1997"},
        {"a file is no directory", "plain", DirectoryState::kMissing, "plain"},
        {"control character", "pic\ttures", DirectoryState::kRefused, "pic\ttures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char field[246] = {};
        // At most 245 characters are copied into the zeroed field, so its last byte stays zero
        // even for a long temporary path.
        std::strncpy(field, c.text.c_str(), sizeof field - 1);
        EXPECT_EQ(ProbeTargetDirectory(field, sizeof field), c.state);
        EXPECT_EQ(std::string(field), c.after);
    }
}

TEST(TargetDirectory, ProbeReadsAFieldWithoutItsZeroToItsSize) {
    // All eight bytes are 'a' with no zero among them, so only the size argument can tell the
    // probe where to stop.
    char field[8];
    std::memset(field, 'a', sizeof field);
    EXPECT_EQ(ProbeTargetDirectory(field, sizeof field), DirectoryState::kRefused);
}

TEST(TargetDirectory, CreatesTheMissingLevelsDownward) {
    test::TempDir dir;
    // Only A exists beforehand, so B has to be made before C can be.
    fs::create_directory(dir / "A");
    DirectoryCreation made = CreateTargetDirectory(dir / "A/B/C");
    EXPECT_TRUE(made.created);
    EXPECT_TRUE(fs::is_directory(dir / "A/B/C"));
}

TEST(TargetDirectory, CreatesARelativeNameFromItsTopLevel) {
    test::TempDir dir;
    InDirectory here(dir.path());
    EXPECT_TRUE(CreateTargetDirectory("a/b/c").created);
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // The call above has made "a", so "a/.." leads back to the test's directory and "d" lands
    // directly in it.
    EXPECT_TRUE(CreateTargetDirectory("a/../d").created);
    EXPECT_TRUE(fs::is_directory(dir / "d"));
}

TEST(TargetDirectory, NamesTheLevelThatCouldNotBeMade) {
    test::TempDir dir;
    std::ofstream(dir / "plain") << "x";
    DirectoryCreation made = CreateTargetDirectory(dir / "plain/sub");
    EXPECT_FALSE(made.created);
    // "plain" is a file, so the walk down stops there: the failed level is that path, not the full
    // "plain/sub".
    EXPECT_EQ(made.failedLevel, dir / "plain");
}

}  // namespace
}  // namespace velmora::app
