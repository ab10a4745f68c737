// The file page's drives: mount points standing for drives, and folders
// split into a drive and the path below it.
#include "tarqa_drives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora::tarqa {
namespace {

// Of the table's lines only the root, the temporary folder and the folder with spaces may remain.
// The proc and sysfs lines, the mount point that does not exist and the malformed line must be
// dropped.
TEST(TarqaDrivesTest, MountTableGivesRootAndTheReadableFileSystems) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time from sharing a folder.
    const fs::path spaced = fs::temp_directory_path() / ("tarqa drive " + std::to_string(getpid()));
    fs::create_directories(spaced);
    // Mount tables write a space as \040, the octal code of character 32, so this is the same
    // folder as it appears in the table.
    const std::string escaped =
        fs::temp_directory_path().string() + "/tarqa\\040drive\\040" + std::to_string(getpid());
    const std::string table =
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/sda1 " +
        escaped +
        " ext4 rw 0 0\n"
        "/dev/sdb1 /nonexistent/usb vfat rw 0 0\n"
        "server:/x " +
        fs::temp_directory_path().string() +
        " nfs4 rw 0 0\n"
        "garbage\n";
    const auto drives = DrivesFromMountTable(table);
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0], "/");
    // The temporary folder comes before the one inside it, although the table lists them the other
    // way round.
    EXPECT_EQ(drives[1], fs::temp_directory_path().string());
    EXPECT_EQ(drives[2], spaced.string()) << "octal escapes undone";
    // The root is offered even when the table is empty.
    EXPECT_EQ(DrivesFromMountTable(""), std::vector<std::string>{"/"});
    fs::remove(spaced);
}

// A mount point counts only if it ends at a slash or at the end of the folder: "/mnt/usbx" does
// not belong to "/mnt/usb", and "/mnt/usb2/other" falls back to the root.
TEST(TarqaDrivesTest, FolderSplitsOnTheLongestWholeMountPoint) {
    const std::vector<std::string> drives = {"/", "/mnt/usb", "/mnt/usb2/deep"};
    struct Case {
        const char* folder;
        const char* drive;
        const char* path;
    };
    const Case cases[] = {
        {"/home/user/pictures", "/", "/home/user/pictures"},
        {"/mnt/usb/dcim", "/mnt/usb", "/dcim"},
        {"/mnt/usb", "/mnt/usb", "/"},
        {"/mnt/usb2/deep/a", "/mnt/usb2/deep", "/a"},
        {"/mnt/usb2/other", "/", "/mnt/usb2/other"},
        {"/mnt/usbx", "/", "/mnt/usbx"},
    };
    for (const Case& c : cases) {
        const DrivePath split = SplitOnDrive(c.folder, drives);
        EXPECT_EQ(split.drive, c.drive) << c.folder;
        EXPECT_EQ(split.path, c.path) << c.folder;
        EXPECT_EQ(JoinDrive(split.drive, split.path), c.folder) << "and joined back";
    }
    // Joining puts exactly one slash between the parts, whether the drive ends in one or the path
    // lacks one.
    EXPECT_EQ(JoinDrive("/", "/"), "/");
    EXPECT_EQ(JoinDrive("/mnt/usb/", "dcim"), "/mnt/usb/dcim");
}

}  // namespace
}  // namespace velmora::tarqa
