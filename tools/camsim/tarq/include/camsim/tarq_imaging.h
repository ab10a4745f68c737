// The Tarq camera's image pipeline as the protocol sees it: the compressed
// picture, thumbnail and preview of a scene, the tables and colour matrix the
// camera reports, and the native file a card picture is kept in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "camsim/scene.h"
#include "tarq_protocol_constants.h"

namespace velmora::camsim {

struct TarqShot {
    std::vector<uint8_t> compressed;  // sensor data at the picture's quality
    std::vector<uint8_t> thumbnail;   // tarq::kThumbnailReplySize of 4-bit thumbnail
};

// A card picture: the whole native file and where its sensor data lies.
struct TarqCardFile {
    std::vector<uint8_t> bytes;
    size_t dataOffset = 0;
};

class TarqImaging {
  public:
    virtual ~TarqImaging() = default;
    // Reply of the compression-tables command: tables for quality 2, 1, 0 at 2, 176, 350.
    virtual std::vector<uint8_t> CompressionTablesReply() const = 0;
    // Reply of the colour-matrix command: 100 characters.
    virtual std::string ColourMatrixRecord() const = 0;
    // `picture` is tarq::kSensorWidth x tarq::kSensorHeight.
    virtual std::optional<TarqShot> Shoot(const RgbImage& picture, int qualityCode,
                                          std::string* error) const = 0;
    // tarq::kRawPreviewSize of raw preview of `picture`.
    virtual std::optional<std::vector<uint8_t>> Preview(const RgbImage& picture,
                                                        std::string* error) const = 0;
    // The native file of a picture described by its information reply,
    // with the camera's status at the time.
    virtual std::optional<TarqCardFile> CardFile(
        std::span<const uint8_t, tarq::kPictureInfoReplySize> info, const TarqShot& shot,
        const RgbImage& thumbnailPicture, std::span<const uint8_t, tarq::kStatusReplySize> status,
        std::string* error) const = 0;
};

}  // namespace velmora::camsim
