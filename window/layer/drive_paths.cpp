// The host's form of drive-and-path names: a drive is a mount point that
// holds the files ("/", the kernel's one drive), a path below it starts
// with '/', and a full name is the two joined with '/' separators only.
#include "drive_paths.h"

#include <velmora/win.h>

#include <cstring>

namespace velmora::win {
namespace {

bool HasWildCards(const std::string& part) {
    return part.find_first_of("*?") != std::string::npos;
}

// A lone "/" survives, since the root has no other name: "/a//" becomes "/a", "/" stays.
std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// `a` and `b` joined by exactly one '/'.
std::string Joined(const std::string& a, const std::string& b) {
    // An empty side gives the other back unchanged. Otherwise "/a/" and "//b" give "/a/b", and "/"
    // and "b" give "/b".
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::string left = a;
    while (!left.empty() && left.back() == '/') left.pop_back();
    size_t start = b.find_first_not_of('/');
    return left + '/' + (start == std::string::npos ? "" : b.substr(start));
}

// Strictly less, to leave room for the closing NUL: 5 bytes of text need a buffer of 6.
bool Fits(const std::string& text, ULONG cch) {
    return text.size() < cch;
}

}  // namespace

// Needs an absolute `currentFolder`, so that the full name holds a '/' to split at.
FileDialogStart SplitInitialName(const std::string& initialName, const std::string& currentFolder,
                                 bool (*isFolder)(const std::string&)) {
    std::string full = initialName.empty() || initialName.front() == '/'
                           ? initialName
                           : Joined(currentFolder, initialName);
    if (full.empty()) return {WithoutTrailingSlashes(currentFolder), "", ""};
    size_t slash = full.rfind('/');
    // For "/x" the slash is at 0 and is itself the folder; for "/a/x" the folder is "/a".
    std::string folder = full.substr(0, slash == 0 ? 1 : slash);
    std::string last = full.substr(slash + 1);
    if (HasWildCards(last)) return {WithoutTrailingSlashes(folder), last, ""};
    // A trailing '/' marks a folder without asking `isFolder`.
    if (last.empty() || isFolder(full)) return {WithoutTrailingSlashes(full), "", ""};
    return {WithoutTrailingSlashes(folder), "", last};
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT BOOL WinJoinDrivePath(PCSZ pszDrive, PCSZ pszPath, PCSZ pszName, PSZ pszFull,
                                     ULONG cchFull) {
    if (pszDrive == nullptr || pszDrive[0] != '/' || pszFull == nullptr || cchFull == 0) {
        return FALSE;
    }
    // A null path or name counts as empty and adds nothing.
    std::string full = Joined(Joined(pszDrive, pszPath ? pszPath : ""), pszName ? pszName : "");
    if (!Fits(full, cchFull)) return FALSE;
    std::memcpy(pszFull, full.c_str(), full.size() + 1);
    return TRUE;
}

VELMORA_EXPORT BOOL WinSplitDrivePath(PCSZ pszFull, PSZ pszDrive, ULONG cchDrive, PSZ pszFolder,
                                      ULONG cchFolder) {
    if (pszFull == nullptr || pszFull[0] != '/' || pszDrive == nullptr || pszFolder == nullptr) {
        return FALSE;
    }
    std::string full = pszFull;
    std::string folder = full.substr(0, full.rfind('/'));
    // A file directly in the root, such as "/b.txt", leaves nothing before its slash, so the root
    // is put back.
    if (folder.empty()) folder = "/";
    const std::string drive = "/";
    // Both lengths are checked before either copy, so a failure leaves both buffers as they were.
    if (!Fits(drive, cchDrive) || !Fits(folder, cchFolder)) return FALSE;
    std::memcpy(pszDrive, drive.c_str(), drive.size() + 1);
    std::memcpy(pszFolder, folder.c_str(), folder.size() + 1);
    return TRUE;
}
