// Every processor level the machine runs decodes the simulator's pictures to
// the same bytes as the portable loops, in the layouts whose kernels differ:
// colour and grey, turned and not, the wide tone table and the limited one,
// rows shorter than one 64-pixel step and than one vector step of the row
// loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "camsim/scene.h"
#include "tarqip.h"
#include "velmora/cpu_level_setting.h"
#include "velmora/tarq_encoders.h"

namespace velmora {
namespace {

using camsim::Scene;

struct Layout {
    const char* name;
    uint32_t format, orientation;
    int cropWidth, cropHeight;
    bool strongMatrix;  // sums beyond the wide tone table
};

// Odd orientations swap rows and columns in Convert, so 756 x 504 comes out 504 pixels wide and
// 756 rows high.
const Layout kLayouts[] = {
    {"colour", 1, 0, 756, 504, false},
    {"grey turned", 0, 1, 756, 504, false},
    {"colour turned", 1, 3, 756, 504, false},
    {"colour mirrored", 1, 2, 756, 504, false},
    {"strong matrix", 1, 0, 756, 504, true},
    {"narrow", 1, 0, 60, 40, false},
    {"narrower than a vector step", 1, 0, 22, 12, false},
    {"grey, narrower than a vector step", 0, 0, 14, 10, false},
};

// Triples the camera's coefficients, then gives one a negative weight. The order matters: set
// before the loop, -0.5 would end up as -1.5.
IpCameraColorMatrix StrongMatrix() {
    IpCameraColorMatrix strong = TarqCameraColorMatrix();
    for (auto& row : strong.m)
        for (double& v : row) v *= 3.0;
    strong.m[1][0] = -0.5;
    return strong;
}

// The picture in strips of 56 rows, as the SDK converts it.
std::vector<uint8_t> Convert(const std::vector<uint8_t>& stream, const IpCompressionTable& table,
                             const Layout& l) {
    // A new context for each call, so nothing carries over from one processor level to the next.
    auto context = std::make_unique<IpContext>();
    EXPECT_EQ(IpInitIPM(context.get()), IP_OK);
    EXPECT_EQ(IpSetCompressionTable(context.get(), &table), IP_OK);
    const IpCameraColorMatrix matrix = l.strongMatrix ? StrongMatrix() : TarqCameraColorMatrix();
    EXPECT_EQ(IpSetCameraColorMatrix(context.get(), &matrix), IP_OK);
    // Comes after the matrix is set, because the call receives only the context and has to find
    // its inputs there.
    EXPECT_EQ(IpCalculateColorTables(context.get()), IP_OK);
    const bool turned = l.orientation % 2 == 1;
    const int rows = turned ? l.cropWidth : l.cropHeight;
    const int columns = turned ? l.cropHeight : l.cropWidth;
    const size_t rowBytes = static_cast<size_t>(columns) * (l.format == 0 ? 1 : 3);
    // Starts as zeros, so any byte a conversion leaves unwritten is equal in both buffers
    // compared.
    std::vector<uint8_t> out(rowBytes * rows);
    const IpProgress none{};
    // Strips count output rows, after any turn: 504 rows make nine full strips, 756 rows make
    // thirteen and a last one of 28, and 40 rows make a single short strip.
    for (int y = 0; y < rows; y += 56) {
        const int count = std::min(56, rows - y);
        // The last two fields mark the first and the last strip; a picture of 56 rows or fewer
        // sets both in its only call.
        IpImageLayout layout{768,
                             512,
                             static_cast<uint16_t>(l.cropWidth),
                             static_cast<uint16_t>(l.cropHeight),
                             l.format,
                             l.orientation,
                             0,
                             static_cast<uint16_t>(y),
                             static_cast<uint16_t>(count),
                             y == 0 ? 1u : 0u,
                             y + count >= rows ? 1u : 0u};
        EXPECT_EQ(IpConvertImageToRGBEx(context.get(), stream.data(), stream.size(),
                                        out.data() + rowBytes * y, &layout, &none),
                  IP_OK);
    }
    IpEndIPM(context.get());
    return out;
}

TEST(TarqCpuLevels, EveryLevelGivesTheBaselineBytes) {
    const std::vector<CpuLevel> levels = testing::LevelsAboveBaseline();
    if (levels.empty()) GTEST_SKIP() << "this processor runs the baseline only";
    const IpCompressionTable table = TarqCameraCompressionTable(0);
    // Each scene is encoded once, before a level is set, and every level decodes those same bytes,
    // so a difference can only come from the conversion.
    for (Scene scene : {Scene::ColourChart, Scene::Photo}) {
        const camsim::RgbImage image = camsim::RenderScene(scene, 768, 512);
        const TarqEncoded stream =
            TarqEncodePicture({768, 512, image.rgb}, table, TarqCameraColorMatrix(), 0);
        ASSERT_TRUE(stream.ok()) << stream.error;
        for (const Layout& layout : kLayouts) {
            std::vector<uint8_t> baseline;
            {
                // The inner braces end this setting's lifetime before the loop below creates the
                // next one.
                testing::CpuLevelSetting setting(CpuLevel::kBaseline);
                baseline = Convert(stream.bytes, table, layout);
            }
            for (CpuLevel level : levels) {
                testing::CpuLevelSetting setting(level);
                // Confirms that the level really took effect; otherwise the comparison could pass
                // by running the baseline twice.
                ASSERT_EQ(CpuLevelInForce(), level);
                EXPECT_TRUE(Convert(stream.bytes, table, layout) == baseline)
                    << camsim::SceneName(scene) << ", " << layout.name << ", "
                    << CpuLevelName(level);
            }
        }
    }
}

}  // namespace
}  // namespace velmora
