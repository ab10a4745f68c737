// velmora-cli's -f dng without a camera: convert on native files of both
// families, and what it refuses before any port is opened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <velmora/beside_self.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dng_render.h"
#include "dng_writer.h"
#include "native_fixtures.h"

namespace {

namespace fs = std::filesystem;

class DngCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("dng-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Cli(const std::string& arguments, std::string* output) {
        const std::string command =
            velmora::test::BesideSelf("velmora-cli") + " " + arguments + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 512> buffer{};
        output->clear();
        while (pipe && fgets(buffer.data(), buffer.size(), pipe)) *output += buffer.data();
        const int rc = pipe ? ::pclose(pipe) : -1;
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

TEST_F(DngCli, ConvertWritesTheWritersFileBesideTheOtherFormats) {
    const auto& tarq = velmora::dng::test::TarqChartFile().file;
    const auto& zolk = velmora::dng::test::ZolkChartFile().file;
    const fs::path tarqFile = Write("tarq.qpx", tarq), zolkFile = Write("zolk.qpx", zolk);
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
    // A DNG alone, turned as --rotate asks.
    ASSERT_EQ(
        Cli("-q convert -f dng --rotate 1 -n turned -o " + dir_.string() + " " + tarqFile.string(),
            &out),
        0)
        << out;
    EXPECT_EQ(Read(dir_ / "turned.dng"),
              std::get<std::vector<uint8_t>>(velmora::dng::DngFromNativeFile(tarq, 8)));
}

TEST_F(DngCli, ADamagedFileFailsAndLeavesNoFile) {
    const auto& tarq = velmora::dng::test::TarqChartFile().file;
    const fs::path cut = Write("cut.qpx", {tarq.begin(), tarq.begin() + 20000});
    std::string out;
    EXPECT_NE(Cli("-q convert -f dng -o " + dir_.string() + " " + cut.string(), &out), 0);
    EXPECT_NE(out.find("no DNG: no picture data"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir_ / "cut.dng"));
}

TEST_F(DngCli, RefusedBeforeAnyPortOpens) {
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
