// velmora-cli convert on native files made in the test, without a camera:
// a picture whose coded data ends early.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "native_fixtures.h"
#include "velmora/temp_dir.h"

namespace {

using velmora::dng::test::NativeFixture;

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class CliConvert : public ::testing::Test {
  protected:
    velmora::test::TempDir work_;
    const fs::path dir_{work_.path()};
};

// Converted all the same and told once per picture, whatever the formats and
// the worker a file lands on; a whole picture says nothing. With
// --progress=json the notice is a warning event, standard error nothing else.
TEST_F(CliConvert, DataThatEndsEarlyIsToldOncePerPicture) {
    struct Case {
        const char* name;
        const NativeFixture& file;
        bool cut;
    };
    const Case cases[] = {
        {"tarq-whole", velmora::dng::test::TarqChartFile(), false},
        {"tarq-cut", velmora::dng::test::TarqChartFileCutShort(), true},
        {"zolk-whole", velmora::dng::test::ZolkChartFile(), false},
        {"zolk-cut", velmora::dng::test::ZolkChartFileCutShort(), true},
    };
    std::string inputs;
    for (const Case& c : cases)
        inputs += " " + work_.Write(std::string(c.name) + ".qpx", c.file.file).string();
    const std::string notice = ".qpx: the picture data ended early";
    for (const std::string mode : {"", " --progress=json"}) {
        SCOPED_TRACE(mode);
        const fs::path out = dir_ / ("out" + std::to_string(mode.size()));
        int status = -1;
        std::string command = CliPath() + mode;
        command += " -q convert -f png,bmp,jpg -o " + out.string();
        command += inputs + " 2>&1";
        const std::string said = Shell(command, &status);
        ASSERT_EQ(status, 0) << said;
        EXPECT_EQ(Count(said, notice), 2u) << said;
        for (const Case& c : cases) {
            EXPECT_EQ(Count(said, std::string(c.name) + notice), c.cut ? 1u : 0u) << c.name;
            for (const char* extension : {".png", ".bmp", ".jpg"})
                EXPECT_TRUE(fs::exists(out / (std::string(c.name) + extension))) << c.name;
        }
        if (mode.empty()) {
            EXPECT_EQ(Count(said, "velmora-cli: "), 2u) << said;
        } else {
            EXPECT_EQ(Count(said, "{\"event\": \"warning\""), 2u) << said;
            EXPECT_EQ(Count(said, "velmora-cli: "), 0u) << said;
        }
    }
}

}  // namespace
