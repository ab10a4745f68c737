/*
 * Finds and edits profile entries in memory by walking vectors, which is what keeps sections and
 * keys in the order they were first written. Set adds a missing section along with its first key,
 * and RemoveKey drops a section along with its last, so these edits leave no empty section behind.
 */
#include <algorithm>

#include "velmora/profile_text.h"

namespace velmora {

// Set does not call this itself: the parser and PrfWriteProfileData check names before they get
// there.
bool IsValidProfileName(std::string_view name) {
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

const ProfileSection* ProfileData::FindSection(std::string_view section) const {
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const ProfileSection& s) { return s.name == section; });
    return it == sections_.end() ? nullptr : &*it;
}

ProfileSection* ProfileData::Section(std::string_view section) {
    // The cast is sound because this method is not const, so the sections it points into are not
    // either.
    return const_cast<ProfileSection*>(FindSection(section));
}

const std::string* ProfileData::FindValue(std::string_view section, std::string_view key) const {
    const ProfileSection* s = FindSection(section);
    if (s == nullptr) return nullptr;
    for (const auto& k : s->keys)
        if (k.name == key) return &k.value;
    return nullptr;
}

bool ProfileData::Set(std::string_view section, std::string_view key, std::string_view value) {
    ProfileSection* s = Section(section);
    if (s == nullptr) {
        sections_.push_back(ProfileSection{std::string(section), {}});
        // Taken after push_back, which may move the sections to new memory.
        s = &sections_.back();
    }
    for (auto& k : s->keys) {
        if (k.name != key) continue;
        // Writing the same bytes again counts as no change and answers false.
        if (k.value == value) return false;
        k.value = value;
        return true;
    }
    s->keys.push_back(ProfileKey{std::string(key), std::string(value)});
    return true;
}

bool ProfileData::RemoveKey(std::string_view section, std::string_view key) {
    ProfileSection* s = Section(section);
    if (s == nullptr) return false;
    auto it = std::find_if(s->keys.begin(), s->keys.end(),
                           [&](const ProfileKey& k) { return k.name == key; });
    if (it == s->keys.end()) return false;
    s->keys.erase(it);
    // A section lives only as long as it has keys.
    if (s->keys.empty()) RemoveSection(section);
    return true;
}

bool ProfileData::RemoveSection(std::string_view section) {
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const ProfileSection& s) { return s.name == section; });
    if (it == sections_.end()) return false;
    sections_.erase(it);
    return true;
}

}  // namespace velmora
