// Tags the lookups follow (the writers list every tag in their own tables).
#ifndef VELMORA_NATIVE_TAGS_H
#define VELMORA_NATIVE_TAGS_H

#include <cstdint>

namespace native {

inline constexpr uint16_t kTagModel = 272;
inline constexpr uint16_t kTagStripOffsets = 273;
inline constexpr uint16_t kTagOrientation = 274;
inline constexpr uint16_t kTagStripByteCounts = 279;
inline constexpr uint16_t kTagSubIfd = 330;
inline constexpr uint16_t kTagCompressionTable = 33425;
inline constexpr uint16_t kTagColorMatrix = 37400;

}  // namespace native

#endif
