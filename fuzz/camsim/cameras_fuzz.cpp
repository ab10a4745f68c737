// The three simulated cameras on arbitrary host bytes and breaks: whatever
// the host sends (noise at a wrong rate, cut-off commands), the camera
// answers or stays quiet and never crashes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "camsim/scripted_line.h"
#include "camsim/tarq_camera.h"
#include "camsim/wemb_camera.h"
#include "camsim/zolk_camera.h"

namespace velmora::camsim {
namespace {

// Turns one fuzz input into a script of host traffic and runs one of three simulated cameras over
// it. Byte 0 picks the camera and its options; the rest goes onto a ScriptedLine as data, breaks
// and rate changes before the camera is built. The imaging classes here replace picture conversion
// with constant bytes of set sizes, so no time goes into image work. A camera serves only if
// Populate succeeds.
class SmallTarqImaging final : public TarqImaging {
  public:
    std::vector<uint8_t> CompressionTablesReply() const override {
        return std::vector<uint8_t>(tarq::kCompressionTablesReplySize, 1);
    }
    std::string ColourMatrixRecord() const override { return std::string(100, '0'); }
    std::optional<TarqShot> Shoot(const RgbImage&, int quality, std::string*) const override {
        // The compressed size follows the quality, so different settings give transfers of
        // different length: quality 2 gives 1700 bytes.
        return TarqShot{std::vector<uint8_t>(1500 + 100 * quality, 2),
                        std::vector<uint8_t>(tarq::kThumbnailReplySize, 3)};
    }
    std::optional<std::vector<uint8_t>> Preview(const RgbImage&, std::string*) const override {
        return std::vector<uint8_t>(tarq::kRawPreviewSize, 4);
    }
    std::optional<TarqCardFile> CardFile(std::span<const uint8_t, tarq::kPictureInfoReplySize>,
                                         const TarqShot& shot, const RgbImage&,
                                         std::span<const uint8_t, tarq::kStatusReplySize>,
                                         std::string*) const override {
        TarqCardFile file;
        file.bytes.assign(19712, 5);
        // Must be read before the shot is appended: at this point the size is 19712, the index of
        // the first compressed byte.
        file.dataOffset = file.bytes.size();
        file.bytes.insert(file.bytes.end(), shot.compressed.begin(), shot.compressed.end());
        return file;
    }
};

// Every answer is independent of the picture, and Shoot always succeeds without touching the error
// string.
class SmallZolkImaging final : public ZolkImaging {
  public:
    std::vector<uint8_t> CompressionTable() const override {
        return std::vector<uint8_t>(zolk::kTableAnswerSize, 1);
    }
    void ColourMatrix(double (&matrix)[3][4]) const override {
        for (auto& row : matrix) {
            for (double& v : row) v = -0.25;
        }
    }
    std::optional<ZolkShot> Shoot(const RgbImage&, std::string*) const override {
        return ZolkShot{std::vector<uint8_t>(2000, 6),
                        std::vector<uint8_t>(zolk::kRawThumbnailSize, 7)};
    }
};

class SmallWembImaging final : public WembImaging {
  public:
    std::optional<std::vector<uint8_t>> PictureData(const RgbImage&, std::string*) const override {
        return std::vector<uint8_t>(1100, 8);
    }
    std::optional<std::vector<uint8_t>> ThumbnailData(const RgbImage&,
                                                      std::string*) const override {
        return std::vector<uint8_t>(2808, 9);
    }
};

}  // namespace
}  // namespace velmora::camsim

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora::camsim;
    // One byte is needed for the mode and at least one more for the script.
    if (size < 2) return 0;
    // The content, fault plan and log are created once and handed to the camera of every input.
    static const PictureContent content = *PictureContent::Create({}, nullptr);
    static const FaultPlan noFaults;
    static ExchangeLog log;
    const uint8_t mode = data[0];
    static constexpr uint32_t kRates[] = {0, 9600, 38400, 115200};
    ScriptedLine line;
    // 0xFF escapes: 0xFF 0x00 is a break, 0xFF n switches the host's rate.
    uint32_t rate = 0;
    for (size_t i = 1; i < size; ++i) {
        // An 0xFF in last place has no byte after it and is sent as data; anywhere else it starts
        // an escape. For example, FF 05 41 selects 5 % 4 = 1, so 0x41 goes out at 9600, and FF 04
        // returns to rate 0.
        if (data[i] == 0xFF && i + 1 < size) {
            const uint8_t what = data[++i];
            if (what == 0) {
                line.HostBreaks();
            } else {
                rate = kRates[what % 4];
            }
            continue;
        }
        line.HostSends({data[i]}, rate);
    }
    std::string error;
    // The camera and its options come from the same byte. Mode 12 gives 12 % 3 = 0 with bits 4 and
    // 8 set: a Tarq camera with a card picture and boot mode. Mode 10 gives a Zolk camera with the
    // loader.
    switch (mode % 3) {
        case 0: {
            SmallTarqImaging imaging;
            TarqCameraSetup setup;
            setup.memoryPictures = 2;
            if (mode & 4) setup.cardPictures = 1;
            setup.bootMode = (mode & 8) != 0;
            TarqCamera camera(line, imaging, content, noFaults, log, setup);
            if (camera.Populate(&error)) camera.Serve();
            break;
        }
        case 1: {
            SmallZolkImaging imaging;
            ZolkCameraSetup setup;
            setup.pictures = 2;
            setup.loader = (mode & 8) != 0;
            ZolkCamera camera(line, imaging, content, noFaults, log, setup);
            if (camera.Populate(&error)) camera.Serve();
            break;
        }
        default: {
            SmallWembImaging imaging;
            WembCamera camera(line, imaging, content, noFaults, log, 2);
            if (camera.Populate(&error)) camera.Serve();
            break;
        }
    }
    return 0;
}
