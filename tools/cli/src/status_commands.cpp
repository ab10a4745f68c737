// status and list: what the camera holds, as text or JSON.
#include <cstdio>
#include <string>

#include "camera_time.h"
#include "commands.h"
#include "display_text.h"

namespace velmora::cli {
namespace {

// For JSON output: an absent value becomes the bare word null, so the key is still present.
std::string OptionalNumber(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "null";
}

std::string JsonTime(const std::optional<CameraTime>& time) {
    return time ? JsonString(FormatCameraTime(*time)) : "null";
}

// Leaves out fields the camera did not supply, except the time, which prints as "-". A picture
// with nothing but its number and size reads "   3  640x480  -".
void PrintSummary(const PictureSummary& p) {
    std::printf("%4d  %ux%u", p.number, p.width, p.height);
    std::printf("  %s", p.taken ? FormatCameraTime(*p.taken).c_str() : "-");
    if (p.nativeSize) std::printf("  %u bytes", *p.nativeSize);
    if (p.quality) std::printf("  quality %d", *p.quality);
    std::printf("\n");
}

}  // namespace

// Keeps the same six keys for every picture, with null for what is unknown, so readers need not
// test for missing keys.
std::string SummaryJson(const PictureSummary& p) {
    std::string json =
        "{\"number\": " + std::to_string(p.number) + ", \"width\": " + std::to_string(p.width) +
        ", \"height\": " + std::to_string(p.height) + ", \"taken\": " + JsonTime(p.taken) +
        ", \"native_size\": " + (p.nativeSize ? std::to_string(*p.nativeSize) : "null") +
        ", \"quality\": " + OptionalNumber(p.quality) + "}";
    return json;
}

int RunStatus(const CliOptions& options, CameraSource& camera) {
    auto result = camera.Status();
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    const CameraStatus& s = std::get<CameraStatus>(result);
    // The owner text arrives in code page 932; both output forms below use the UTF-8 result.
    std::string owner = Cp932ToUtf8(s.owner);
    if (options.json) {
        std::printf(
            "{\"camera\": %s, \"clock\": %s, \"pictures\": %d, \"pictures_left\": %s, "
            "\"battery_percent\": %s, "
            "\"card_inserted\": %s, \"card_pictures\": %s, \"%s\": %s}\n",
            JsonString(s.model).c_str(), JsonTime(s.clock).c_str(), s.pictures,
            OptionalNumber(s.picturesLeft).c_str(), OptionalNumber(s.batteryPercent).c_str(),
            s.cardInserted ? (*s.cardInserted ? "true" : "false") : "null",
            OptionalNumber(s.cardPictures).c_str(), s.ownerName.c_str(), JsonString(owner).c_str());
        return kExitOk;
    }
    std::printf("camera:         %s\n", s.model.c_str());
    if (s.clock) std::printf("clock:          %s\n", FormatCameraTime(*s.clock).c_str());
    std::printf("pictures:       %d\n", s.pictures);
    if (s.picturesLeft) std::printf("pictures left:  %d\n", *s.picturesLeft);
    if (s.batteryPercent) std::printf("battery:        %d%%\n", *s.batteryPercent);
    // Three cases: unset prints no line, false prints "none", and true prints the count, with 0
    // when the camera gave none.
    if (s.cardInserted)
        std::printf("card:           %s\n",
                    *s.cardInserted
                        ? (std::to_string(s.cardPictures.value_or(0)) + " pictures").c_str()
                        : "none");
    // Pads the label to 16 columns, the width of the fixed labels above: "owner:" gets ten spaces.
    // TerminalText prepares the text for the screen; the JSON branch relies on JsonString instead.
    if (!owner.empty())
        std::printf("%-16s%s\n", (s.ownerName + ":").c_str(), TerminalText(owner).c_str());
    return kExitOk;
}

int RunList(const CliOptions& options, CameraSource& camera) {
    auto count = camera.PictureCount();
    if (auto* error = std::get_if<CliError>(&count)) return Report(*error);
    // JSON is collected and printed at the end, so a failure halfway leaves no broken array on the
    // output. Text lines appear at once, and those already printed remain.
    std::string json = "[";
    // Pictures are numbered from 1. With a count of 0 the loop is skipped and JSON output is "[]".
    for (int number = 1; number <= std::get<int>(count); ++number) {
        auto summary = camera.Describe(number);
        if (auto* error = std::get_if<CliError>(&summary)) return Report(*error);
        if (options.json) {
            json += (number > 1 ? ", " : "") + SummaryJson(std::get<PictureSummary>(summary));
        } else {
            PrintSummary(std::get<PictureSummary>(summary));
        }
    }
    if (options.json) std::printf("%s]\n", json.c_str());
    return kExitOk;
}

}  // namespace velmora::cli
