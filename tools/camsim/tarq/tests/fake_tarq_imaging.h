// A stand-in pipeline with recognisable bytes, so protocol tests can tell
// which picture, thumbnail or file part the camera sent.
#pragma once

#include <algorithm>

#include "camsim/tarq_imaging.h"

namespace velmora::camsim {

// Gives fixed or simply derived bytes and never fails, so a test can work out the expected reply
// itself.
class FakeTarqImaging final : public TarqImaging {
  public:
    size_t compressedSize = 2100;  // three 1025-byte blocks, the last one partial

    std::vector<uint8_t> CompressionTablesReply() const override {
        std::vector<uint8_t> r(tarq::kCompressionTablesReplySize);
        // The pattern wraps at 256, so index 37 gives 259 - 256 = 3. Neighbouring bytes differ,
        // which exposes a shifted reply.
        for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 7);
        return r;
    }
    std::string ColourMatrixRecord() const override { return std::string(100, '0'); }
    std::optional<TarqShot> Shoot(const RgbImage& picture, int quality,
                                  std::string*) const override {
        TarqShot shot;
        // The fill byte shows the quality, 0x42 for quality 2, and the first byte below shows
        // which picture was shot. compressedSize must therefore be at least 1.
        shot.compressed.assign(compressedSize, static_cast<uint8_t>(0x40 + quality));
        shot.compressed[0] = picture.Pixel(0, 0)[0];
        shot.thumbnail.assign(tarq::kThumbnailReplySize, 0x5A);
        return shot;
    }
    std::optional<std::vector<uint8_t>> Preview(const RgbImage&, std::string*) const override {
        return std::vector<uint8_t>(tarq::kRawPreviewSize, 0x77);
    }
    std::optional<TarqCardFile> CardFile(std::span<const uint8_t, tarq::kPictureInfoReplySize> info,
                                         const TarqShot& shot, const RgbImage&,
                                         std::span<const uint8_t, tarq::kStatusReplySize>,
                                         std::string*) const override {
        TarqCardFile file;
        file.bytes.assign(19712, 0xCC);
        // The information record opens the file, so a card information reply can be matched to its
        // picture.
        std::copy(info.begin(), info.end(), file.bytes.begin());
        // Taken before the data is appended, so the offset is 19712, just past the 0xCC filler.
        file.dataOffset = file.bytes.size();
        file.bytes.insert(file.bytes.end(), shot.compressed.begin(), shot.compressed.end());
        return file;
    }
};

}  // namespace velmora::camsim
