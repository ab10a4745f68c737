// The cut fault's picture: its compressed data stops early and the camera
// tells the shorter size as the whole, so the transfer is sound and only a
// decoder finds its codes running past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::camsim {

struct PictureCut {
    size_t kept = 0;
    size_t whole = 0;
};

// Keeps the first half of `data`.
PictureCut CutInHalf(std::vector<uint8_t>& data);

// What the exchange log says of a transfer of a cut picture.
std::string CutNote(const PictureCut& cut);

}  // namespace velmora::camsim
