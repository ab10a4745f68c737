// NativeBuildTarqHeader: the values a Tarq file records, taken from the
// picture header, the camera's status and the image-processing settings.
#include <cstring>
#include <string_view>

#include "native_file.h"
#include "tarq_header_layout.h"

namespace {

// Byte offsets into the camera's status reply. The reply is a span of fixed size, so these reads
// need no length check of their own.
constexpr size_t kStatusBattery = 8;
constexpr size_t kStatusZoom = 16;
constexpr size_t kStatusOwner = 80;
constexpr size_t kDescriptionLength = 8;

// A fixed-width text field up to its first NUL.
std::string_view FieldText(const char* field, size_t width) {
    // The search stops at the field's width, so a field filled to the last byte without a NUL
    // still gives a bounded view. The view points into the field and copies nothing.
    const void* end = std::memchr(field, 0, width);
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : width};
}

std::string_view BatteryText(uint8_t state) {
    switch (state) {
        case 0:
            return "Full";
        case 1:
            return "Weak";
        default:
            return "Empty";
    }
}

// The flash tag's bits 3-4 are the mode (01 forced on, 10 forced off), bit 0
// tells whether it fired.
uint16_t FlashValue(const TarqPictureHeader& h) {
    // A forced mode decides the value whatever flashFired says: 9 is binary 01001, forced on and
    // fired, and 16 is 10000, forced off. In automatic mode 31 and 24 both have bits 3-4 set and
    // differ in the fired bit.
    if (h.flashMode == 2) return 9;
    if (h.flashMode == 1) return 16;
    return h.flashFired ? 31 : 24;
}

uint32_t FocalLength(uint8_t zoomByte) {
    constexpr uint32_t kMillimetres[] = {37, 46, 61, 77, 92, 100};
    // The low four bits are the zoom step: 0x13 gives step 3, 77 mm. Steps 6 to 15 lie past the
    // table and give 111.
    uint32_t zoom = zoomByte & 0x0Fu;
    return zoom < std::size(kMillimetres) ? kMillimetres[zoom] : 111;
}

// The info reader recovers the quality code from these exact numerators, so a change here needs
// the same change there.
uint32_t BitsPerPixel(uint16_t compressionMode) {
    switch (compressionMode) {
        case 0:
            return 243;
        case 2:
            return 72;
        default:
            return 152;
    }
}

}  // namespace

int NativeBuildTarqHeader(std::span<uint8_t> file, const TarqPictureHeader& h,
                          std::span<const uint8_t, velmora::tarq::kStatusReplySize> status,
                          const TarqRationalMatrix& matrix,
                          std::span<const uint8_t, kNativeTableSize> table,
                          const KxImageProcessing& settings) {
    if (file.size() < kTarqHeaderSize) return KX_ERR_PARAMETER;
    native::TarqHeaderValues v{};
    v.description = FieldText(h.description, kDescriptionLength);
    v.owner =
        FieldText(reinterpret_cast<const char*>(status.data() + kStatusOwner), kNativeOwnerLength);
    if (v.owner.empty()) v.owner = "(NULL)";
    v.battery = BatteryText(status[kStatusBattery]);
    native::FormatTarqDateTime(h.timeTaken, v.dateTime);
    bool applyRotation = settings.rotationEnabled != 0 && settings.rotationCode != 4;
    v.orientation = applyRotation ? NativeOrientationOfRotation(settings.rotationCode) : 1;
    v.pictureOrientation = NativeOrientationOfRotation(settings.rotationCode);
    v.exposureNumerator = h.exposureTime * 10u;
    v.apertureNumerator = h.aperture;
    v.exposureProgram = h.exposureProgram ? 1 : 2;
    v.selfTimer = h.selfTimer ? 10 : 0;
    v.subjectDistance = h.focusMode == 2 ? 500 : TarqFocusDistance(h.focusStep);
    v.flash = FlashValue(h);
    v.focalLength = FocalLength(status[kStatusZoom]);
    v.imageNumber = h.pictureNumber;
    v.compressedSize = h.compressedSize;
    v.resolution = h.qualityCode == 2 ? 144 : 72;
    v.bitsPerPixelNumerator = BitsPerPixel(h.qualityCode);
    v.matrix = &matrix;
    v.table = table;
    v.exposureANumerator = h.exposureA * 125u + 6500u;
    v.exposureBNumerator = h.exposureB * 125u + 6500u;
    v.exposureCNumerator = h.exposureC * 125u + 2000u;
    v.focusMode = static_cast<uint8_t>(h.focusMode);
    v.cameraValue = static_cast<uint8_t>(h.cameraValue);
    native::WriteTarqHeader(file.first<kTarqHeaderSize>(), v);
    return 0;
}

uint16_t NativeOrientationOfRotation(uint32_t rotationCode) {
    switch (rotationCode) {
        case 1:
            return 8;
        case 2:
            return 3;
        case 3:
            return 6;
        default:
            return 1;
    }
}
