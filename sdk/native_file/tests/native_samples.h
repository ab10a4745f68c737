// Sample pictures, camera status and complete native files for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "native_file.h"

namespace native_test {

using Status = std::array<uint8_t, velmora::tarq::kStatusReplySize>;
using Table = std::array<uint8_t, kNativeTableSize>;

TarqPictureHeader SampleHeader();
Status SampleStatus(std::string_view owner = "Kenji Sato", uint8_t battery = 1,
                    uint8_t zoomByte = 0x22);
TarqRationalMatrix SampleRationalMatrix();
Table SampleTable();
KxImageProcessing Settings(uint32_t colorMode, uint32_t rotationEnabled, uint32_t rotationCode);
// A thumbnail in output order whose every byte tells its place.
std::vector<uint8_t> SampleThumbnail();

// A whole Tarq file: header, the thumbnail in file order, the CFA data.
std::vector<uint8_t> CompleteTarqFile(const TarqPictureHeader& header, const Status& status,
                                      const KxImageProcessing& settings);

struct ZolkSample {
    KxPictInfo info;
    NativeZolkShot shot;
    std::array<double, kTarqMatrixElements> matrix;
    Table table;
    bool qualityFlag;
};
ZolkSample SampleZolk();
// A whole Zolk file: header, CFA data, the thumbnail in output order.
std::vector<uint8_t> CompleteZolkFile(const ZolkSample& sample);

}  // namespace native_test
