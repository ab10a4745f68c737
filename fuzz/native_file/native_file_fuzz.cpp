// Feeds untrusted bytes to every reader of the native picture file. The
// first byte picks the image-processing settings and the thumbnail wish,
// the rest is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "native_file.h"

namespace {

IpContext* Context() {
    static IpContext* context = [] {
        auto* c = new IpContext;
        IpInitIPM(c);
        IpCalculateColorTables(c);
        return c;
    }();
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    std::span<const uint8_t> file(data + 1, size - 1);

    KxImageProcessing settings{};
    settings.colorMode = choice & 1u;
    settings.rotationEnabled = choice >> 1 & 1u;
    settings.rotationCode = (choice >> 2) % 6;
    const int32_t wantThumbnail = choice >> 5 & 1u;

    uint32_t value = 0;
    NativeFamily family;
    NativeFindIfd0Tag(file, static_cast<uint16_t>(273 + (choice >> 6)), &value);
    NativeFindSubIfdTag(file, 279, &value);
    NativeCameraFamily(file, &family);
    NativeRotationFromFile(file, &value);

    TarqPictureHeader header;
    NativeDecodeTarqInfo(file, &header);
    std::array<double, kTarqMatrixElements> matrix;
    NativeGetColorMatrix(file, matrix);
    std::array<uint8_t, kNativeTableSize> table;
    NativeCompressionTable(file, table);
    NativeCompactTable(file, table);
    NativeCfaPlace place;
    NativeCfaData(file, &place);
    std::vector<uint8_t> thumbnail(kNativeThumbnailSize);
    NativeTarqFileThumbnail(file, settings.colorMode != 0, settings.rotationCode, thumbnail);

    KxPictInfo info{};
    KxZolkPictDetail detail{};
    NativeCamera camera{Context(), &settings};
    NativeDecodeZolkInfo(camera, file, wantThumbnail, &info, &detail, &place, std::malloc);
    std::free(info.thumbnail);
    // A table the file loaded must not stay for the next input.
    IpInitCompressionTable(Context());
    return 0;
}
