// The Tarq camera's image pipeline as the protocol sees it: the compressed
// picture, thumbnail and preview of a scene, the tables and colour matrix the
// camera reports, and the native file a card picture is kept in.
#ifndef VELMORA_CAMSIM_TARQ_IMAGING_H
#define VELMORA_CAMSIM_TARQ_IMAGING_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "camsim/scene.h"

namespace velmora::camsim {

constexpr int kTarqSensorWidth = 768;
constexpr int kTarqSensorHeight = 512;
constexpr size_t kTarqThumbnailBytes = 3072;
constexpr size_t kTarqPreviewBytes = 34816;
constexpr size_t kTarqStatusBytes = 113;
constexpr size_t kTarqPictureInfoBytes = 256;
constexpr size_t kTarqCardInfoBytes = 1280;
constexpr size_t kTarqTablesBytes = 524;
constexpr size_t kTarqMatrixRecordBytes = 100;

struct TarqShot {
    std::vector<uint8_t> compressed;  // sensor data at the picture's quality
    std::vector<uint8_t> thumbnail;   // kTarqThumbnailBytes of 4-bit thumbnail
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
    // `picture` is kTarqSensorWidth x kTarqSensorHeight.
    virtual std::optional<TarqShot> Shoot(const RgbImage& picture, int qualityCode,
                                          std::string* error) const = 0;
    // kTarqPreviewBytes of raw preview of `picture`.
    virtual std::optional<std::vector<uint8_t>> Preview(const RgbImage& picture,
                                                        std::string* error) const = 0;
    // The native file of a picture described by its information reply,
    // with the camera's status at the time.
    virtual std::optional<TarqCardFile> CardFile(
        std::span<const uint8_t, kTarqPictureInfoBytes> info, const TarqShot& shot,
        const RgbImage& thumbnailPicture, std::span<const uint8_t, kTarqStatusBytes> status,
        std::string* error) const = 0;
};

}  // namespace velmora::camsim

#endif
