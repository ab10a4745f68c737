/*
 * Tests whether a profile file opens, answering an empty string on success and otherwise a message
 * that is never empty.
 */
#include "velmora/profile_open_error.h"

#include "profile_store.h"

namespace velmora {

std::string ProfileOpenError(const std::string& fileName) {
    std::string error;
    if (ProfileStore::Open(fileName, &error)) return {};
    return error.empty() ? fileName + ": cannot be opened" : error;
}

}  // namespace velmora
