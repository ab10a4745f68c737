// A simulated Wemb camera: ENQ/ACK command transactions with a checksum
// echo, the speed change to 38400 bit/s, the picture count, and pictures and
// thumbnails sent as STX-framed blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "camsim/camera_line.h"
#include "camsim/camera_port.h"
#include "camsim/exchange_log.h"
#include "camsim/fault_plan.h"
#include "camsim/picture_content.h"
#include "camsim/picture_cut.h"

namespace velmora::camsim {

constexpr int kWembSimPictureWidth = 320;
constexpr int kWembSimPictureHeight = 240;

// The camera's picture pipeline: picture data and thumbnail data of a 320 x 240 picture.
class WembImaging {
  public:
    virtual ~WembImaging() = default;
    virtual std::optional<std::vector<uint8_t>> PictureData(const RgbImage& picture,
                                                            std::string* error) const = 0;
    virtual std::optional<std::vector<uint8_t>> ThumbnailData(const RgbImage& picture,
                                                              std::string* error) const = 0;
};

// Checksum of the Wemb line: the byte sum, all bits inverted.
uint8_t WembChecksum(std::span<const uint8_t> bytes);

class WembCamera {
  public:
    WembCamera(CameraLine& line, const WembImaging& imaging, const PictureContent& content,
               const FaultPlan& faults, ExchangeLog& log, unsigned pictureCount);

    // Encodes the pictures; false with `error` when the pipeline fails.
    bool Populate(std::string* error);
    // Serves the host until the line closes or a fault drops it.
    void Serve();

    uint32_t Rate() const { return port_.Rate(); }
    bool Connected() const { return connected_; }

  private:
    struct Picture {
        std::vector<uint8_t> data;
        std::vector<uint8_t> thumbnail;
        std::optional<PictureCut> cut;  // set when the cut fault took part of its scan
    };
    enum class Selection { None, Picture, Thumbnail };

    void Transaction();
    // Carries out an acknowledged command.
    void Perform(const std::string& name, std::span<const uint8_t> params);
    void SendData(std::span<const uint8_t> data);
    bool SendBlock(std::span<const uint8_t> payload);

    CameraPort port_;  // the camera has no use for breaks
    const WembImaging& imaging_;
    const PictureContent& content_;
    const FaultPlan& faults_;
    ExchangeLog& log_;
    unsigned pictureCount_;
    std::vector<Picture> pictures_;

    bool pendingEnq_ = false;
    bool connected_ = false;
    Selection selection_ = Selection::None;
    unsigned selected_ = 0;
    size_t blockSize_ = 512;
    uint32_t transactionOrdinal_ = 0;
    uint32_t blockOrdinal_ = 0;
    std::string outcome_;
};

}  // namespace velmora::camsim
