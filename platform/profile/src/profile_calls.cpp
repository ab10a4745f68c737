// The Prf calls over ProfileStore, with handles that mean the same in the
// program and in every plug-in.
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "profile_store.h"
#include "velmora/process_wide.h"
#include "velmora/profile.h"

namespace velmora {

// Process-wide (velmora/process_wide.h), so not in an unnamed namespace.
// Plain counts instead of shared_ptr: a control block's code would live in
// the module that opened the profile, which may be unloaded before the last
// user lets go.
struct VELMORA_PROCESS_WIDE OpenProfile {
    explicit OpenProfile(ProfileStore s) : store(std::move(s)) {}
    // Held while a call reads or changes the store, so calls on one profile run one after another.
    std::mutex mutex;
    ProfileStore store;
    int users = 0;  // calls running on it; guarded by ProfileHandles::mutex
    // Set when the handle is closed while calls still run; the last of them deletes the profile.
    // Guarded by ProfileHandles::mutex, like users.
    bool closed = false;
};

// The mutex guards the map, the counter and each profile's users and closed. It is held only to
// find, add or release a profile, never while waiting for a profile's own mutex, so a slow call on
// one file does not block the others.
struct VELMORA_PROCESS_WIDE ProfileHandles {
    std::mutex mutex;
    std::map<HINI, OpenProfile*> open;
    HINI next = 1;
};

namespace {

ProfileHandles& Handles() {
    return ProcessWide<ProfileHandles>();
}

// One call's hold on an open profile; a close during the call frees the
// profile when the call ends.
class ProfileUse {
  public:
    // Finding the profile and counting the user happen under one lock, so a close cannot delete it
    // in between. An unknown handle leaves the hold empty, which callers must test before using
    // ->.
    explicit ProfileUse(HINI hini) {
        auto& handles = Handles();
        std::lock_guard lock(handles.mutex);
        auto it = handles.open.find(hini);
        if (it == handles.open.end()) return;
        profile_ = it->second;
        ++profile_->users;
    }
    ~ProfileUse() {
        if (profile_ == nullptr) return;
        auto& handles = Handles();
        std::lock_guard lock(handles.mutex);
        // Both conditions matter: an open profile with no users stays for the next call, and a
        // closed one waits for its last user.
        if (--profile_->users == 0 && profile_->closed) delete profile_;
    }
    ProfileUse(const ProfileUse&) = delete;
    ProfileUse& operator=(const ProfileUse&) = delete;
    OpenProfile* operator->() const { return profile_; }
    explicit operator bool() const { return profile_ != nullptr; }

  private:
    OpenProfile* profile_ = nullptr;
};

// Names one after another with their zero bytes, ended by an empty name.
template <typename Items>
std::string NameList(const Items& items) {
    // Names "ab" and "c" give the 6 bytes ab, 0, c, 0, 0; no names at all give a single zero byte.
    std::string list;
    for (const auto& item : items) {
        list += item.name;
        list += '\0';
    }
    list += '\0';
    return list;
}

// What a query asks for: a value, a key list or the section list.
std::optional<std::string> Lookup(HINI hini, PCSZ app, PCSZ key) {
    // Must be declared before the lock below. Locals are destroyed in reverse order, so the mutex
    // is released before this hold may delete the profile that contains it.
    ProfileUse profile(hini);
    if (!profile) return std::nullopt;
    std::lock_guard lock(profile->mutex);
    const ProfileData& data = profile->store.Current();
    if (app == nullptr) return NameList(data.sections());
    if (key == nullptr) {
        const ProfileSection* section = data.FindSection(app);
        if (section == nullptr) return std::nullopt;
        return NameList(section->keys);
    }
    const std::string* value = data.FindValue(app, key);
    if (value == nullptr) return std::nullopt;
    // A copy, so the caller can work with it after the locks are released.
    return *value;
}

// A list cut to `room` bytes after its last whole name, still ended by an
// empty name; `room` is at least 1.
size_t CutList(const std::string& list, size_t room) {
    size_t keep = 0;
    for (size_t pos = 0; pos < list.size();) {
        size_t end = list.find('\0', pos);
        // Stops at the closing empty name, or when this name, its zero byte and the list's closing
        // zero no longer fit. With names "ab" and "cd" and room 5, "ab" needs 4 bytes and stays,
        // "cd" would need 7, and the result is 3.
        if (end == pos || end + 1 + 1 > room) break;
        keep = end + 1;
        pos = end + 1;
    }
    return keep;
}

// Runs `change` on the store's data under the profile's lock. The answer is that of the store's
// Update, or false for an unknown handle.
bool Change(HINI hini, const std::function<bool(ProfileData&)>& change) {
    ProfileUse profile(hini);
    if (!profile) return false;
    std::lock_guard lock(profile->mutex);
    return profile->store.Update(change);
}

}  // namespace
}  // namespace velmora

using namespace velmora;

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
    if (pszFileName == nullptr || *pszFileName == '\0') return NULLHANDLE;
    std::string error;
    // Opened before the table is locked, so reading the file does not hold up calls on other
    // profiles.
    auto store = ProfileStore::Open(pszFileName, &error);
    if (!store) return NULLHANDLE;
    auto& handles = Handles();
    std::lock_guard lock(handles.mutex);
    HINI hini = handles.next++;
    handles.open[hini] = new OpenProfile(std::move(*store));
    return hini;
}

BOOL PrfCloseProfile(HINI hini) {
    auto& handles = Handles();
    std::lock_guard lock(handles.mutex);
    auto it = handles.open.find(hini);
    if (it == handles.open.end()) return FALSE;
    OpenProfile* profile = it->second;
    // Out of the table first, so no new call can find the profile; only those already counted in
    // users go on.
    handles.open.erase(it);
    if (profile->users == 0) {
        delete profile;
    } else {
        profile->closed = true;
    }
    return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    if (pulReqLen == nullptr) return FALSE;
    auto found = Lookup(hini, pszApp, pszKey);
    *pulReqLen = found ? static_cast<ULONG>(found->size()) : 0;
    return found ? TRUE : FALSE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBuffLen) {
    if (pulBuffLen == nullptr) return FALSE;
    auto found = Lookup(hini, pszApp, pszKey);
    if (!found) {
        *pulBuffLen = 0;
        return FALSE;
    }
    // A null buffer counts as no room: nothing is copied, *pulBuffLen becomes 0, and the answer is
    // TRUE only for an empty value.
    size_t room = pBuffer == nullptr ? 0 : *pulBuffLen;
    size_t copied = found->size() < room ? found->size() : room;
    if (copied > 0) std::memcpy(pBuffer, found->data(), copied);
    *pulBuffLen = static_cast<ULONG>(copied);
    return copied == found->size() ? TRUE : FALSE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
    if (pBuffer == nullptr || cchBufferMax == 0) return 0;
    auto* out = static_cast<char*>(pBuffer);
    auto found = Lookup(hini, pszApp, pszKey);
    // Lists hold zero bytes between their names, so they must not take the path below, which stops
    // at the first zero.
    bool isList = pszApp == nullptr || pszKey == nullptr;
    if (found && isList) {
        const std::string& list = *found;
        if (list.size() <= cchBufferMax) {
            std::memcpy(out, list.data(), list.size());
            return static_cast<ULONG>(list.size());
        }
        size_t kept = CutList(list, cchBufferMax);
        std::memcpy(out, list.data(), kept);
        out[kept] = '\0';  // the empty name that ends the list
        return static_cast<ULONG>(kept + 1);
    }
    std::string text;
    if (found) {
        // A value without a zero byte, as PrfWriteProfileData may store, is taken whole, because
        // find then gives npos.
        text = found->substr(0, found->find('\0'));
    } else if (pszDefault != nullptr) {
        text = pszDefault;
    } else {
        out[0] = '\0';
        return 0;
    }
    // The buffer has at least 1 byte here, so the subtraction cannot wrap. "tarqa" in 4 bytes
    // becomes "tar", and the answer is 4.
    size_t length = text.size() < cchBufferMax - 1 ? text.size() : cchBufferMax - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

// The null key is tested before the null data, so a call with both null removes the whole section,
// not one key.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const VOID* pData, ULONG cchDataLen) {
    if (pszApp == nullptr || !IsValidProfileName(pszApp)) return FALSE;
    if (pszKey != nullptr && !IsValidProfileName(pszKey)) return FALSE;
    std::string app = pszApp;
    if (pszKey == nullptr)
        return Change(hini, [&](ProfileData& d) { return d.RemoveSection(app); }) ? TRUE : FALSE;
    std::string key = pszKey;
    if (pData == nullptr)
        return Change(hini, [&](ProfileData& d) { return d.RemoveKey(app, key); }) ? TRUE : FALSE;
    // Data of length 0 that is not null is stored as an empty value and does not remove the key.
    std::string value(static_cast<const char*>(pData), cchDataLen);
    return Change(hini, [&](ProfileData& d) { return d.Set(app, key, value); }) ? TRUE : FALSE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    // A null text stays null and so removes the key, while "" has length 1 and stores a single
    // zero byte.
    ULONG length = pszData == nullptr ? 0 : static_cast<ULONG>(std::strlen(pszData) + 1);
    return PrfWriteProfileData(hini, pszApp, pszKey, pszData, length);
}

BOOL PrfWriteProfileKeys(HINI hini, PCSZ pszApp, const PRFKEYDATA* keys, ULONG count) {
    if (pszApp == nullptr || !IsValidProfileName(pszApp) || (keys == nullptr && count != 0))
        return FALSE;
    // All entries are checked before the first is applied, so a bad one late in the array leaves
    // the earlier ones unwritten too.
    for (ULONG i = 0; i < count; ++i) {
        if (keys[i].pszKey == nullptr || !IsValidProfileName(keys[i].pszKey) ||
            keys[i].pData == nullptr)
            return FALSE;
    }
    std::string app = pszApp;
    return Change(hini,
                  [&](ProfileData& d) {
                      bool changed = false;
                      for (ULONG i = 0; i < count; ++i) {
                          std::string value(static_cast<const char*>(keys[i].pData),
                                            keys[i].cchDataLen);
                          // Set stands before the ||; the other way round, the first change would
                          // keep the remaining keys from being set.
                          changed = d.Set(app, keys[i].pszKey, value) || changed;
                      }
                      return changed;
                  })
               ? TRUE
               : FALSE;
}
