// Every processor level the machine runs decodes the simulator's pictures to
// the same bytes as the portable code: the intact data, and data with a bit
// changed every 1500 bytes (decoded part-way, with wild coefficients).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camsim/scene.h"
#include "velmora/cpu_level_setting.h"
#include "velmora/wemb_decoder.h"
#include "velmora/wemb_encoder.h"
#include "wemb_planes.h"

namespace velmora {
namespace {

// The planes as far as the decoder got, and the picture.
struct Decoded {
    // The comparison takes in both results and all the buffers, so two levels must also fail alike
    // and leave the same partial planes behind.
    WembResult planesResult, pictureResult;
    std::vector<uint8_t> y;
    std::vector<int8_t> cb, cr;
    std::vector<uint8_t> picture;
    bool operator==(const Decoded&) const = default;
};

// The buffers start as zeros, so parts that the decoder never reaches compare equal between runs.
// The planes are passed as bare pointers and must therefore have their full size here.
Decoded Decode(const std::vector<uint8_t>& data) {
    Decoded d{WembResult::kOk,
              WembResult::kOk,
              std::vector<uint8_t>(kWembLumaWidth * kWembLumaHeight),
              std::vector<int8_t>(kWembChromaWidth * kWembChromaHeight),
              std::vector<int8_t>(kWembChromaWidth * kWembChromaHeight),
              std::vector<uint8_t>(kWembPictureBytes)};
    d.planesResult = WembDecodePlanes(data, {d.y.data(), d.cb.data(), d.cr.data()});
    d.pictureResult = WembDecodePicture(data, d.picture);
    return d;
}

TEST(WembCpuLevels, EveryLevelGivesTheBaselineBytes) {
    const std::vector<CpuLevel> levels = testing::LevelsAboveBaseline();
    if (levels.empty()) GTEST_SKIP() << "this processor runs the baseline only";
    using camsim::Scene;
    for (Scene scene : {Scene::ColourChart, Scene::Photo, Scene::ZonePlate}) {
        const camsim::RgbImage image = camsim::RenderScene(scene, 320, 240);
        std::string error;
        const std::vector<uint8_t> data =
            WembEncodePicture({320, 240, 960, image.rgb.data()}, 90, &error);
        ASSERT_FALSE(data.empty()) << error;
        std::vector<uint8_t> damaged = data;
        // Flips one bit at 1000, 2500, 4000 and so on past the header, which stays intact so that
        // decoding gets under way.
        for (size_t i = kWembHeaderBytes + 1000; i < damaged.size(); i += 1500) damaged[i] ^= 0x10;
        for (const auto& [name, input] : {std::pair{"intact", &data}, {"damaged", &damaged}}) {
            Decoded baseline;
            {
                // The inner braces end this setting before another level is set.
                testing::CpuLevelSetting setting(CpuLevel::kBaseline);
                baseline = Decode(*input);
            }
            // Only the intact data must decode; for the damaged data any result will do, as long
            // as every level gives the same one.
            if (input == &data) {
                ASSERT_EQ(baseline.pictureResult, WembResult::kOk);
            }
            for (CpuLevel level : levels) {
                testing::CpuLevelSetting setting(level);
                // Without this check, a setting that had no effect would compare the baseline with
                // itself and pass.
                ASSERT_EQ(CpuLevelInForce(), level);
                EXPECT_TRUE(Decode(*input) == baseline)
                    << camsim::SceneName(scene) << ", " << name << ", " << CpuLevelName(level);
            }
        }
    }
}

}  // namespace
}  // namespace velmora
