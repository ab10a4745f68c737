/*
 * Judges a command's options without talking to a camera: each check returns the first CliError it
 * meets, or nothing when the command may go on. The checks share no state and leave the options
 * unchanged. Three of them look at the options alone, while the firmware check also reads the
 * image from disk. Those that use arguments[0] index it without a test, so the caller must have
 * made sure it is there.
 */
#include "argument_checks.h"

#include <algorithm>

#include "file_name_template.h"
#include "firmware_file.h"
#include "input_file.h"
#include "picture_range.h"

namespace velmora::cli {

std::optional<CliError> CheckFetchArguments(const CliOptions& options, bool thumbnails) {
    if (auto error = CheckPictureRange(options.arguments[0]))
        return CliError{kExitUsage, error->message};
    bool wantNative =
        std::count(options.formats.begin(), options.formats.end(), OutputFormat::kQpx) > 0;
    bool wantDng =
        std::count(options.formats.begin(), options.formats.end(), OutputFormat::kDng) > 0;
    if (thumbnails && wantNative) return CliError{kExitUsage, "thumbs cannot be written as qpx"};
    if (thumbnails && wantDng) return CliError{kExitUsage, "thumbs cannot be written as dng"};
    if (thumbnails && options.deleteAfter)
        return CliError{kExitUsage, "--delete belongs to get (thumbnails are not pictures)"};
    // These limits apply only when the model is already known to be Wemb; under kAuto they are
    // passed over, so they need options such as those ResolveAutoPort returns.
    if (options.camera == CameraModel::kWemb) {
        if (options.deleteAfter)
            return CliError{kExitUsage, "--delete: the Wemb camera cannot delete pictures"};
        if (TemplateUsesCaptureTime(options.nameTemplate.value_or("")))
            return CliError{kExitUsage,
                            "the Wemb camera records no capture time for the name template's "
                            "%Y %m %d %H %M %S"};
        if (wantNative) return CliError{kExitUsage, "the Wemb camera keeps no native files (qpx)"};
        if (wantDng)
            return CliError{kExitUsage,
                            "the Wemb camera records no sensor mosaic, so it has no DNG (dng is "
                            "for Tarq and Zolk pictures)"};
        if (options.render.grey)
            return CliError{kExitUsage, "--grey is not supported by the Wemb camera"};
        // Rotation 4, the default, keeps what the picture records and 0 turns nothing, so neither
        // asks for a turn; 1 to 3 are refused.
        if (options.render.rotation != 0 && options.render.rotation != 4)
            return CliError{kExitUsage, "--rotate is not supported by the Wemb camera"};
    }
    return std::nullopt;
}

std::optional<CliError> CheckDeleteArguments(const CliOptions& options) {
    const std::string& which = options.arguments[0];
    if (which == "all" || which == "memory" || which == "card" || ParsePictureNumber(which))
        return std::nullopt;
    return CliError{
        kExitUsage,
        "delete: expected all, memory, card or a picture number (1..32767), got '" + which + "'"};
}

std::optional<CliError> CheckConfigArguments(const CliOptions& options) {
    for (const auto& argument : options.arguments) {
        // Only the first equals sign counts: "a=b=c" passes, and so does "KEY=" with an empty
        // value, while "=x" is refused because its key would be empty.
        auto equals = argument.find('=');
        if (equals == std::string::npos || equals == 0)
            return CliError{kExitUsage, "config: expected KEY=VALUE, got '" + argument + "'"};
    }
    return std::nullopt;
}

std::optional<CliError> CheckFirmwareArguments(const CliOptions& options) {
    // Consent is tested before the file is read, so without it no image is opened.
    if (!options.yes)
        return CliError{kExitUsage,
                        "firmware replaces the camera's program; add --yes to go ahead"};
    auto image = ReadInputFile(options.arguments[0], kMaxFirmwareSize);
    if (auto* error = std::get_if<CliError>(&image)) return *error;
    return FirmwareProblem(options.arguments[0], std::get<std::vector<uint8_t>>(image),
                           options.camera);
}

}  // namespace velmora::cli
