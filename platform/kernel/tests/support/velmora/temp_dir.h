// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::test {

// Not copyable, because a second owner would remove the directory while the first still uses it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern itself, so pattern is the
        // finished path afterwards.
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken away its own rights to the directory; without them its entries
        // could not be removed. Errors go to `ignored`, since an exception must not leave a
        // destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // A file of these bytes in the directory.
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path file = *this / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }

  private:
    std::string path_;
};

}  // namespace velmora::test
