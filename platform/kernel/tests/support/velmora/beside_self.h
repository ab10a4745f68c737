// Programs and libraries of the build, found from the running test's own
// place (tests run from build/bin; libraries lie in build/lib).
#pragma once

#include <filesystem>
#include <string>

namespace velmora::test {

// `relative` to the folder of the running program ("velmora-cli",
// "../lib/libtarq.so").
inline std::string BesideSelf(const std::string& relative) {
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return (self.parent_path() / relative).string();
}

}  // namespace velmora::test
