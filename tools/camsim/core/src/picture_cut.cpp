/*
 * Halves picture data in place and words the log note from the sizes taken before the shrink; 7
 * bytes keep 3.
 */
#include "camsim/picture_cut.h"

namespace velmora::camsim {

PictureCut CutInHalf(std::vector<uint8_t>& data) {
    const PictureCut cut{data.size() / 2, data.size()};
    data.resize(cut.kept);
    return cut;
}

std::string CutNote(const PictureCut& cut) {
    return " fault: data cut to " + std::to_string(cut.kept) + " of " + std::to_string(cut.whole) +
           " bytes;";
}

}  // namespace velmora::camsim
