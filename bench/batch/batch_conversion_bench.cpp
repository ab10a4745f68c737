// Batch conversion as a user runs it: N native picture files from the
// simulator's Tarq pipeline (its four scenes at its three qualities, cycled)
// converted to BMP by `velmora-cli convert` with its default worker count
// and with -j 1, against a loop of `djpeg -bmp` over q90 JPEG files of the
// same pixels, one process per file as a shell loop runs it. Every round
// writes into fresh directories on the file system of --dir; the figures
// are medians of the rounds. The one-core lines run pinned to one CPU.
//
//   bench_batch_conversion [--files N] [--rounds R] [--dir DIR] [--cpu C]
//                          [--cli PATH] [--jobs N,N...]
//
// --jobs adds lines for these worker counts (unpinned).
#include <sched.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "camsim/scene.h"
#include "camsim/tarq_camera_state.h"
#include "camsim/tarq_encoder_pipeline.h"
#include "velmora/picture_block.h"

namespace fs = std::filesystem;
using namespace velmora::camsim;

namespace {

// Measures conversions by starting child processes and reading what they cost. main turns the
// simulator's pictures into numbered .qpx and .jpg inputs, describes each measured line as a
// function from an input and an output directory to commands, and hands those commands to Run once
// per round. The Cost values collect in each Line, and the medians are printed relative to
// lines[0], the djpeg loop, so that entry has to stay first. The reference conversion has to run
// before JpegOf, because the JPEGs are made from the BMPs it writes.
struct Options {
    int files = 200;
    int rounds = 5;
    fs::path dir = fs::temp_directory_path();
    int cpu = -1;  // for the one-core lines; -1: the last CPU this process may use
    fs::path cli;
    std::vector<int> jobs;  // further worker counts to measure
};

// A whole number at the start of `text`, -1 for none.
int WholeNumber(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // strtol leaves end at text when it finds no digits, which tells "no number" from a real 0. It
    // stops at the first other character, so "4,8" gives 4; the --jobs loop relies on that.
    return end == text ? -1 : static_cast<int>(value);
}

// Reads name and value pairs; false makes main print the usage line. A number that does not parse
// is -1, which fails the final check for files and rounds and, for --cpu, leads to the search for
// a CPU below.
bool ParseOptions(int argc, char** argv, Options& options) {
    std::vector<char> self(4096);
    ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    // The tool is expected beside this executable unless --cli names another. readlink adds no
    // terminating zero, so the string is built from the returned count. If readlink fails, the
    // path is the bare name velmora-cli, which execvp looks up in PATH.
    options.cli =
        fs::path(std::string(self.data(), n > 0 ? static_cast<size_t>(n) : 0)).parent_path() /
        "velmora-cli";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--files")
            options.files = WholeNumber(value.c_str());
        else if (name == "--rounds")
            options.rounds = WholeNumber(value.c_str());
        else if (name == "--dir")
            options.dir = value;
        else if (name == "--cpu")
            options.cpu = WholeNumber(value.c_str());
        else if (name == "--cli")
            options.cli = value;
        else if (name == "--jobs")
            for (size_t at = 0; at < value.size(); at = value.find(',', at) + 1) {
                // For "1,2,16" the offset goes 0, 2, 4 and the values pushed are 1, 2 and 16.
                options.jobs.push_back(WholeNumber(value.c_str() + at));
                // After the last number find returns npos, and npos + 1 wraps to 0; without this
                // break the loop would start over without end.
                if (value.find(',', at) == std::string::npos) break;
            }
        else
            return false;
    }
    // argc counts the program name, so complete pairs make it odd: "--files 10" gives 3. An even
    // argc means a name without its value, which the loop above has passed over.
    if (argc % 2 == 0) return false;
    if (options.cpu < 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        ::sched_getaffinity(0, sizeof set, &set);
        // Later hits overwrite earlier ones, so the highest allowed CPU wins: a mask of 0 to 3
        // gives 3. If the affinity call fails the set is still empty and cpu stays negative, which
        // Run takes as unpinned.
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) options.cpu = c;
    }
    return options.files > 0 && options.rounds > 0;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are handed to the
    // system before a child process opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The native files of the Tarq camera's card, as the simulator makes them.
std::optional<std::vector<std::vector<uint8_t>>> NativeFiles() {
    TarqEncoderPipeline pipeline;
    TarqCameraState state(true);
    std::vector<std::vector<uint8_t>> files;
    for (int s = 0; s < kSceneCount; ++s) {
        const RgbImage picture = RenderScene(static_cast<Scene>(s), velmora::tarq::kSensorWidth,
                                             velmora::tarq::kSensorHeight);
        // Quality is the inner loop, so file k holds scene k / 3 at quality k % 3; file 7 is scene
        // 2 at quality 1.
        for (uint8_t quality = 0; quality < 3; ++quality) {
            std::string error;
            auto shot = pipeline.Shoot(picture, quality, &error);
            state.settings.quality = quality;
            auto file = shot ? pipeline.CardFile(
                                   state.NewPictureInfo(
                                       static_cast<uint32_t>(shot->compressed.size()), "bench"),
                                   *shot, Resample(picture, 96, 64), state.Status(), &error)
                             : std::nullopt;
            // file is empty when either step failed. CardFile does not run after a failed Shoot,
            // so error still holds the message of the step that stopped.
            if (!file) {
                std::fprintf(stderr, "simulator picture: %s\n", error.c_str());
                return std::nullopt;
            }
            files.push_back(std::move(file->bytes));
        }
    }
    return files;
}

// A q90 JPEG of a picture block's pixels (bottom-up BGR rows), as djpeg
// would get it from a camera of this kind.
std::optional<std::vector<uint8_t>> JpegOf(const std::vector<uint8_t>& bmp) {
    auto picture = velmora::ParsePictureBlock(bmp);
    // The compressor is set up for three components a pixel, so another depth is refused here and
    // main reports the picture.
    if (!picture || picture->bitCount != 24) return std::nullopt;
    const size_t stride = static_cast<size_t>((picture->width + 3) / 4 * 4) * 3;
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    // The error handler must be in place before jpeg_create_compress, which can already report
    // through it. The standard handler ends the process on a fatal error, so the calls below
    // return no codes to check.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the memory itself and enlarges it as the
    // picture needs.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = picture->width;
    c.image_height = picture->height;
    c.input_components = 3;
    // Takes the rows in BMP byte order, so no pixel has to be swapped first. It must be set before
    // jpeg_set_defaults, which chooses the file's colour space from it.
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (c.next_scanline < c.image_height) {
        // JPEG wants the top row first and the block stores it last: at height 512, scanline 0
        // reads stored row 511. The library only reads the row, but its type is not const.
        auto* row = const_cast<JSAMPLE*>(picture->pixels +
                                         (picture->height - 1 - c.next_scanline) * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // out and size are final only after jpeg_finish_compress. jpeg_destroy_compress does not
    // release this buffer, so it is copied and then freed here.
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// What one call of Run took. cpu can exceed wall when a child works on several cores.
struct Cost {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds of user and system time of the processes
    bool ok = true;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the commands one after another, each to its end, as a shell does.
Cost Run(const std::vector<std::vector<std::string>>& commands, int cpu) {
    // RUSAGE_CHILDREN adds up all children waited for so far, so only the difference of two
    // readings belongs to this call.
    rusage before{}, after{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    Cost cost;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& command : commands) {
        // The pointers borrow from command's strings, which stay alive through the exec, and
        // execvp needs the null at the end.
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        // Pinning is done in the child, so this process keeps its own affinity; the setting
        // survives the exec and passes to threads the tool starts. If execvp returns, _exit ends
        // the child without flushing stdio buffers copied from the parent, which could print text
        // twice.
        if (pid == 0) {
            if (cpu >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(cpu, &set);
                ::sched_setaffinity(0, sizeof set, &set);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A program that could not be started exits with 127, so it counts as failed like a
        // non-zero exit or death by a signal. The remaining commands still run.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) cost.ok = false;
    }
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::getrusage(RUSAGE_CHILDREN, &after);
    cost.cpu = Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) -
               Seconds(before.ru_stime);
    return cost;
}

std::string FileSystemOf(const fs::path& dir) {
    struct statfs info {};
    if (::statfs(dir.c_str(), &info) != 0) return "unknown";
    // f_type is signed and its width depends on the platform; the cast lets 0x9123683E match its
    // label where it has 32 bits too.
    switch (static_cast<unsigned long>(info.f_type)) {
        // ext2 and ext3 carry the same number as ext4.
        case 0xEF53:
            return "ext4";
        case 0x01021994:
            return "tmpfs";
        case 0x58465342:
            return "xfs";
        case 0x9123683E:
            return "btrfs";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "type 0x%lx", static_cast<unsigned long>(info.f_type));
            return text;
        }
    }
}

// Keeps the averages over 1, 5 and 15 minutes and ignores the fields after them.
std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Sorts its own copy, so the caller's round order stays. Five values give index 2, the middle one;
// four also give index 2, the upper of the two middle ones. The list must not be empty, which
// ParseOptions ensures by asking for at least one round.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using Commands = std::vector<std::vector<std::string>>;

// One measured variant with its figures; wall and cpuTime gain one entry a round. The commands are
// built late because each round has its own output directory.
struct Line {
    std::string name;
    int cpu;  // -1: not pinned
    std::function<Commands(const fs::path& in, const fs::path& out)> commands;
    std::vector<double> wall, cpuTime;
};

// 7 becomes "0007"; from 10000 on the name just grows longer. main names the inputs with it and
// the command builders look them up with it, so the two cannot drift apart.
std::string Number(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", i);
    return text;
}

// One command for each file, so 200 files cost 200 process starts, where Convert has a single one.
Commands DjpegLoop(const Options& options, const fs::path& in, const fs::path& out) {
    Commands commands;
    for (int i = 0; i < options.files; ++i)
        commands.push_back({"djpeg", "-bmp", "-outfile", (out / (Number(i) + ".bmp")).string(),
                            (in / (Number(i) + ".jpg")).string()});
    return commands;
}

// One convert of every input; jobs 0 leaves the worker count to the tool.
Commands Convert(const Options& options, int jobs, const fs::path& in, const fs::path& out) {
    std::vector<std::string> command = {options.cli.string(), "convert", "-q", "-o", out.string()};
    // Position 2 is just after "convert", so jobs 4 gives "convert -j 4 -q -o OUT" and then the
    // inputs.
    if (jobs > 0) command.insert(command.begin() + 2, {"-j", std::to_string(jobs)});
    for (int i = 0; i < options.files; ++i) command.push_back((in / (Number(i) + ".qpx")).string());
    return {command};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_batch_conversion [--files N] [--rounds R] [--dir DIR] "
                     "[--cpu C] [--cli PATH] [--jobs N,N...]\n");
        return 2;
    }
    // mkdtemp replaces the X characters in place, so it needs the writable string, and work can be
    // set only after it.
    std::string pattern = (options.dir / "velmora-batch-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        return 1;
    }
    const fs::path work = pattern;
    const fs::path in = work / "in";
    fs::create_directories(in / "reference");

    auto natives = NativeFiles();
    if (!natives) return 1;
    // Converts each distinct picture once, unpinned and outside the measured rounds.
    std::vector<std::string> reference = {options.cli.string(), "convert", "-q", "-o",
                                          (in / "reference").string()};
    for (size_t k = 0; k < natives->size(); ++k) {
        WriteFile(in / ("picture" + std::to_string(k) + ".qpx"), (*natives)[k]);
        reference.push_back((in / ("picture" + std::to_string(k) + ".qpx")).string());
    }
    if (!Run({reference}, -1).ok) {
        std::fprintf(stderr, "%s could not convert the pictures\n", options.cli.c_str());
        return 1;
    }
    std::vector<std::vector<uint8_t>> jpegs;
    uint32_t width = 0, height = 0;
    for (size_t k = 0; k < natives->size(); ++k) {
        auto bmp = ReadFile(in / "reference" / ("picture" + std::to_string(k) + ".bmp"));
        auto jpeg = JpegOf(bmp);
        if (!jpeg) {
            std::fprintf(stderr, "picture %zu did not convert to a 24-bit BMP\n", k);
            return 1;
        }
        // JpegOf has already parsed these same bytes, so the optional holds a value here. The last
        // picture's size remains for the heading line.
        width = velmora::ParsePictureBlock(bmp)->width;
        height = velmora::ParsePictureBlock(bmp)->height;
        jpegs.push_back(std::move(*jpeg));
    }
    for (int i = 0; i < options.files; ++i) {
        // With 12 pictures, file 13 gets picture 1. The .qpx and the .jpg of one number show the
        // same picture, so both tools get the same mix.
        const size_t k = static_cast<size_t>(i) % natives->size();
        WriteFile(in / (Number(i) + ".qpx"), (*natives)[k]);
        WriteFile(in / (Number(i) + ".jpg"), jpegs[k]);
    }

    using std::placeholders::_1, std::placeholders::_2;
    // bind keeps its own copy of options and fixes the job count; _1 and _2 are the input and
    // output directories.
    std::vector<Line> lines = {
        {"djpeg -bmp loop, one core", options.cpu, std::bind(DjpegLoop, options, _1, _2), {}, {}},
        {"velmora-cli convert -j 1, one core",
         options.cpu,
         std::bind(Convert, options, 1, _1, _2),
         {},
         {}},
        {"velmora-cli convert (default -j)", -1, std::bind(Convert, options, 0, _1, _2), {}, {}},
    };
    for (int jobs : options.jobs)
        lines.push_back({"velmora-cli convert -j " + std::to_string(jobs),
                         -1,
                         std::bind(Convert, options, jobs, _1, _2),
                         {},
                         {}});
    std::printf("%d files (%zu pictures of %ux%u cycled), %s (%s), %d rounds, one core = CPU %d\n",
                options.files, natives->size(), width, height, work.c_str(),
                FileSystemOf(work).c_str(), options.rounds, options.cpu);
    std::printf("load before: %s\n", Load().c_str());
    // Rounds interleave the lines, so that a change of load meets all of them.
    for (int round = 0; round < options.rounds; ++round) {
        for (size_t l = 0; l < lines.size(); ++l) {
            Line& line = lines[l];
            const fs::path out = work / ("out-" + std::to_string(round) + "-" + std::to_string(l));
            fs::create_directories(out);
            Cost cost = Run(line.commands(in, out), line.cpu);
            if (!cost.ok) {
                std::fprintf(stderr, "%s failed\n", line.name.c_str());
                return 1;
            }
            line.wall.push_back(cost.wall);
            line.cpuTime.push_back(cost.cpu);
            // Runs after the clock has stopped, so deleting is not measured, and the disk holds
            // one line's output at a time.
            fs::remove_all(out);
        }
    }
    std::printf("load after:  %s\n", Load().c_str());
    // The baseline for the last column: a loop of 2.0 s against a line of 0.5 s prints 4.00, so
    // above 1 is faster than djpeg. Over 200 files those 0.5 s are 2.50 ms a file.
    const double loop = Median(lines[0].wall);
    for (const auto& line : lines) {
        const double wall = Median(line.wall);
        std::printf(
            "%-38s wall %7.3f s  %6.2f ms/file  cpu %6.2f ms/file  %5.2f x the djpeg loop\n",
            line.name.c_str(), wall, wall * 1e3 / options.files,
            Median(line.cpuTime) * 1e3 / options.files, loop / wall);
    }
    fs::remove_all(work);
    return 0;
}
