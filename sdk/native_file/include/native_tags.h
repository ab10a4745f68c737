// The tags of the native picture file, for its writers, its readers and
// anyone who looks into a file. Numbers are the TIFF/EP ones; the private
// tags of the two cameras follow them.
#pragma once

#include <cstdint>

namespace native {

inline constexpr uint16_t kTagNewSubfileType = 254;
inline constexpr uint16_t kTagImageWidth = 256;
inline constexpr uint16_t kTagImageLength = 257;
inline constexpr uint16_t kTagBitsPerSample = 258;
inline constexpr uint16_t kTagCompression = 259;
inline constexpr uint16_t kTagPhotometric = 262;
inline constexpr uint16_t kTagImageDescription = 270;
inline constexpr uint16_t kTagMake = 271;
inline constexpr uint16_t kTagModel = 272;
inline constexpr uint16_t kTagStripOffsets = 273;
inline constexpr uint16_t kTagOrientation = 274;
inline constexpr uint16_t kTagSamplesPerPixel = 277;
inline constexpr uint16_t kTagRowsPerStrip = 278;
inline constexpr uint16_t kTagStripByteCounts = 279;
inline constexpr uint16_t kTagXResolution = 282;
inline constexpr uint16_t kTagYResolution = 283;
inline constexpr uint16_t kTagPlanarConfiguration = 284;
inline constexpr uint16_t kTagResolutionUnit = 296;
inline constexpr uint16_t kTagSoftware = 305;
inline constexpr uint16_t kTagDateTime = 306;
inline constexpr uint16_t kTagSubIfd = 330;
inline constexpr uint16_t kTagCfaRepeatPatternDim = 33421;
inline constexpr uint16_t kTagCfaPattern = 33422;
inline constexpr uint16_t kTagBatteryLevel = 33423;
inline constexpr uint16_t kTagCameraIfd = 33424;         // private: the Tarq camera's own directory
inline constexpr uint16_t kTagCompressionTable = 33425;  // private
inline constexpr uint16_t kTagCopyright = 33432;         // the camera's owner text
inline constexpr uint16_t kTagExposureTime = 33434;
inline constexpr uint16_t kTagFNumber = 33437;
inline constexpr uint16_t kTagExposureProgram = 34850;
inline constexpr uint16_t kTagSelfTimerMode = 34859;
inline constexpr uint16_t kTagCompressedBitsPerPixel = 37122;
inline constexpr uint16_t kTagSubjectDistance = 37382;
inline constexpr uint16_t kTagFlash = 37385;
inline constexpr uint16_t kTagFocalLength = 37386;
inline constexpr uint16_t kTagImageNumber = 37393;
inline constexpr uint16_t kTagStandardId = 37398;
inline constexpr uint16_t kTagSensingMethod = 37399;
inline constexpr uint16_t kTagColorMatrix = 37400;  // private

// The Tarq camera's own directory.
inline constexpr uint16_t kCameraTagVersion = 0;
inline constexpr uint16_t kCameraTagExposureA = 1;
inline constexpr uint16_t kCameraTagFocusMode = 2;
inline constexpr uint16_t kCameraTagExposureB = 3;
inline constexpr uint16_t kCameraTagExposureC = 4;
inline constexpr uint16_t kCameraTagCameraValue = 5;

}  // namespace native
