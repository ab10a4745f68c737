/*
 * Builds the fixed inputs that the tests share, and complete Tarq and Zolk files from them. The
 * sample functions return the same values on each call, so tests can work out expected bytes and
 * offsets by hand. Both file builders first fill in the thumbnail and the CFA data and then have
 * the library write the header into the same buffer. They differ in layout: the Tarq thumbnail
 * stands before the CFA data in file order, the Zolk one at the end in output order.
 */
#include "native_samples.h"

#include <algorithm>
#include <cstring>

namespace native_test {

TarqPictureHeader SampleHeader() {
    TarqPictureHeader h{};
    h.firstByte = h.secondByte = 1;
    h.pictureNumber = 7;
    h.qualityCode = 1;
    h.compressedSize = 40000;
    h.timeTaken = 2 * 100000000;  // 1997-03-03 local time
    h.flashMode = 2;
    h.flashFired = 1;
    h.exposureA = 40;
    h.focusStep = 124;
    h.focusMode = 1;
    h.zoomCode = 2;
    h.exposureB = 44;
    h.exposureC = 12;
    h.selfTimer = 1;
    h.exposureTime = 1667;
    h.aperture = 28;
    h.battery = 1;
    h.exposureProgram = 1;
    h.cameraValue = 0x5A;
    // Eight bytes, so the terminator is copied with the seven letters.
    std::memcpy(h.description, "Harbour", 8);
    return h;
}

Status SampleStatus(std::string_view owner, uint8_t battery, uint8_t zoomByte) {
    Status s{};
    s[8] = battery;
    s[16] = zoomByte;
    // At most 32 characters are copied, without a terminator; the rest of the status stays zero,
    // and an empty owner leaves the field blank.
    std::memcpy(&s[80], owner.data(), std::min<size_t>(owner.size(), 32));
    return s;
}

TarqRationalMatrix SampleRationalMatrix() {
    TarqRationalMatrix m{};
    // Mixes signs and denominators: even places hold 98765 and odd ones -12345 * i, over 1 at each
    // third place and over 10000 elsewhere. Place 3 is thus -37035 / 1.
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = {static_cast<int32_t>(i % 2 ? -12345 * static_cast<int>(i) : 98765),
                static_cast<int32_t>(i % 3 ? 10000 : 1)};
    return m;
}

Table SampleTable() {
    Table t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i * 7 + 3);
    t[0] = 1;  // the library's table version
    return t;
}

KxImageProcessing Settings(uint32_t colorMode, uint32_t rotationEnabled, uint32_t rotationCode) {
    KxImageProcessing p{};
    p.colorMode = colorMode;
    p.rotationEnabled = rotationEnabled;
    p.rotationCode = rotationCode;
    return p;
}

std::vector<uint8_t> SampleThumbnail() {
    std::vector<uint8_t> t(kNativeThumbnailSize);
    // A row is 96 * 3 = 288 bytes. Adding the row number changes the pattern from row to row, so
    // swapped or mirrored rows show up.
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i * 31 + i / 288);
    return t;
}

std::vector<uint8_t> CompleteTarqFile(const TarqPictureHeader& header, const Status& status,
                                      const KxImageProcessing& settings) {
    std::vector<uint8_t> file(kTarqDataOffset + header.compressedSize);
    std::vector<uint8_t> thumbnail = SampleThumbnail();
    // SampleThumbnail is in output order, and the flip turns it into the order a Tarq file stores.
    NativeFlipThumbnail(std::span<uint8_t, kNativeThumbnailSize>(thumbnail));
    std::copy(thumbnail.begin(), thumbnail.end(), file.begin() + kTarqHeaderSize);
    for (size_t i = kTarqDataOffset; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i);
    TarqRationalMatrix matrix = SampleRationalMatrix();
    Table table = SampleTable();
    NativeBuildTarqHeader(file, header, status, matrix, table, settings);
    return file;
}

ZolkSample SampleZolk() {
    ZolkSample z{};
    z.info.number = 12;
    z.info.thumbnailWidth = 96;
    z.info.thumbnailHeight = 64;
    z.info.width = 756;
    z.info.height = 504;
    // The size is 30000 bytes of CFA data plus the fixed parts, and CompleteZolkFile allocates
    // exactly this much.
    z.info.fileSize = z.info.nativeSize = 30000 + kZolkFixedSize;
    z.info.taken = KxClock{5, 4, 3, 2, 0, 97, 0, 0, 0};  // 1997-(0)-02 03:04:05
    z.shot = {1667, 24, 56};
    z.matrix = {1.5, 0.0000015, -0.0000015, 0.0, -0.25, 1.0, 0.123456, -2.5, 3.0, 0.5, 0.75, -1.0};
    z.table = SampleTable();
    z.qualityFlag = true;
    return z;
}

std::vector<uint8_t> CompleteZolkFile(const ZolkSample& z) {
    std::vector<uint8_t> file(z.info.fileSize);
    // Stops where the thumbnail begins, since that takes the last kNativeThumbnailSize bytes of
    // the file.
    for (size_t i = kZolkDataOffset; i < file.size() - kNativeThumbnailSize; ++i)
        file[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> thumbnail = SampleThumbnail();
    std::copy(thumbnail.begin(), thumbnail.end(), file.end() - kNativeThumbnailSize);
    NativeBuildZolkHeader(z.info, z.shot, file, z.qualityFlag, z.matrix, z.table);
    return file;
}

}  // namespace native_test
