// velmora-cli run as a user runs it: as a process against the camera
// simulators, with its files read back by other programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli_process.h"

namespace {

// Each command writes into its own directory, because the names vlm0001 and vlm0002 repeat from
// run to run and an existing file makes the tool fail. The single-format runs then serve as
// references for the combined run, which must match them byte for byte.
TEST_F(CliEndToEnd, WembPicturesAndThumbnailsInEveryFormat) {
    auto sim = Start("wemb", {"--count", "2"});
    std::string port = " -c wemb -p " + sim.Device() + " -q ";
    std::string out;
    ASSERT_EQ(Cli(port + "get all -o " + (dir_ / "png").string() + " -f png", &out), 0) << out;
    // No -f is given, so this run also pins BMP as the default format for pictures; the thumbs
    // command further down relies on the same default.
    ASSERT_EQ(Cli(port + "get 2 -o " + (dir_ / "bmp").string(), &out), 0) << out;
    ASSERT_EQ(Cli(port + "get 2 -o " + (dir_ / "bmp26").string() + " -f bmp26", &out), 0) << out;
    ASSERT_EQ(Cli(port + "thumbs 1 -o " + (dir_ / "thumbs").string(), &out), 0) << out;
    // Pictures and thumbnails in one run: the same files as the two commands.
    ASSERT_EQ(Cli(port + "get 1-2 --thumbs -f bmp,png -o " + (dir_ / "both").string(), &out), 0)
        << out;
    EXPECT_EQ(ReadFile(dir_ / "both/vlm0002.bmp"), ReadFile(dir_ / "bmp/vlm0002.bmp"));
    EXPECT_EQ(ReadFile(dir_ / "both/vlm0001-thumb.bmp"),
              ReadFile(dir_ / "thumbs/vlm0001-thumb.bmp"));
    EXPECT_TRUE(fs::exists(dir_ / "both/vlm0002-thumb.bmp"));
    // Identify prints width, height, depth and channels. Searching for a part of that text leaves
    // the channel names out of the check.
    EXPECT_NE(Identify(dir_ / "both/vlm0001-thumb.png").find("52 36 8"), std::string::npos);

    EXPECT_EQ(Identify(dir_ / "png/vlm0001.png").substr(0, 6), "320 24");
    EXPECT_TRUE(fs::exists(dir_ / "png/vlm0002.png"));
    // The full form has 78 bytes ahead of the pixels and the short form 26. A row is 320 * 3 = 960
    // bytes, already a multiple of four, so BMP adds no row padding and the file is 78 + 230400 =
    // 230478 bytes.
    EXPECT_EQ(fs::file_size(dir_ / "bmp/vlm0002.bmp"), 78u + 320u * 240u * 3u);
    EXPECT_EQ(fs::file_size(dir_ / "bmp26/vlm0002.bmp"), 26u + 320u * 240u * 3u);
    EXPECT_NE(Identify(dir_ / "bmp/vlm0002.bmp").find("320 240 8"), std::string::npos);
    EXPECT_NE(Identify(dir_ / "bmp26/vlm0002.bmp").find("320 240 8"), std::string::npos);
    EXPECT_NE(Identify(dir_ / "thumbs/vlm0001-thumb.bmp").find("52 36 8"), std::string::npos);
    // The same picture in both BMP forms carries the same pixels.
    auto full = ReadFile(dir_ / "bmp/vlm0002.bmp");
    auto shortForm = ReadFile(dir_ / "bmp26/vlm0002.bmp");
    // The four-iterator form of std::equal also compares the lengths, so a truncated file fails
    // the check instead of being read past its end.
    EXPECT_TRUE(std::equal(full.begin() + 78, full.end(), shortForm.begin() + 26, shortForm.end()));
}

// --trace records the exchange with a simulated camera, appending run after
// run: the ENQ/ACK transaction, the rate change, one stamped line each.
TEST_F(CliEndToEnd, TraceRecordsWhatWentOverTheLine) {
    auto sim = Start("wemb", {"--count", "1"});
    const fs::path trace = dir_ / "wire.trace";
    // Both runs use this one string and therefore the same trace file. The counts of two further
    // down hold only if the second run appends.
    const std::string arguments =
        "--trace " + trace.string() + " -c wemb -p " + sim.Device() + " -q list";
    std::string out;
    ASSERT_EQ(Cli(arguments, &out), 0) << out;
    ASSERT_EQ(Cli(arguments, &out), 0) << out;

    std::ifstream in(trace);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        // A line reads stamp, space, device, space, event. With the stamp's space at 12 and a
        // device name of 10 characters, the name fills 13 to 22, its space is at 23 and the event
        // starts at 12 + 10 + 2 = 24.
        const size_t stamp = line.find(' ');
        // This has to end the test: the offsets computed from the stamp mean nothing when no space
        // was found.
        ASSERT_NE(stamp, std::string::npos) << line;
        ASSERT_EQ(line.compare(stamp + 1, sim.Device().size() + 1, sim.Device() + " "), 0) << line;
        events.push_back(line.substr(stamp + sim.Device().size() + 2));
    }
    // Calling back() on an empty vector is undefined, so an empty trace must stop the test here.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "open " + sim.Device()), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 2);
    EXPECT_EQ(events.back(), "close");
    // std::find compares whole events, so the byte count, the hex column and the text column must
    // all match exactly.
    for (const char* expected : {"-> 1 | 05 | .", "<- 1 | 06 | .", "rate 38400"}) {
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected;
    }
}

// The Tarq camera through the SDK: pictures from the camera, their native
// files, and those files converted without a camera give the same pixels.
TEST_F(CliEndToEnd, TarqPicturesNativeFilesAndConversionAgree) {
    // One picture from --count and one from --card make up the numbers 1 and 2 used below.
    auto sim = Start("tarq", {"--count", "1", "--card", "1", "--scene", "photo"});
    std::string port = " -c tarq -p " + sim.Device() + " -q ";
    std::string out;
    // Writes both forms of both pictures. The BMPs are the reference and the native files the
    // input for the conversions that follow.
    ASSERT_EQ(Cli(port + "get all -f bmp,qpx -o " + dir_.string(), &out), 0) << out;
    ASSERT_EQ(Cli(port + "thumbs 2 -f png -o " + dir_.string(), &out), 0) << out;
    // The template gives the file a name of its own, since vlm0001.bmp is already there. A quarter
    // turn swaps the sides, so 756 by 504 becomes 504 by 756.
    ASSERT_EQ(Cli(port + "get 1 --grey --rotate 1 -n grey -f bmp26 -o " + dir_.string(), &out), 0)
        << out;
    ASSERT_EQ(Cli(port + "list --json", &out), 0) << out;
    EXPECT_NE(out.find("\"number\": 2, \"width\": 756, \"height\": 504"), std::string::npos) << out;

    EXPECT_NE(Identify(dir_ / "vlm0001.bmp").find("756 504 8 srgb"), std::string::npos);
    EXPECT_NE(Identify(dir_ / "vlm0002-thumb.png").find("96 64 8"), std::string::npos);
    // The short header form, whose colour table every reader takes the same
    // way, shows the grey table.
    EXPECT_EQ(Shell("identify -format '%w %h %z %[type]' " + (dir_ / "grey.bmp").string()),
              "504 756 8 Grayscale");
    // Shell returns what a command printed, so the exit status of tiffinfo is echoed to become
    // that output, newline included.
    EXPECT_EQ(Shell("tiffinfo " + (dir_ / "vlm0002.qpx").string() + " >/dev/null 2>&1; echo $?"),
              "0\n");

    // A separate directory keeps the converted files from colliding with the camera's BMPs of the
    // same names.
    fs::path converted = dir_ / "converted";
    ASSERT_EQ(Cli("convert -q -o " + converted.string() + " " + (dir_ / "vlm0001.qpx").string() +
                      " " + (dir_ / "vlm0002.qpx").string(),
                  &out),
              0)
        << out;
    for (const char* name : {"vlm0001.bmp", "vlm0002.bmp"})
        EXPECT_EQ(ReadFile(converted / name), ReadFile(dir_ / name)) << name;
    // A batch on several threads: the same files, reported in input order,
    // and a damaged file fails only itself.
    fs::path batch = dir_ / "batch";
    fs::create_directories(batch);
    std::string inputs;
    // Even inputs are copies of picture 1 and odd ones of picture 2, except number 5, which is
    // plain text. Since neighbours differ, a result written under the wrong name shows up: in6
    // must give picture 1 and in7 picture 2.
    for (int i = 0; i < 12; ++i) {
        fs::path input = batch / ("in" + std::to_string(i) + ".qpx");
        if (i == 5)
            std::ofstream(input) << "not a picture";
        else
            fs::copy_file(dir_ / (i % 2 ? "vlm0002.qpx" : "vlm0001.qpx"), input);
        inputs += " " + input.string();
    }
    // One bad input among twelve is enough for status 3, although the other eleven are converted.
    // The list of inputs begins with a space, so none is needed after the output directory.
    EXPECT_EQ(Cli("convert --json -j 4 -o " + (batch / "out").string() + inputs, &out), 3) << out;
    size_t previous = 0;
    for (int i = 0; i < 12; ++i) {
        // The closing quote ties the match to the end of a JSON string, that is, to a reported
        // path.
        const size_t at = out.find("in" + std::to_string(i) + ".qpx\"");
        ASSERT_NE(at, std::string::npos) << out;
        // Strictly rising positions show that the report follows the order of the inputs,
        // whichever of the four threads finishes first.
        EXPECT_GT(at, previous) << out;
        previous = at;
        fs::path written = batch / "out" / ("in" + std::to_string(i) + ".bmp");
        if (i == 5)
            EXPECT_FALSE(fs::exists(written));
        else
            EXPECT_EQ(ReadFile(written), ReadFile(dir_ / (i % 2 ? "vlm0002.bmp" : "vlm0001.bmp")))
                << i;
    }
    ASSERT_EQ(Cli("info --json " + (dir_ / "vlm0001.qpx").string(), &out), 0) << out;
    EXPECT_NE(out.find("\"family\": \"Tarq\""), std::string::npos) << out;
}

// The BMP decoded from the camera and the one converted from the native file of the same run must
// be identical.
TEST_F(CliEndToEnd, ZolkPicturesAndTheirNativeFilesAgree) {
    auto sim = Start("zolk", {"--count", "2"});
    std::string port = " -c zolk -p " + sim.Device() + " -q ";
    std::string out;
    ASSERT_EQ(Cli(port + "status --json", &out), 0) << out;
    EXPECT_NE(out.find("\"camera\": \"Zolk\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"id\": "), std::string::npos) << out;
    ASSERT_EQ(Cli(port + "get 2 -f bmp,qpx -o " + dir_.string(), &out), 0) << out;
    ASSERT_EQ(Cli("convert -q -o " + (dir_ / "converted").string() + " " +
                      (dir_ / "vlm0002.qpx").string(),
                  &out),
              0)
        << out;
    EXPECT_EQ(ReadFile(dir_ / "converted/vlm0002.bmp"), ReadFile(dir_ / "vlm0002.bmp"));
    EXPECT_NE(Identify(dir_ / "vlm0002.bmp").find("756 504 8"), std::string::npos);
}

TEST_F(CliEndToEnd, ExistingFilesAreNeitherReplacedNorTouchedUnlessAsked) {
    auto sim = Start("wemb", {"--count", "1"});
    std::string port = " -c wemb -p " + sim.Device() + " -q -o " + dir_.string() + " ";
    fs::path file = dir_ / "vlm0001.bmp";
    // The text is 8 bytes long, so the file size alone tells whether the tool touched it.
    std::ofstream(file) << "precious";
    std::string out;
    // Without an option the conflict is an error of its own, status 4, and the message names the
    // file. With --skip-existing the same situation counts as success.
    EXPECT_EQ(Cli(port + "get 1", &out), 4) << out;
    EXPECT_NE(out.find("vlm0001.bmp"), std::string::npos) << out;
    EXPECT_EQ(fs::file_size(file), 8u);
    EXPECT_EQ(Cli(port + "get 1 --skip-existing", &out), 0) << out;
    EXPECT_EQ(fs::file_size(file), 8u);
    EXPECT_EQ(Cli(port + "get 1 --overwrite", &out), 0) << out;
    EXPECT_EQ(fs::file_size(file), 78u + 320u * 240u * 3u);
}

TEST_F(CliEndToEnd, DroppedLineLeavesNoPartialFile) {
    // The line goes at the first command of the picture fetch, after open and
    // picture count.
    auto sim = Start("wemb", {"--count", "1", "--faults", "drop@4"});
    std::string out;
    // The output goes straight into the test directory, so a temporary or half-written file left
    // behind would make the emptiness check fail.
    EXPECT_EQ(Cli("-c wemb -p " + sim.Device() + " get 1 -o " + dir_.string(), &out), 1) << out;
    EXPECT_TRUE(fs::is_empty(dir_)) << out;
}

// Status 2 stands for a command line that cannot be accepted, and 3 for an input file that is
// missing or not a picture.
TEST_F(CliEndToEnd, UsageAndInputErrorsHaveTheirExitStatus) {
    std::string out;
    EXPECT_EQ(Cli("frobnicate", &out), 2) << out;
    EXPECT_EQ(Cli("get", &out), 2) << out;
    EXPECT_EQ(Cli("-f gif get all", &out), 2) << out;
    EXPECT_EQ(Cli("--overwrite --skip-existing get all", &out), 2) << out;
    fs::path notNative = dir_ / "note.qpx";
    std::ofstream(notNative) << "this is not a picture";
    EXPECT_EQ(Cli("info " + notNative.string(), &out), 3) << out;
    EXPECT_NE(out.find("note.qpx"), std::string::npos);
    EXPECT_EQ(Cli("convert " + (dir_ / "missing.qpx").string() + " -o " + dir_.string(), &out), 3)
        << out;
}

TEST_F(CliEndToEnd, MissingPortFailsQuickly) {
    std::string out;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Cli("-c wemb -p " + (dir_ / "no-such-port").string() + " status", &out), 1) << out;
    // The bound is generous for slow machines, yet still catches a tool that keeps retrying the
    // port.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Opening the port must not create a regular file under its name.
    EXPECT_FALSE(fs::exists(dir_ / "no-such-port"));
}

}  // namespace
