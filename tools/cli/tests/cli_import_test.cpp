// velmora-cli as a photo importer against the camera simulators: only new
// pictures, names and file times from the capture time, EXIF read back by
// exiftool, and deleting from the camera only what was read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>

#include "cli_process.h"

namespace {

class CliImport : public CliEndToEnd {
  protected:
    static std::string Port(const CamsimProcess& sim, const std::string& camera,
                            bool quiet = true) {
        return " -c " + camera + " -p " + sim.Device() + (quiet ? " -q " : " ");
    }
    // The simulator marks each transfer of picture data in its log.
    static int Transfers(const CamsimProcess& sim, const std::string& what = "transfer ") {
        const std::string log = sim.ReadLog();
        int count = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++count;
        return count;
    }
    int PicturesOnCamera(const std::string& port) {
        std::string out;
        Cli(port + "status", &out);
        const size_t label = out.find("pictures:");
        if (label == std::string::npos) return -1;
        const size_t digits = out.find_first_not_of(' ', label + 9);
        if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(out[digits])))
            return -1;
        return std::stoi(out.substr(digits));
    }
    void EmptyOutput() {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
};

// After a plain first get, a second get --new of unchanged pictures
// transfers nothing, thumbnails included; a file the user deleted comes
// again, and only its own picture is transferred.
TEST_F(CliImport, SecondNewImportTransfersNothing) {
    for (const char* camera : {"wemb", "tarq", "zolk"}) {
        SCOPED_TRACE(camera);
        EmptyOutput();
        auto sim = Start(camera, {"--count", "2"});
        const std::string get = Port(sim, camera) + "get all --thumbs -f png -o " + dir_.string();
        std::string out;
        ASSERT_EQ(Cli(get, &out), 0) << out;
        EXPECT_GE(Transfers(sim, "transfer picture"), 2);
        ASSERT_TRUE(fs::exists(dir_ / ".velmora-import"));

        const int first = Transfers(sim);
        ASSERT_EQ(Cli(get + " --new", &out), 0) << out;
        EXPECT_EQ(Transfers(sim), first) << sim.ReadLog();

        fs::remove(dir_ / "vlm0002.png");
        const int pictureOne = Transfers(sim, "transfer picture 1");
        const int thumbnails = Transfers(sim, "transfer thumbnail");
        ASSERT_EQ(Cli(get + " --new", &out), 0) << out;
        EXPECT_TRUE(fs::exists(dir_ / "vlm0002.png"));
        EXPECT_GT(Transfers(sim), first);
        EXPECT_EQ(Transfers(sim, "transfer picture 1"), pictureOne);
        EXPECT_EQ(Transfers(sim, "transfer thumbnail"), thumbnails);
    }
}

// Erasing the Tarq camera's internal memory renumbers its card picture
// from 2 to 1: it is still known as imported, and nothing is transferred.
TEST_F(CliImport, RenumberedPictureIsStillKnown) {
    auto sim = Start("tarq", {"--count", "1", "--card", "1"});
    const std::string port = Port(sim, "tarq");
    std::string out;
    ASSERT_EQ(Cli(port + "get all -o " + dir_.string(), &out), 0) << out;
    ASSERT_EQ(Cli(port + "delete memory", &out), 0) << out;
    ASSERT_EQ(PicturesOnCamera(port), 1);
    const int transfers = Transfers(sim);
    ASSERT_EQ(Cli(Port(sim, "tarq", false) + "get all --new -o " + dir_.string(), &out), 0) << out;
    EXPECT_EQ(Transfers(sim), transfers);
    EXPECT_NE(out.find("vlm0002.bmp (imported before, skipped)"), std::string::npos) << out;
}

// A picture taken at a known camera time: its name, every file's time and
// the EXIF block of PNG and JPEG tell that time; the Zolk native file
// keeps its 0-based month inside.
TEST_F(CliImport, CaptureTimeInNamesFileTimesAndExif) {
    struct Case {
        const char* camera;
        const char* model;
        const char* nativeDateTime;  // the DateTime text's offset and value
        size_t dateTimeAt;
    };
    const Case cases[] = {
        {"tarq", "Halvex Lumeo Tarq Zoom Camera", "1999:12:28 12:20:", 0},
        {"zolk", "Zolk", "1999:11:28 12:20:", 377},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        EmptyOutput();
        auto sim = Start(c.camera, {"--count", "1"});
        const std::string port = Port(sim, c.camera);
        std::string out;
        ASSERT_EQ(Cli(port + "config clock=1999-12-28T12:20:00", &out), 0) << out;
        ASSERT_EQ(Cli(port + "take", &out), 0) << out;
        ASSERT_EQ(Cli(port + "get 2 -f bmp,png,jpg,qpx -n '%Y%m%d-%H%M%S_%%' -o " + dir_.string(),
                      &out, "TZ=UTC"),
                  0)
            << out;
        std::string base;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().extension() == ".png") base = entry.path().stem().string();
        // The second is the simulator's clock's: whatever it was when the picture was taken.
        const std::string head = "19991228-1220", tail = "_02";
        ASSERT_TRUE(base.size() == head.size() + 2 + tail.size() && base.starts_with(head) &&
                    base.ends_with(tail) && std::isdigit(static_cast<unsigned char>(base[13])) &&
                    std::isdigit(static_cast<unsigned char>(base[14])) && base[13] <= '5')
            << base;
        const int second = std::stoi(base.substr(head.size(), 2));
        std::tm tm{};
        tm.tm_year = 99, tm.tm_mon = 11, tm.tm_mday = 28, tm.tm_hour = 12, tm.tm_min = 20;
        tm.tm_sec = second;
        const std::time_t taken = ::timegm(&tm);
        for (const char* extension : {".bmp", ".png", ".jpg", ".qpx"}) {
            struct stat st {};
            ASSERT_EQ(::stat((dir_ / (base + extension)).c_str(), &st), 0) << extension;
            EXPECT_EQ(st.st_mtime, taken) << extension;
        }
        const std::string exifTime = "1999:12:28 12:20:" + base.substr(head.size(), 2);
        for (const char* extension : {".png", ".jpg"}) {
            std::string fields = Shell("exiftool -s3 -DateTimeOriginal -Make -Model -Software " +
                                       (dir_ / (base + extension)).string());
            EXPECT_EQ(fields, exifTime + "\nHalvex Company\n" + c.model + "\nvelmora-cli\n")
                << extension;
        }
        if (c.dateTimeAt != 0) {
            auto native = ReadFile(dir_ / (base + ".qpx"));
            ASSERT_GT(native.size(), c.dateTimeAt + 19);
            EXPECT_EQ(
                std::string(native.begin() + c.dateTimeAt, native.begin() + c.dateTimeAt + 17),
                c.nativeDateTime);
        }
    }
}

// --delete: only pictures whose files read back leave the camera (the Zolk
// camera from its last picture down), a damaged file keeps its picture; a
// range the camera cannot delete, or a camera that cannot delete, is
// refused before anything is transferred.
TEST_F(CliImport, DeletesOnlyWhatReadsBack) {
    {
        auto sim = Start("zolk", {"--count", "3"});
        const std::string port = Port(sim, "zolk");
        std::string out;
        ASSERT_EQ(Cli(port + "get all -f png,qpx -o " + dir_.string(), &out), 0) << out;
        // Same size, other bytes: only reading back tells.
        {
            std::fstream png(dir_ / "vlm0001.png", std::ios::in | std::ios::out | std::ios::binary);
            png.seekp(100);
            png.write("XXXX", 4);
        }
        ASSERT_EQ(Cli(port + "get all --new --delete -f png,qpx -o " + dir_.string(), &out), 4)
            << out;
        EXPECT_NE(out.find("picture 1 stays on the camera: " + (dir_ / "vlm0001.png").string() +
                           ": the file does not hold what was written"),
                  std::string::npos)
            << out;
        EXPECT_EQ(PicturesOnCamera(port), 1);
    }
    EmptyOutput();
    {
        auto sim = Start("tarq", {"--count", "2"});
        const std::string port = Port(sim, "tarq");
        std::string out;
        EXPECT_EQ(Cli(port + "get 1 --delete -o " + dir_.string(), &out), 2) << out;
        EXPECT_EQ(Transfers(sim), 0);
        ASSERT_EQ(Cli(port + "get all --delete -f jpg,qpx -o " + dir_.string(), &out), 0) << out;
        EXPECT_EQ(PicturesOnCamera(port), 0);
    }
    std::string out;
    EXPECT_EQ(Cli("-c wemb -p COM1 get all --delete -o " + dir_.string(), &out), 2) << out;
    EXPECT_EQ(Cli("-c wemb -p COM1 get all -n '%Y_%%' -o " + dir_.string(), &out), 2) << out;
    EXPECT_NE(out.find("no capture time"), std::string::npos) << out;
}

}  // namespace
