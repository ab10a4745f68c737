// Writes velmora's icon 1 as PNG files, one per size it comes in:
// OUTDIR/NxN/velmora.png, the desktop's hicolor layout. Run by the build.
#include <png.h>
#include <velmora/win.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app_icon.h"

namespace {

// Succeeds only if libpng finished and the file closed without error. A failure can leave a
// partial file behind.
bool WritePng(const std::string& file, ULONG side, const std::vector<ULONG>& pels) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // With no error handlers given, libpng reports an error by jumping back here with a nonzero
    // value. The block is then skipped, written stays false and the cleanup below still runs.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(side * 4);
        for (ULONG y = 0; y < side; ++y) {
            for (ULONG x = 0; x < side; ++x) {
                ULONG pel = pels[y * side + x];
                // A pel holds alpha in its top byte, then red, green and blue, while PNG wants red
                // first and alpha last: 0x80112233 becomes 11 22 33 80.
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
    // fclose comes first in the expression so that the file is closed even after a failure; its
    // result counts because buffered bytes may only be written now.
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    // Has to come before the queries below, which look the icon up by its number.
    WinRegisterIcons(&velmora::app::AppIcons());
    ULONG sizes[8] = {};
    ULONG count = WinQueryIconSizes(0, 1, sizes, 8);
    // More than eight sizes would make the loop read past the array.
    if (count == 0 || count > 8) {
        std::fprintf(stderr, "icon 1 not found\n");
        return 1;
    }
    for (ULONG i = 0; i < count; ++i) {
        std::vector<ULONG> pels(sizes[i] * sizes[i]);
        std::string side = std::to_string(sizes[i]);
        std::filesystem::path folder = std::filesystem::path(argv[1]) / (side + "x" + side);
        std::error_code error;
        // A failure is not reported here but shows up when WritePng cannot open its file.
        std::filesystem::create_directories(folder, error);
        std::string file = (folder / "velmora.png").string();
        if (!WinQueryIconPels(0, 1, sizes[i], pels.data(), static_cast<ULONG>(pels.size())) ||
            !WritePng(file, sizes[i], pels)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
