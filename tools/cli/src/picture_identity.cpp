/*
 * Builds text keys from what a camera reports: one for the camera itself, and one for each picture
 * out of the facts its list entry holds, with a counter to separate equal ones.
 */
#include "picture_identity.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace velmora::cli {

std::string CameraIdentity(const CameraStatus& status) {
    std::string identity;
    for (char c : status.model)
        identity += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (status.owner.empty()) return identity;
    identity += ':';
    static const char kHex[] = "0123456789abcdef";
    // The bytes must be unsigned: a signed 0xE9 would shift to a negative index. Here it gives
    // "e9".
    for (unsigned char c : status.owner) {
        identity += kHex[c >> 4];
        identity += kHex[c & 15];
    }
    return identity;
}

std::vector<std::string> PictureIdentities(const std::vector<PictureSummary>& pictures) {
    std::vector<std::string> identities;
    std::map<std::string, int> seen;
    for (const PictureSummary& picture : pictures) {
        std::string facts;
        if (picture.taken) {
            const CameraTime& t = *picture.taken;
            char text[32];
            std::snprintf(text, sizeof text, "t=%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day,
                          t.hour, t.minute, t.second);
            facts += text;
        }
        if (picture.nativeSize)
            facts += (facts.empty() ? "s=" : ",s=") + std::to_string(*picture.nativeSize);
        if (picture.quality) facts += ",q=" + std::to_string(*picture.quality);
        // Width and height alone do not count as facts; such a picture falls back to its number.
        if (facts.empty()) {
            facts = "n=" + std::to_string(picture.number);
        } else {
            facts += ",w=" + std::to_string(picture.width) + ",h=" + std::to_string(picture.height);
        }
        // Every identity carries a counter, so two pictures with equal facts end in #1 and #2, and
        // a list in another order would swap them.
        identities.push_back(facts + "#" + std::to_string(++seen[facts]));
    }
    return identities;
}

}  // namespace velmora::cli
