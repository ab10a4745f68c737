// The profile's contents and its text form (docs/settings-file.md). Used by
// the profile calls, the velmora-prf tool and the parser's fuzz target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Names and values are byte strings; names never hold a zero byte and are
// never empty.
struct ProfileKey {
    std::string name;
    std::string value;
    bool operator==(const ProfileKey&) const = default;
};

struct ProfileSection {
    std::string name;
    std::vector<ProfileKey> keys;  // in the order they were first written
    bool operator==(const ProfileSection&) const = default;
};

class ProfileData {
  public:
    const std::vector<ProfileSection>& sections() const { return sections_; }
    const ProfileSection* FindSection(std::string_view section) const;
    const std::string* FindValue(std::string_view section, std::string_view key) const;

    // Each answers whether anything changed. A new key goes to the end of its
    // section, a new section to the end of the profile.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

    bool operator==(const ProfileData&) const = default;

  private:
    ProfileSection* Section(std::string_view section);
    std::vector<ProfileSection> sections_;
};

// The largest profile file read or written.
constexpr size_t kProfileFileLimit = size_t{16} * 1024 * 1024;

struct ProfileParseResult {
    bool ok = false;
    ProfileData data;
    size_t line = 0;    // of the first fault
    std::string error;  // "line 3: ..." when not ok
};

// Parses a whole file; the first malformed line fails it all.
ProfileParseResult ParseProfileText(std::string_view text);

std::string FormatProfileText(const ProfileData& data);

// One value in the file's notation, e.g. "tarqa" or int32 120.
std::string FormatProfileValue(std::string_view value);

// Whether a name can be stored: not empty, no zero byte.
bool IsValidProfileName(std::string_view name);

}  // namespace velmora
