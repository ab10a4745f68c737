// velmora-cli's -f dng without a camera: convert on native files of both
// families, and what it refuses before any port is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <velmora/beside_self.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dng_render.h"
#include "dng_writer.h"
#include "native_fixtures.h"
#include "velmora/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the velmora-cli that lies beside the test binary. Each test gets its own fixture object and
// with it its own temporary directory.
class DngCli : public ::testing::Test {
  protected:
    int Cli(const std::string& arguments, std::string* output) {
        // The arguments reach the shell as they stand, so a caller has to quote what needs
        // quoting. The redirection puts messages from stderr into `output` too.
        const std::string command =
            velmora::test::BesideSelf("velmora-cli") + " " + arguments + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 512> buffer{};
        output->clear();
        while (pipe && fgets(buffer.data(), buffer.size(), pipe)) *output += buffer.data();
        // When popen fails, rc is -1, which WIFEXITED does not take for a normal exit, so Cli
        // returns -1 and no test mistakes it for an exit status.
        const int rc = pipe ? ::pclose(pipe) : -1;
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    // A file that cannot be opened reads as empty.
    static std::vector<uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Has to stay ahead of dir_, which is initialised from it.
    velmora::test::TempDir work_;
    const fs::path dir_{work_.path()};
};

// The expected bytes come from calling DngFromNativeFile in this process, so the command must pass
// the writer's file on unchanged. Nothing here creates the "out" directory; the command has to.
TEST_F(DngCli, ConvertWritesTheWritersFileBesideTheOtherFormats) {
    const auto& tarq = velmora::dng::test::TarqChartFile().file;
    const auto& zolk = velmora::dng::test::ZolkChartFile().file;
    const fs::path tarqFile = work_.Write("tarq.qpx", tarq),
                   zolkFile = work_.Write("zolk.qpx", zolk);
    std::string out;
    ASSERT_EQ(Cli("-q convert -f dng,png -o " + (dir_ / "out").string() + " " + tarqFile.string() +
                      " " + zolkFile.string(),
                  &out),
              0)
        << out;
    EXPECT_EQ(Read(dir_ / "out/tarq.dng"),
              std::get<std::vector<uint8_t>>(velmora::dng::DngFromNativeFile(tarq)));
    EXPECT_EQ(Read(dir_ / "out/zolk.dng"),
              std::get<std::vector<uint8_t>>(velmora::dng::DngFromNativeFile(zolk)));
    EXPECT_TRUE(fs::exists(dir_ / "out/tarq.png"));
}

// The DNG turned as its Orientation says is velmora's picture turned with
// --rotate, for every rotation code.
TEST_F(DngCli, ATurnedPictureShowsAsVelmoraTurnsIt) {
    using namespace velmora::dng::test;
    const fs::path file = work_.Write("tarq.qpx", TarqChartFile().file);
    for (int rotation = 0; rotation < 4; ++rotation) {
        std::string out;
        const std::string name = "turned" + std::to_string(rotation);
        ASSERT_EQ(Cli("-q convert -f dng,bmp --rotate " + std::to_string(rotation) + " -n " + name +
                          " -o " + dir_.string() + " " + file.string(),
                      &out),
                  0)
            << out;
        std::string error;
        // RenderDng leaves the pixels as stored and only reports the orientation, so each point is
        // moved with Displayed before the two pictures are compared.
        auto stored = RenderDng((dir_ / (name + ".dng")).string(), &error);
        ASSERT_TRUE(stored) << error;
        auto turned = ReadBmp((dir_ / (name + ".bmp")).string());
        ASSERT_TRUE(turned);
        double worst = 0;
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t column = 0; column < 6; ++column) {
                // The first centre is 64, 66. In a stored picture of 756 x 504 with orientation 6,
                // it shows at 504 - 1 - 66 = 437, 64.
                const uint32_t x = 128 * column + 64, y = 128 * row + 66;  // patch centres
                const auto [dx, dy] =
                    Displayed(stored->orientation, stored->width, stored->height, x, y);
                // A missing quarter turn is caught here as well: the point 704, 450 lies outside a
                // picture 504 pixels wide.
                ASSERT_LT(dx, turned->width);
                ASSERT_LT(dy, turned->height);
                worst = std::max(worst, DeltaE2000(SrgbToLab(MeanAround(*stored, x, y, 12)),
                                                   SrgbToLab(MeanAround(*turned, dx, dy, 12))));
            }
        // The limit is on the worst patch, so a single patch in the wrong place is not averaged
        // away.
        EXPECT_LT(worst, 6.0) << "rotation " << rotation;
    }
}

TEST_F(DngCli, ADamagedFileFailsAndLeavesNoFile) {
    const auto& tarq = velmora::dng::test::TarqChartFile().file;
    // The first 20000 bytes still have to yield the camera family and the colour matrix: the
    // message expected below comes from the later step that looks for the compression table and
    // the picture data.
    const fs::path cut = work_.Write("cut.qpx", {tarq.begin(), tarq.begin() + 20000});
    std::string out;
    EXPECT_NE(Cli("-q convert -f dng -o " + dir_.string() + " " + cut.string(), &out), 0);
    EXPECT_NE(out.find("no DNG: no picture data"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir_ / "cut.dng"));
}

TEST_F(DngCli, RefusedBeforeAnyPortOpens) {
    // The port need not exist, since the arguments alone must lead to exit status 2. The second
    // case shows that one unsuitable format in a list is enough for a refusal.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"-c wemb -p COM4 get 1 -f dng", "the Wemb camera records no sensor mosaic"},
        {"-c tarq -p COM4 thumbs 1 -f png,dng", "thumbs cannot be written as dng"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Cli(c.arguments, &out), 2) << c.arguments;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

}  // namespace
