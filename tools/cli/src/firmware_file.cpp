/*
 * Recognises a firmware file by its content and turns a mismatch with the chosen camera into a
 * usage error. FirmwareProblem turns Wemb away first, then asks FirmwareModel, which tries the
 * Tarq test before the Zolk one, and compares the answer with the requested model. The bytes come
 * from the caller; the path serves only the messages.
 */
#include "firmware_file.h"

#include <algorithm>
#include <cstring>

#include "tarq_protocol_constants.h"
#include "zolk_protocol_constants.h"

namespace velmora::cli {
namespace {

constexpr size_t kTarqHeader = 128;
constexpr size_t kTarqMostBody = 512 * 256;
constexpr size_t kZolkHead = 22;

bool IsTarqImage(std::span<const uint8_t> file) {
    const auto& banner = velmora::tarq::kFirmwareBanner;
    // The first size test keeps the subtraction from wrapping and asks for at least one body byte,
    // so files of 129 to 131200 bytes get as far as the banner.
    return file.size() > kTarqHeader && file.size() - kTarqHeader <= kTarqMostBody &&
           std::equal(banner.begin(), banner.end(), file.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

bool IsZolkFile(std::span<const uint8_t> file) {
    if (file.size() < kZolkHead || std::memcmp(file.data(), "QFW!", 4) != 0) return false;
    const size_t n = size_t{file[8]} << 8 | file[9];
    // The big-endian count in bytes 8 and 9 is in units of two bytes: 0x01 0x02 gives n = 258, so
    // the image starts at 22 + 516 = 538.
    const size_t image = kZolkHead + 2 * n;
    if (file.size() < image + velmora::zolk::kFirmwareImageSize) return false;
    const char kText[] = "Morvi";
    // The top bit is masked off before comparing, so 0xCD matches 'M' just as 0x4D does.
    for (size_t i = 0; i < 5; ++i)
        if ((file[image + i] & 0x7F) != static_cast<uint8_t>(kText[i])) return false;
    return true;
}

std::string Named(CameraModel model) {
    return model == CameraModel::kTarq ? "Tarq" : "Zolk";
}

}  // namespace

std::optional<CameraModel> FirmwareModel(std::span<const uint8_t> file) {
    if (IsTarqImage(file)) return CameraModel::kTarq;
    if (IsZolkFile(file)) return CameraModel::kZolk;
    return std::nullopt;
}

std::optional<CliError> FirmwareProblem(const std::string& path, std::span<const uint8_t> file,
                                        CameraModel model) {
    if (model == CameraModel::kWemb)
        return CliError{kExitUsage, "the Wemb camera takes no firmware"};
    auto found = FirmwareModel(file);
    if (!found)
        return CliError{kExitUsage, path + ": not a firmware file for a Tarq or Zolk camera"};
    if (model != CameraModel::kAuto && *found != model)
        return CliError{kExitUsage, path + ": firmware for a " + Named(*found) + " camera, not a " +
                                        Named(model) + " camera"};
    return std::nullopt;
}

}  // namespace velmora::cli
