/*
 * Turns the Linux mount table into a list of drives and converts folders to and from a drive plus
 * a path. DrivesFromMountTable filters and orders the text that ReadableDrives fetches;
 * SplitOnDrive and JoinDrive then work on plain strings without touching the file system.
 */
#include "tarqa_drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velmora::tarqa {
namespace {

constexpr size_t kMostDrives = 26;

// Mount table fields escape blanks and backslashes as three octal digits.
std::string Unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                        [](char d) { return d >= '0' && d <= '7'; })) {
            // For "/mnt/My\040Disk" this is 0 * 64 + 4 * 8 + 0 = 32, a blank, giving "/mnt/My
            // Disk".
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // Skips the three digits only; the loop's own step passes the backslash.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// File systems that hold files: block devices and network or user-space
// file systems, not the kernel's own views (proc, sys, cgroups, devices).
bool HoldsFiles(std::string_view device, std::string_view type) {
    return device.starts_with('/') || type.starts_with("nfs") || type == "cifs" || type == "smb3" ||
           type.starts_with("fuse.");
}

bool Readable(const std::string& folder) {
    struct stat info {};
    // On a folder, R_OK is the right to list it and X_OK the right to enter it; browsing needs
    // both.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), R_OK | X_OK) == 0;
}

bool Holds(std::string_view drive, std::string_view folder) {
    // The root needs its own case: the test below would look for a '/' right after it, and "/home"
    // has an 'h' there.
    if (drive == "/") return folder.starts_with('/');
    // The prefix must end at a component: "/mnt/usb" holds "/mnt/usb/a" but not "/mnt/usb2".
    return folder.starts_with(drive) &&
           (folder.size() == drive.size() || folder[drive.size()] == '/');
}

}  // namespace

std::vector<std::string> DrivesFromMountTable(std::string_view mountTable) {
    std::vector<std::string> others;
    std::istringstream lines{std::string(mountTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        std::string folder = Unescape(point);
        // The root is skipped because it is put first below in any case. These text tests run
        // before Readable, which has to ask the file system.
        if (folder == "/" || !folder.starts_with('/') || !HoldsFiles(device, type)) continue;
        if (!Readable(folder)) continue;
        others.push_back(std::move(folder));
    }
    // unique drops only neighbours, so sorting must come first; a folder mounted over twice is
    // listed twice in the table.
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    std::vector<std::string> drives{"/"};
    for (std::string& folder : others) {
        // The root counts towards the limit, and the cut falls on the names last in order.
        if (drives.size() == kMostDrives) break;
        drives.push_back(std::move(folder));
    }
    return drives;
}

std::vector<std::string> ReadableDrives() {
    // If the table cannot be opened the text stays empty and the result is just "/".
    std::ifstream table("/proc/self/mounts");
    std::ostringstream text;
    text << table.rdbuf();
    return DrivesFromMountTable(text.str());
}

DrivePath SplitOnDrive(std::string_view folder, const std::vector<std::string>& drives) {
    std::string_view best = "/";
    for (const std::string& drive : drives)
        if (drive.size() > best.size() && Holds(drive, folder)) best = drive;
    // "/mnt/usb/photos" on "/mnt/usb" leaves "/photos"; the mount point itself leaves nothing,
    // which becomes "/" below.
    std::string path(best == "/" ? folder : folder.substr(best.size()));
    if (!path.starts_with('/')) path.insert(path.begin(), '/');
    return DrivePath{std::string(best), path};
}

std::string JoinDrive(std::string_view drive, std::string_view path) {
    std::string folder(drive);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // An emptied root keeps "/" and "/home" from joining as "//home".
    if (folder == "/") folder.clear();
    if (path == "/" || path.empty()) return folder.empty() ? "/" : folder;
    if (!path.starts_with('/')) folder += '/';
    return folder += path;
}

}  // namespace velmora::tarqa
