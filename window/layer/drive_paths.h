// Where a file dialog starts: its initial name split into folder, pattern
// and proposed name.
#pragma once

#include <string>

namespace velmora::win {

struct FileDialogStart {
    std::string folder;   // absolute, no trailing '/' except for "/"
    std::string pattern;  // the last part when it has wild cards, else empty
    std::string name;     // the last part otherwise (empty for a folder)
};

// `currentFolder` stands for an initial name without a folder and is the
// base of a relative one; `isFolder` tells whether a name is a folder.
FileDialogStart SplitInitialName(const std::string& initialName, const std::string& currentFolder,
                                 bool (*isFolder)(const std::string&));

}  // namespace velmora::win
