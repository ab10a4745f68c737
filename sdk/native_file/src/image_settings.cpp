/*
 * Passes colour, rotation and display settings between KxImageProcessing records and the image
 * library. ReportImageSettings fills a caller's record from the stored one, while
 * ApplyDisplaySettings updates the library context and the stored display block.
 */
#include "image_settings.h"

#include <cstring>

namespace native {
namespace {

constexpr ULONG kReportedOtherMode = 3;

}  // namespace

// The display block is copied both ways with memcpy, so a size mismatch would overrun one side.
static_assert(sizeof(IpDisplayCharacteristics) == sizeof(KxImageProcessing{}.display));

void ReportImageSettings(const IpImageLayout& layout, KxImageProcessing& stored,
                         KxImageProcessing& out) {
    // Grey output also clears the stored colour mode, so a later colour report gives 3 until the
    // mode is set to 1 again.
    if (layout.outputFormat == IP_FORMAT_GREY) {
        stored.colorMode = 0;
        out.colorMode = 0;
    } else {
        out.colorMode = stored.colorMode == 1 ? 1 : kReportedOtherMode;
    }
    out.rotationEnabled = stored.rotationEnabled;
    out.rotationCode = stored.rotationCode;
    out.useDefaultDisplay = stored.useDefaultDisplay;
    std::memcpy(out.display, stored.display, sizeof out.display);
}

IpResult ApplyDisplaySettings(IpContext* context, KxImageProcessing& stored,
                              const KxImageProcessing& requested) {
    IpDisplayCharacteristics display{};
    // Defaults are read back only after the colour tables succeed; a failure on this path leaves
    // the stored block as it was.
    if (requested.useDefaultDisplay == 1) {
        IpResult result = IpInitDisplayCharacteristics(context);
        if (result == IP_OK) result = IpCalculateColorTables(context);
        if (result == IP_OK) result = IpGetDisplayCharacteristics(context, &display);
        if (result == IP_OK) std::memcpy(stored.display, &display, sizeof display);
        return result;
    }
    std::memcpy(stored.display, requested.display, sizeof requested.display);
    std::memcpy(&display, requested.display, sizeof display);
    IpResult result = IpSetDisplayCharacteristics(context, &display);
    if (result == IP_OK) result = IpCalculateColorTables(context);
    return result;
}

}  // namespace native
