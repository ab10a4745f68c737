// Reading the --images pictures: binary PPM (P6, 8 or 16 bit) and PNG.
// The files are untrusted: sizes are checked and every failure is a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "camsim/scene.h"

namespace velmora::camsim {

std::optional<RgbImage> ReadPpm(const std::vector<uint8_t>& bytes, std::string* error);
std::optional<RgbImage> ReadPng(const std::vector<uint8_t>& bytes, std::string* error);
// Picks the reader by the file's signature.
std::optional<RgbImage> ReadPictureFile(const std::string& path, std::string* error);

// The .ppm and .png files of a folder, sorted by name.
std::vector<std::string> ListPictureFiles(const std::string& folder);

}  // namespace velmora::camsim
