// Feeds arbitrary picture headers, camera status, texts and matrix values
// to both writers: each must stay inside its header area, and what the
// Tarq writer wrote must read back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "native_file.h"

namespace {

// Takes the next bytes of the input, zeros once it runs out.
class InputBytes {
  public:
    InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    T Take() {
        T value{};
        size_t n = std::min(sizeof value, size_ - std::min(used_, size_));
        std::memcpy(&value, data_ + used_, n);
        used_ += sizeof value;
        return value;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes in(data, size);
    auto header = in.Take<TarqPictureHeader>();
    auto status = in.Take<std::array<uint8_t, velmora::tarq::kStatusReplySize>>();
    auto rationals = in.Take<TarqRationalMatrix>();
    auto table = in.Take<std::array<uint8_t, kNativeTableSize>>();
    auto settings = in.Take<KxImageProcessing>();

    // Exactly the header area, so that a write past it is seen.
    std::vector<uint8_t> tarq(kTarqHeaderSize);
    if (NativeBuildTarqHeader(tarq, header, status, rationals, table, settings) != 0) std::abort();
    TarqPictureHeader back;
    if (NativeDecodeTarqInfo(tarq, &back) != 0) std::abort();

    auto info = in.Take<KxPictInfo>();
    auto shot = in.Take<NativeZolkShot>();
    auto matrix = in.Take<std::array<double, kTarqMatrixElements>>();
    info.fileSize = kZolkFixedSize + info.fileSize % 4096;
    std::vector<uint8_t> zolk(info.fileSize);
    bool qualityFlag = (in.Take<uint8_t>() & 1) != 0;
    if (NativeBuildZolkHeader(info, shot, zolk, qualityFlag, matrix, table) != 0) std::abort();
    return 0;
}
