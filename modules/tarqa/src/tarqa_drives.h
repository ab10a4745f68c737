// The file page's drives on this host: "/" and the mounted file systems the
// user can read, each standing for a drive by its mount point. A folder is
// a drive (its mount point) and the path below it, starting with '/'.
#ifndef VELMORA_TARQA_DRIVES_H
#define VELMORA_TARQA_DRIVES_H

#include <string>
#include <string_view>
#include <vector>

namespace velmora::tarqa {

// "/" first, then the other mount points in name order, at most 26 in all.
// `mountTable` is the text of /proc/self/mounts.
std::vector<std::string> DrivesFromMountTable(std::string_view mountTable);
std::vector<std::string> ReadableDrives();

struct DrivePath {
    std::string drive;  // a mount point of `drives`, "/" if none holds the folder
    std::string path;   // below it, starting with '/'
};
// The drive holding `folder` (an absolute path) is the longest mount point
// that is a whole-component prefix of it.
DrivePath SplitOnDrive(std::string_view folder, const std::vector<std::string>& drives);
// The folder again: drive and path joined with one '/'.
std::string JoinDrive(std::string_view drive, std::string_view path);

}  // namespace velmora::tarqa

#endif
