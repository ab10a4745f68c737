// Decoding a native Zolk buffer (or a Tarq file read through the Zolk
// driver) to RGB, as a whole picture or in strips for the caller.
#include <algorithm>
#include <cstring>

#include "native_file.h"
#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

// The defaults fit a picture straight from the camera, whose compressed data follows the fixed
// header. tarqFile does more than describe the input: ZolkDecodePicture also uses it to decide
// whether the camera's compression table has to be put back afterwards.
struct Source {
    uint32_t offset = kZolkHeaderSize;
    uint32_t length = 0;
    bool tarqFile = false;
    uint32_t tarqRotation = 0;
};

// Where the compressed data lies, and for a Tarq file its table and
// rotation loaded from the file.
SHORT FindSource(ZolkState& state, std::span<const uint8_t> file, Source* source) {
    // A camera picture keeps the default offset and takes its length from the state, so the buffer
    // itself is not parsed. For other sources both values come from the file.
    if (state.cfaSource == kCfaSourceCamera) {
        source->length = state.cfaLength;
        return KX_OK;
    }
    NativeCfaPlace place{};
    if (NativeCfaData(file, &place) != 0) return KX_ERR_PARAMETER;
    source->offset = place.offset;
    source->length = place.length;
    NativeFamily family = NativeFamily::Zolk;
    if (NativeCameraFamily(file, &family) != 0) return KX_ERR_PARAMETER;
    if (family != NativeFamily::Tarq) return KX_OK;
    // Set before the table is loaded, so that a failure in a later step still makes
    // ZolkDecodePicture restore the camera's table.
    source->tarqFile = true;
    std::array<uint8_t, kNativeTableSize> bytes{};
    if (NativeCompressionTable(file, bytes) != 0) return KX_ERR_PARAMETER;
    IpCompressionTable table{};
    std::memcpy(&table, bytes.data(), sizeof table);
    if (SHORT rc = ZolkImagingError(IpSetCompressionTable(state.context.get(), &table));
        rc != KX_OK) {
        return rc;
    }
    if (NativeRotationFromFile(file, &source->tarqRotation) != 0) return KX_ERR_PARAMETER;
    return KX_OK;
}

// Holds references and a raw pointer into the caller's buffers and owns nothing, so it must not
// outlive the Decode call that builds it.
struct Decoding {
    ZolkState& state;
    const uint8_t* data;
    size_t dataLength;
    const KxBuffer& output;
    const KxProgress& progress;
    uint32_t width;   // output width
    uint32_t height;  // output height
    uint32_t bytesPerPixel;
};

// Converts the rows that the shared layout currently selects, so Steps has to set rowCount,
// firstRow and the strip flags beforehand. The library gets an empty progress record because Steps
// reports between conversions.
SHORT Convert(Decoding& d, uint8_t* into) {
    const IpProgress none{nullptr, 0};
    return ZolkImagingError(IpConvertImageToRGBEx(d.state.context.get(), d.data, d.dataLength, into,
                                                  d.state.layout.get(), &none));
}

// Converts the picture from top to bottom, moving the layout on after each conversion. With 100
// rows and stepRows 30 the steps are 30, 30, 30 and 10 rows, reported as 30, 60, 90 and 100
// percent.
SHORT Steps(Decoding& d, uint32_t stepRows, bool strips) {
    IpImageLayout& layout = *d.state.layout;
    auto* out = static_cast<uint8_t*>(d.output.data);
    const uint32_t rowBytes = d.bytesPerPixel * d.width;
    uint32_t done = 0;
    // A single step can cover the picture. lastStrip must then be set here, because the test
    // inside the loop runs only after a conversion.
    if (stepRows >= d.height) {
        stepRows = d.height;
        layout.lastStrip = 1;
    }
    while (done < d.height) {
        layout.rowCount = static_cast<uint16_t>(stepRows);
        // In strip mode each conversion overwrites the start of the same buffer, so the callback
        // must be done with the rows when it returns. Otherwise the rows go behind those already
        // written.
        if (SHORT rc = Convert(d, strips ? out : out + size_t{rowBytes} * done); rc != KX_OK)
            return rc;
        // The callback receives the strip's byte offset within the whole picture and its byte
        // count. A return of 0 cancels the decoding.
        if (strips && d.output.strip(d.output.data, rowBytes * done, rowBytes * stepRows,
                                     d.output.user) == 0) {
            return KX_ERR_CANCELLED;
        }
        done += stepRows;
        layout.firstRow = static_cast<uint16_t>(done);
        layout.firstStrip = 0;
        // Shortens the final step to the rows that remain, so done lands exactly on the height and
        // never passes it.
        if (done + stepRows >= d.height) {
            stepRows = d.height - done;
            layout.lastStrip = 1;
        }
        // The product is formed in 64 bits, and the division rounds down, so 100 appears only once
        // every row is done. The end stage is therefore reported a single time.
        const ULONG percent = static_cast<ULONG>(uint64_t{done} * 100 / d.height);
        const bool end = percent == 100;
        if (!ZolkReport(d.progress, end ? KX_STAGE_END : KX_STAGE_PROGRESS, percent,
                        end ? KX_TEXT_DECODE_END : KX_TEXT_DECODE)) {
            return KX_ERR_CANCELLED;
        }
    }
    return KX_OK;
}

// Fills the layout, checks the sizes and picks the step height. The crop keeps the unrotated size
// from info, while width and height describe the output after rotation.
SHORT Decode(ZolkState& state, const KxPictInfo& info, const KxBuffer& native,
             const KxBuffer& output, const KxProgress& progress, ULONG firstStage,
             const Source& source) {
    const KxImageProcessing& settings = *state.settings;
    IpImageLayout& layout = *state.layout;
    uint32_t width = info.width;
    uint32_t height = info.height;
    // Zero sizes must stop here, since width and height are divisors further down.
    if (width == 0 || height == 0 || width > kSensorWidth || height > kSensorHeight) {
        return KX_ERR_PARAMETER;
    }
    // Disabled rotation forces 0, and code 4 takes the rotation stored in a Tarq file, or 0 for
    // other sources. With other codes the orientation already in the layout stays.
    if (settings.rotationEnabled == 0) {
        layout.orientation = 0;
    } else if (settings.rotationCode == 4) {
        layout.orientation = source.tarqFile ? source.tarqRotation : 0;
    }
    // Orientations 1 and 3 exchange the sides, so a picture of 600 by 400 needs output rows of 400
    // pixels and 600 of them.
    if (layout.orientation == 1 || layout.orientation == 3) std::swap(width, height);

    layout.fullWidth = kSensorWidth;
    layout.fullHeight = kSensorHeight;
    layout.cropWidth = static_cast<uint16_t>(info.width);
    layout.cropHeight = static_cast<uint16_t>(info.height);
    layout.firstRow = 0;
    layout.firstStrip = 1;
    layout.lastStrip = 0;
    if (settings.colorMode > 1) return KX_ERR_PARAMETER;
    const uint32_t bytesPerPixel = settings.colorMode == 1 ? 3 : 1;
    if (!ZolkReport(progress, firstStage, 0, KX_TEXT_DECODE_BEGIN)) return KX_ERR_CANCELLED;

    const size_t nativeSize = static_cast<size_t>(native.size);
    // Also keeps the subtraction below from wrapping around.
    if (source.offset >= nativeSize) return KX_ERR_PARAMETER;
    // The decoder reads the compressed data only; past it, it reads zeros.
    Decoding d{state,
               static_cast<const uint8_t*>(native.data) + source.offset,
               std::min<size_t>(source.length, nativeSize - source.offset),
               output,
               progress,
               width,
               height,
               bytesPerPixel};
    const bool strips = output.strip != nullptr;
    // A negative size counts as 0 and then fails the size check of either mode.
    const uint64_t outputSize = output.size < 0 ? 0 : static_cast<uint64_t>(output.size);
    if (!strips) {
        if (outputSize < uint64_t{bytesPerPixel} * width * height) return KX_ERR_PARAMETER;
        // About ten steps with an even number of rows: height 1025 gives 102 + 5 = 107, and
        // clearing the lowest bit leaves 106. Height 10 gives 1, which becomes 0 and is then
        // raised to 2.
        const uint32_t stepRows = (height / 10 + height % 10) & ~1u;
        return Steps(d, stepRows < 2 ? 2 : stepRows, false);
    }
    // As many whole rows as the buffer holds, rounded down to even: 98000 bytes at width 640 and 3
    // bytes per pixel give 51, so 50. A buffer too small for two rows is raised to 2 here and
    // refused by the check below.
    uint32_t stepRows = static_cast<uint32_t>(outputSize / width / bytesPerPixel);
    if (stepRows % 2 == 1) --stepRows;
    if (stepRows < 2) stepRows = 2;
    if (outputSize < uint64_t{bytesPerPixel} * width * stepRows) return KX_ERR_PARAMETER;
    return Steps(d, stepRows, true);
}

}  // namespace

// Runs FindSource and Decode, then undoes their changes to the shared state whether or not they
// succeeded.
SHORT ZolkDecodePicture(ZolkState& state, const KxPictInfo& info, const KxBuffer& native,
                        const KxBuffer& output, const KxProgress& progress, ULONG firstStage) {
    if (native.data == nullptr || native.size <= 0) return KX_ERR_PARAMETER;
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(native.data),
                                        static_cast<size_t>(native.size));
    // Decode may overwrite the orientation for this one picture, so the caller's setting is kept
    // here and written back afterwards.
    const uint32_t orientation = state.layout->orientation;
    Source source;
    SHORT rc = FindSource(state, file, &source);
    if (rc == KX_OK) rc = Decode(state, info, native, output, progress, firstStage, source);
    state.layout->orientation = orientation;
    if (source.tarqFile) {
        // The next camera picture decodes with the camera's own table.
        if (SHORT restored = ZolkRestoreCameraTable(state); restored != KX_OK) rc = restored;
    }
    return rc;
}

}  // namespace velmora::zolk
