// Complete files checked by readers nobody here wrote: libtiff's tiffinfo
// and tiffdump, and exiftool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "local_time_zone.h"
#include "native_file.h"
#include "native_samples.h"

namespace {

using namespace native_test;

struct ToolRun {
    // Raw wait status from pclose, or -1 when the pipe could not be opened; 0 means that the
    // command ran and exited with code 0.
    int status;
    std::string output;  // stdout and stderr
};

// The command goes through the shell, so a tool that is not installed gives exit code 127: the
// status is then non-zero and the calling test fails instead of being skipped.
ToolRun RunTool(const std::string& command) {
    ToolRun run{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // The loop above has read to end of file, so the tool cannot be stuck on a full pipe while
    // pclose waits for it to exit.
    run.status = pclose(pipe);
    return run;
}

class ExternalReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's directory,
        // which TearDown deletes with its contents.
        dir_ = std::filesystem::temp_directory_path() /
               ("native_file_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::path path = dir_ / name;
        // The stream is a temporary that ends with this statement, so the bytes are flushed and
        // the file closed before a tool opens the returned path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path.string();
    }

    std::filesystem::path dir_;
};

// Values of a tool's "Name : value" lines.
std::map<std::string, std::string> Fields(const std::string& output) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first colon with a space on both sides, so the colons inside "1997:03:03
        // 09:46:40" stay in the value. Lines without such a separator are skipped, and emplace
        // keeps the first of two lines with the same name.
        size_t colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, line.find_first_of(' '));
        fields.emplace(name, line.substr(colon + 3));
    }
    return fields;
}

// Finds complaints in the tool's text even when it exits with 0.
bool HasErrorLine(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Error") != std::string::npos || line.find("error") != std::string::npos)
            return true;
    return false;
}

// Each string may stand anywhere in the output, in any order, and may be only the start of a
// longer line. EXPECT rather than ASSERT reports each missing string in one run.
void ExpectLines(const std::string& output, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
}

TEST_F(ExternalReaders, LibtiffParsesTarqFilesWithTheirThreeDirectories) {
    LocalTimeZone zone(kZoneWithSummerTime);
    std::string path =
        Save("tarq.qpx", CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, 1)));

    ToolRun info = RunTool("tiffinfo " + path);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_FALSE(HasErrorLine(info.output)) << info.output;
    ExpectLines(info.output,
                {"TIFF Directory at offset 0x8 (8)", "Image Width: 96 Image Length: 64",
                 "Photometric Interpretation: RGB color", "ImageDescription: Harbour",
                 "Make: Halvex Company", "Model: Halvex Lumeo Tarq Zoom Camera",
                 "Software: TARQ.DLL V1.0", "DateTime: 1997:03:03 09:46:40",
                 "SubIFD 0 of chain 0 at offset 0x270 (624)", "Image Width: 756 Image Length: 504",
                 "Compression Scheme: 32867", "CFARepeatPatternDim: 2,2", "CFAPattern: 1,0,2,1"});

    ToolRun ifd0 = RunTool("tiffdump " + path);
    EXPECT_EQ(ifd0.status, 0) << ifd0.output;
    // Some values follow from the layout: the thumbnail takes 96 * 64 * 3 = 18432 bytes from 1280,
    // and focus step 124 is 5000 mm, written as 5. Entries 330 and 33424 hold the offsets 624 and
    // 1164 that are dumped next.
    ExpectLines(ifd0.output,
                {"Directory 0: offset 8 (0x8) next 0 (0)", "StripOffsets (273) LONG (4) 1<1280>",
                 "Orientation (274) SHORT (3) 1<8>", "StripByteCounts (279) LONG (4) 1<18432>",
                 "SubIFD (330) LONG (4) 1<624>", "33423 (0x828f) ASCII (2) 5<Weak\\0>",
                 "33424 (0x8290) LONG (4) 1<1164>", "(33432) ASCII (2) 11<Kenji Sato\\0>",
                 "34859 (0x882b) SHORT (3) 1<10>", "37382 (0x9206) RATIONAL (5) 1<5>",
                 "37385 (0x9209) SHORT (3) 1<9>", "37398 (0x9216) BYTE (1) 4<00 0x9 00 00>"});
    // A plain dump follows only the chain from IFD0, whose next offset is 0, so the other two
    // directories have to be named by offset with -o.
    ToolRun subIfd = RunTool("tiffdump -o 624 " + path);
    EXPECT_EQ(subIfd.status, 0) << subIfd.output;
    // The CFA data starts right behind the thumbnail, at 1280 + 18432 = 19712. The matrix begins
    // with 98765 / 1, -12345 / 10000 and 98765 / 10000 from SampleRationalMatrix, and the table
    // with 1, 10 and 17 from SampleTable.
    ExpectLines(
        subIfd.output,
        {"Directory 0: offset 624 (0x270) next 0 (0)", "ImageWidth (256) SHORT (3) 1<756>",
         "StripOffsets (273) LONG (4) 1<19712>", "StripByteCounts (279) LONG (4) 1<40000>",
         "33422 (0x828e) BYTE (1) 4<0x1 00 0x2 0x1>",
         "33425 (0x8291) UNDEFINED (7) 174<0x1 0xa 0x11", "37122 (0x9102) RATIONAL (5) 1<1.52>",
         "37400 (0x9218) SRATIONAL (10) 12<98765 -1.2345 9.8765"});
    ToolRun cameraIfd = RunTool("tiffdump -o 1164 " + path);
    EXPECT_EQ(cameraIfd.status, 0) << cameraIfd.output;
    ExpectLines(cameraIfd.output, {"Directory 0: offset 1164 (0x48c) next 0 (0)",
                                   "0 (0) BYTE (1) 4<0x1 00 00 00>", "1 (0x1) RATIONAL (5) 1<11.5>",
                                   "2 (0x2) BYTE (1) 1<0x1>", "3 (0x3) RATIONAL (5) 1<12>",
                                   "4 (0x4) RATIONAL (5) 1<3.5>", "5 (0x5) BYTE (1) 1<0x5a>"});
}

TEST_F(ExternalReaders, ExiftoolReadsTheShootingValuesAsWritten) {
    // Has to live while the files are built, because the DateTime text depends on the local zone;
    // the July case below shows it.
    LocalTimeZone zone(kZoneWithSummerTime);
    struct Case {
        uint16_t flashMode, flashFired, pictureNumber, aperture;
        uint32_t exposureTime;
        int32_t time;
        const char *flash, *exposure, *fNumber, *dateTime;
    };
    // Times count half seconds from the start of 1994. The second is 181 days and 11 hours, so 1
    // July at 11:00, and summer time makes it 12:00. Exposure is in units of 10 microseconds (1667
    // gives 0.01667) and aperture in tenths (28 gives 2.8). The Flash values are sums of Exif
    // bits: 9 = 8 + 1, and 31 = 24 + 6 + 1, where 1 means fired.
    const Case cases[] = {
        {2, 1, 7, 28, 1667, 2 * 100000000, "9", "0.01667", "2.8", "1997:03:03 09:46:40"},
        {1, 0, 123, 56, 500, 2 * (181 * 86400 + 11 * 3600), "16", "0.005", "5.6",
         "1994:07:01 12:00:00"},
        {0, 1, 9999, 110, 100000, 0, "31", "1", "11", "1994:01:01 00:00:00"},
    };
    for (const Case& c : cases) {
        TarqPictureHeader h = SampleHeader();
        h.flashMode = c.flashMode;
        h.flashFired = c.flashFired;
        h.pictureNumber = c.pictureNumber;
        h.aperture = c.aperture;
        h.exposureTime = c.exposureTime;
        h.timeTaken = c.time;
        std::string path = Save("shot.qpx", CompleteTarqFile(h, SampleStatus(), Settings(1, 0, 0)));
        // -s prints tag names instead of descriptions, which Fields needs to cut the name at the
        // first space; -n prints plain numbers instead of words such as a flash description.
        ToolRun run = RunTool(
            "exiftool -s -n -Make -Model -ModifyDate -ExposureTime -FNumber "
            "-Flash -ImageNumber " +
            path);
        ASSERT_EQ(run.status, 0) << run.output;
        std::map<std::string, std::string> fields = Fields(run.output);
        // A tag that exiftool did not print reads as an empty string through operator[], so it
        // shows up as a mismatch.
        EXPECT_EQ(fields["Make"], "Halvex Company");
        EXPECT_EQ(fields["Model"], "Halvex Lumeo Tarq Zoom Camera");
        EXPECT_EQ(fields["ModifyDate"], c.dateTime) << "exiftool names the DateTime tag ModifyDate";
        EXPECT_EQ(fields["ExposureTime"], c.exposure);
        EXPECT_EQ(fields["FNumber"], c.fNumber);
        EXPECT_EQ(fields["Flash"], c.flash);
        EXPECT_EQ(fields["ImageNumber"], std::to_string(c.pictureNumber));
    }
}

// Zolk files place SHORT values right-justified, which standard readers take
// as the high half (0); the structure itself parses.
TEST_F(ExternalReaders, TiffdumpParsesTheZolkStructure) {
    std::string path = Save("zolk.qpx", CompleteZolkFile(SampleZolk()));
    ToolRun ifd0 = RunTool("tiffdump " + path);
    EXPECT_EQ(ifd0.status, 0) << ifd0.output;
    // BitsPerSample still reads 8 8 8: three SHORTs need six bytes, too many for the four-byte
    // value field, so they lie elsewhere without padding. The thumbnail follows the CFA data, at
    // 1152 + 30000 = 31152, and month 0 of the sample clock is written unchanged.
    ExpectLines(
        ifd0.output,
        {"Directory 0: offset 8 (0x8) next 0 (0)", "ImageWidth (256) SHORT (3) 1<0>",
         "BitsPerSample (258) SHORT (3) 3<8 8 8>", "Model (272) ASCII (2) 18<Zolk\\0",
         "StripOffsets (273) LONG (4) 1<31152>",
         "DateTime (306) ASCII (2) 20<1997:00:02 03:04:05\\0>", "SubIFD (330) LONG (4) 1<425>",
         "33434 (0x829a) RATIONAL (5) 1<0.01667>", "37398 (0x9216) ASCII (2) 12<TIFF/EP 0.5\\0>"});
    ToolRun subIfd = RunTool("tiffdump -o 425 " + path);
    EXPECT_EQ(subIfd.status, 0) << subIfd.output;
    // The table has a zero after each byte here, so 1, 10 reads as 1, 0, 10, 0. The sample's
    // matrix values of plus and minus 0.0000015 come out rounded to 2 and -2 millionths.
    ExpectLines(
        subIfd.output,
        {"Directory 0: offset 425 (0x1a9) next 0 (0)", "StripOffsets (273) LONG (4) 1<1152>",
         "StripByteCounts (279) LONG (4) 1<30000>", "XResolution (282) RATIONAL (5) 1<144>",
         "33425 (0x8291) UNDEFINED (7) 174<0x1 00 0xa 00",
         "37400 (0x9218) SRATIONAL (10) 12<1.5 2e-06 -2e-06 0 -0.25 1"});
}

}  // namespace
