// A simulated Zolk camera: ESC commands with camera-hex arguments, answers in
// XOR-checked blocks, ACK/EOT confirmations in acknowledge mode, rate and
// block-size changes, and its firmware loader.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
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
#include "camsim/zolk_records.h"

namespace velmora::camsim {

constexpr unsigned kZolkCapacityUnits = 24;  // a picture takes 1, or 2 with the quality flag

struct ZolkShot {
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> thumbnail;  // zolk::kRawThumbnailSize
};

// The Zolk camera's picture pipeline (768 x 512 pictures).
class ZolkImaging {
  public:
    virtual ~ZolkImaging() = default;
    virtual std::vector<uint8_t> CompressionTable() const = 0;  // zolk::kTableAnswerSize
    virtual void ColourMatrix(double (&matrix)[3][4]) const = 0;
    virtual std::optional<ZolkShot> Shoot(const RgbImage& picture, std::string* error) const = 0;
};

struct ZolkCameraSetup {
    unsigned pictures = 4;
    bool loader = false;  // runs its firmware loader
};

class ZolkCamera {
  public:
    ZolkCamera(CameraLine& line, const ZolkImaging& imaging, const PictureContent& content,
               const FaultPlan& faults, ExchangeLog& log, const ZolkCameraSetup& setup);

    bool Populate(std::string* error);
    void Serve();

    bool InLoader() const { return loader_; }
    bool InDownloadMode() const { return downloadMode_; }
    bool AcknowledgeMode() const { return config_[zolk::kAckModeByte] != 0; }
    uint32_t Rate() const { return port_.Rate(); }
    size_t BlockSize() const { return blockSize_; }
    size_t PictureCount() const { return pictures_.size(); }
    const ZolkConfig& Config() const { return config_; }
    uint32_t Identification() const { return identification_; }

  private:
    // One small step per command letter (zolk_commands.cpp).
    friend struct ZolkCommandSteps;

    struct Picture {
        ZolkPictureFacts facts;
        ZolkShot shot;
        unsigned units = 1;             // memory taken: 2 with the quality flag
        std::optional<PictureCut> cut;  // set when the cut fault took part of its data
    };

    // A break returns the camera's line to its power-on state.
    void ResetLine();

    void Command(uint8_t letter);
    void Perform(uint8_t letter, std::span<const uint8_t> args);
    // Sends `data` in blocks; false when the host stopped the answer.
    bool SendBlocks(std::span<const uint8_t> data, size_t blockSize, bool ackFirst);
    // The confirmation of a confirmed command: ACK and EOT, or NAK.
    void Confirm(bool ok, bool forced = false);
    void Download();
    bool Shoot(std::string* error);
    unsigned Room() const;
    uint32_t Clock() const;
    ZolkStatusValues StatusValues() const;

    CameraPort port_;
    const ZolkImaging& imaging_;
    const PictureContent& content_;
    const FaultPlan& faults_;
    ExchangeLog& log_;
    ZolkCameraSetup setup_;
    std::vector<Picture> pictures_;

    ZolkConfig config_;
    uint32_t identification_ = 0x00123456;
    uint16_t apertureCode_ = 28;
    uint32_t exposureTime_ = 1000;
    uint32_t clockAtSet_;
    std::chrono::steady_clock::time_point setAt_;
    bool loader_;
    bool downloadMode_ = false;
    size_t blockSize_ = zolk::kResetBlockSize;
    unsigned viewIndex_ = 0;

    uint32_t commandOrdinal_ = 0;
    uint32_t blockOrdinal_ = 0;
    uint32_t shotOrdinal_ = 0;
    bool extraPending_ = false;
    std::string outcome_;
    std::map<unsigned, ZolkShot> shots_;  // by content slot: encoding is slow
};

}  // namespace velmora::camsim
