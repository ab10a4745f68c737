// Writes velmora's icon 1 in the desktop's hicolor layout: OUTDIR/NxN/
// velmora.png for each size asked for, and OUTDIR/scalable/velmora.svg.
// A size the icon does not come in is a whole-number enlargement of the
// largest size that divides it; the SVG draws the largest size's pels as
// squares. Run by the build.
#include <png.h>
#include <velmora/win.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_icon.h"

namespace {

// Reads the icon's sizes once, then writes a PNG for each size on the command line and an SVG from
// the largest. main must register the icons before ReadIcon asks for them. The list runs from
// smallest to largest, which both Enlarged and the choice of the last entry for the SVG rely on.
// Pels stay whole words with alpha on top until a writer splits them. A size that cannot be drawn
// or a file that cannot be written ends the run with 1, and files finished before it stay.
bool WritePng(const std::string& file, ULONG side, const std::vector<ULONG>& pels) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the block and
    // goes on to the cleanup with written still false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(side * 4);
        for (ULONG y = 0; y < side; ++y) {
            for (ULONG x = 0; x < side; ++x) {
                ULONG pel = pels[y * side + x];
                // The file wants red, green, blue, alpha, while the word has alpha on top:
                // 0x80FF0000 becomes FF 00 00 80.
                row[x * 4 + 0] = static_cast<png_byte>(pel >> 16);
                row[x * 4 + 1] = static_cast<png_byte>(pel >> 8);
                row[x * 4 + 2] = static_cast<png_byte>(pel);
                row[x * 4 + 3] = static_cast<png_byte>(pel >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when drawing failed. Its result counts
    // because buffered bytes may fail to reach the disk only now.
    return std::fclose(out) == 0 && written;
}

// A side of 0 stands for "no icon"; main tests for it after Enlarged.
struct IconPels {
    ULONG side = 0;
    std::vector<ULONG> pels;  // 0xAARRGGBB, top row first
};

// The icon's own sizes, smallest first.
std::vector<IconPels> ReadIcon() {
    ULONG sizes[8] = {};
    ULONG count = WinQueryIconSizes(0, 1, sizes, 8);
    std::vector<IconPels> icons;
    // More sizes than the array holds gives an empty list, not a partial one, and main then stops.
    if (count > 8) return icons;
    for (ULONG i = 0; i < count; ++i) {
        IconPels icon{sizes[i], std::vector<ULONG>(sizes[i] * sizes[i])};
        // One unreadable size discards those already read.
        if (!WinQueryIconPels(0, 1, icon.side, icon.pels.data(),
                              static_cast<ULONG>(icon.pels.size())))
            return {};
        icons.push_back(std::move(icon));
    }
    return icons;
}

// The icon at `side` pels, or an empty one if no size of it divides `side`.
IconPels Enlarged(const std::vector<IconPels>& icons, ULONG side) {
    // Going from the largest size down picks the smallest enlargement. If the icon had sizes 16,
    // 32 and 48, a side of 96 would use 48 doubled, and 64 would use 32 doubled.
    for (auto it = icons.rbegin(); it != icons.rend(); ++it) {
        if (side % it->side != 0) continue;
        // A side of 0 passes the test above and gives a factor of 0, but the loops below then do
        // not run, and main refuses the result for its side of 0.
        ULONG factor = side / it->side;
        IconPels large{side, std::vector<ULONG>(side * side)};
        // Integer division repeats each source pel: at factor 3, x = 0, 1 and 2 read column 0, and
        // x = 3 reads column 1.
        for (ULONG y = 0; y < side; ++y)
            for (ULONG x = 0; x < side; ++x)
                large.pels[y * side + x] = it->pels[(y / factor) * it->side + x / factor];
        return large;
    }
    return {};
}

// One rectangle per run of equal pels in a row; transparent pels are left out.
bool WriteSvg(const std::string& file, const IconPels& icon) {
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.side << "\" height=\""
        << icon.side << "\" viewBox=\"0 0 " << icon.side << ' ' << icon.side
        << "\" shape-rendering=\"crispEdges\">\n";
    for (ULONG y = 0; y < icon.side; ++y) {
        // No step in the header: x moves on by the length of the run at the end of the body.
        for (ULONG x = 0; x < icon.side;) {
            ULONG pel = icon.pels[y * icon.side + x];
            ULONG run = 1;
            while (x + run < icon.side && icon.pels[y * icon.side + x + run] == pel) ++run;
            ULONG alpha = pel >> 24;
            if (alpha != 0) {
                // Room for '#', six digits and the terminator; the mask drops alpha, so there are
                // never more digits.
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%06lx",
                              static_cast<unsigned long>(pel & 0xFFFFFFu));
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run
                    << "\" height=\"1\" fill=\"" << colour << '"';
                // Full opacity is the SVG default and is left out; an alpha of 128 is written as
                // about 0.502.
                if (alpha != 255) out << " fill-opacity=\"" << alpha / 255.0 << '"';
                out << "/>\n";
            }
            x += run;
        }
    }
    out << "</svg>\n";
    // Closed before the check so that a failed flush is seen; a file that never opened also
    // reports failure here.
    out.close();
    return !out.fail();
}

std::filesystem::path Folder(const char* root, const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(root) / name;
    // Taking an error code keeps this from throwing. A folder that could not be made shows when
    // the file in it cannot be written.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [SIZE...]\n", argv[0]);
        return 2;
    }
    WinRegisterIcons(&velmora::app::AppIcons());
    std::vector<IconPels> icons = ReadIcon();
    if (icons.empty()) {
        std::fprintf(stderr, "icon 1 not found\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        unsigned long side = std::strtoul(argv[i], &end, 10);
        // strtoul stops at the first character that is no digit, so "48x" leaves end on the x and
        // is refused.
        IconPels icon =
            *end == '\0' && side <= 1024 ? Enlarged(icons, static_cast<ULONG>(side)) : IconPels{};
        if (icon.side == 0) {
            std::fprintf(stderr, "icon 1 cannot be drawn at %s pels\n", argv[i]);
            return 1;
        }
        std::string file =
            (Folder(argv[1], std::string(argv[i]) + "x" + argv[i]) / "velmora.png").string();
        if (!WritePng(file, icon.side, icon.pels)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    std::string svg = (Folder(argv[1], "scalable") / "velmora.svg").string();
    if (!WriteSvg(svg, icons.back())) {
        std::fprintf(stderr, "cannot write %s\n", svg.c_str());
        return 1;
    }
    return 0;
}
