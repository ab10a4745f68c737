#include "tarqip/fixed_tables.h"
#include "velmora/tarq_encoders.h"

namespace velmora {

// The camera codes every quality with the library's default codes; the
// quality code decides how coarse the encoder's choices are.
IpCompressionTable TarqCameraCompressionTable(int qualityCode) {
    (void)qualityCode;
    return tarqip::kDefaultCompressionTable;
}

IpCameraColorMatrix TarqCameraColorMatrix() {
    return tarqip::kDefaultCameraMatrix;
}

}  // namespace velmora
