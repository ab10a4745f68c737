/*
 * Tests the generated scenes and the cover scaling by sampling pixels, with no stored reference
 * pictures. Scenes are rendered and judged by properties: spread of brightness, falling grey
 * steps, light-dark crossings. The scaling test paints its own source, so it does not depend on a
 * scene.
 */
#include "camsim/scene.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora::camsim {
namespace {

// The weights add up to 1000, so the result stays within 0 to 255 and white gives exactly 255.
int Luma(const uint8_t* p) {
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
}

TEST(Scene, EveryNamedSceneRendersAtTheAskedSizeAndIsNotFlat) {
    for (const char* name : {"chart", "gradient", "zoneplate", "photo"}) {
        auto scene = SceneByName(name);
        ASSERT_TRUE(scene) << name;
        EXPECT_STREQ(SceneName(*scene), name);
        RgbImage image = RenderScene(*scene, 768, 512);
        ASSERT_EQ(image.rgb.size(), 768u * 512u * 3u) << name;
        std::set<int> lumas;
        // Takes every 97th pixel, about 4000 samples; as 97 does not divide 768, the sampled
        // columns shift from row to row.
        for (size_t i = 0; i < image.rgb.size(); i += 3 * 97) lumas.insert(Luma(&image.rgb[i]));
        EXPECT_GT(lumas.size(), 8u) << name;
        // Deterministic: the same scene twice is the same picture.
        EXPECT_EQ(image.rgb, RenderScene(*scene, 768, 512).rgb) << name;
    }
    EXPECT_FALSE(SceneByName("sunset"));
}

TEST(Scene, ColourChartBottomRowIsSixFallingGreySteps) {
    RgbImage chart = RenderScene(Scene::ColourChart, 600, 400);
    int previous = 256;
    for (int step = 0; step < 6; ++step) {
        // Samples the centre of each 100-pixel column, x = 50, 150 and so on to 550.
        const uint8_t* p = chart.Pixel(step * 100 + 50, 350);
        EXPECT_EQ(p[0], p[1]) << step;
        EXPECT_NEAR(p[1], p[2], 1) << step;
        EXPECT_LT(Luma(p), previous) << step;
        previous = Luma(p);
    }
}

TEST(Scene, ZonePlateIsWhiteInTheMiddleAndOscillatesOutwards) {
    RgbImage plate = RenderScene(Scene::ZonePlate, 768, 512);
    EXPECT_EQ(plate.Pixel(384, 256)[0], 255);
    int crossings = 0;
    for (int x = 385; x < 768; ++x) {
        if ((plate.Pixel(x - 1, 256)[0] < 128) != (plate.Pixel(x, 256)[0] < 128)) ++crossings;
    }
    EXPECT_GT(crossings, 20);
}

TEST(Scene, ScaleToCoverCropsTheMiddleAtTheTargetAspect) {
    // A wide source: left third red, middle green, right third blue.
    RgbImage source;
    source.width = 300;
    source.height = 50;
    source.rgb.assign(300 * 50 * 3, 0);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 300; ++x) source.Pixel(x, y)[x / 100] = 200;
    }
    // Covering a square from 300 x 50 keeps the middle 50 x 50, columns 125 to 174, well inside
    // the green band of 100 to 199.
    RgbImage out = ScaleToCover(source, 40, 40);
    ASSERT_EQ(out.width, 40);
    ASSERT_EQ(out.height, 40);
    // Only the green middle survives a square crop.
    EXPECT_EQ(out.Pixel(0, 0)[1], 200);
    EXPECT_EQ(out.Pixel(39, 39)[1], 200);
    EXPECT_EQ(out.Pixel(20, 20)[0], 0);
}

}  // namespace
}  // namespace velmora::camsim
