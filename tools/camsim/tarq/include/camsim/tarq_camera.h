// A simulated Tarq camera: answers command packets with acknowledgements,
// checksummed blocks and completion bytes, follows breaks and speed changes,
// and keeps its state consistent with what the host sent.
#pragma once

#include <array>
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
#include "camsim/tarq_camera_state.h"
#include "camsim/tarq_firmware.h"
#include "camsim/tarq_imaging.h"

namespace velmora::camsim {

struct TarqCameraSetup {
    unsigned memoryPictures = 3;
    std::optional<unsigned> cardPictures;  // a card is inserted when set
    bool bootMode = false;                 // waits for a firmware download
};

class TarqCamera {
  public:
    using Packet = std::array<uint8_t, 8>;

    TarqCamera(CameraLine& line, const TarqImaging& imaging, const PictureContent& content,
               const FaultPlan& faults, ExchangeLog& log, const TarqCameraSetup& setup);

    // Takes the initial pictures; false with `error` when the pipeline fails.
    bool Populate(std::string* error);
    // Serves the host until the line closes or a fault drops it.
    void Serve();

    const TarqCameraState& State() const { return state_; }
    bool InBootMode() const { return bootMode_; }
    uint32_t Rate() const { return port_.Rate(); }

  private:
    enum class Reply { Done, Aborted, Broken };
    enum class Mode { Running, Boot, Both };
    struct Command {
        uint8_t opcode;
        Mode mode;
        void (TarqCamera::*handle)(const Packet&);
    };
    static const Command* FindCommand(uint8_t opcode);

    // A break returns the line to 9600 bit/s and ends the running exchange.
    void OnBreak();
    // Looks at the newest byte for a packet or (in boot mode) the handshake.
    void Scan(uint8_t byte);
    void Dispatch(const Packet& packet);

    // Protocol pieces.
    void Accept();
    void Refuse();
    void Complete(bool ok);
    // Sends `data` as blocks of `blockSize`, then the completion byte.
    Reply SendReply(std::span<const uint8_t> data, size_t blockSize);
    // Waits for the host's answer to a block: 0xD2, 0xE3 or 0xE4.
    std::optional<uint8_t> WaitBlockAnswer();
    // Receives host-to-camera blocks of `blockSize` until the last one.
    std::optional<std::vector<uint8_t>> ReceiveBlocks(size_t blockSize);
    std::optional<std::vector<uint8_t>> ReceiveBlock(size_t size);

    // Picture making.
    bool Shoot(bool toCard, std::string* error);
    bool CopyToCard(size_t memoryIndex, std::string* error);
    // Makes the preview of the view in front of the lens, if not made yet.
    bool PrepareView(std::string* error);
    const TarqPicture* PictureAt(bool onCard, unsigned index) const;

    // Command handlers.
    void ReadStatus(const Packet&);
    void ReadColourMatrix(const Packet&);
    void ReadCompressionTables(const Packet&);
    void ReadPictureInfo(const Packet&);
    void ReadThumbnail(const Packet&);
    void ReadPictureData(const Packet&);
    void ReadPreview(const Packet&);
    void SetSetting(const Packet&);
    void SetAdjustment(const Packet&);
    void SetExposureTime(const Packet&);
    void SetClock(const Packet&);
    void SetOwner(const Packet&);
    void CopyPicture(const Packet&);
    void TakePicture(const Packet&);
    void ErasePictures(const Packet&);
    void ErasePreview(const Packet&);
    void ResetCamera(const Packet&);
    void EnterBootMode(const Packet&);
    void SetSpeed(const Packet&);
    void PrepareFirmware(const Packet&);
    void WriteFirmwareBlock(const Packet&);
    void ReadFirmwareBlock(const Packet&);
    void WriteParameter(const Packet&);
    void FinishFirmware(const Packet&);

    CameraPort port_;
    const TarqImaging& imaging_;
    const PictureContent& content_;
    const FaultPlan& faults_;
    ExchangeLog& log_;
    TarqCameraSetup setup_;
    TarqCameraState state_;
    TarqFirmwareFlash flash_;

    bool bootMode_;
    unsigned viewIndex_ = 0;  // content picture in front of the lens
    std::vector<uint8_t> window_;
    std::optional<Packet> pending_;
    uint32_t commandOrdinal_ = 0;
    uint32_t blockOrdinal_ = 0;
    uint32_t shotOrdinal_ = 0;
    bool extraPending_ = false;
    std::string outcome_;
    // Encoding is slow and the content repeats: one shot per content slot
    // and quality, one preview per slot.
    std::map<std::pair<unsigned, int>, TarqShot> shots_;
    std::map<unsigned, std::vector<uint8_t>> previews_;
};

}  // namespace velmora::camsim
