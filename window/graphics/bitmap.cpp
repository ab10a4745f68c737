// Bitmaps: made from a BITMAPINFOHEADER2 and bottom-up rows, drawn into a
// presentation space, and handed to the desktop clipboard.
#include <algorithm>
#include <cstring>
#include <map>

#include "graphics_state.h"

namespace velmora::win {
namespace {

// Turns caller-supplied rows into opaque 32-bit pictures and keeps them under handles, next to the
// header each was created with. Drawing and clipboard publishing look a picture up under the
// table's one mutex, then use it unlocked through a shared pointer to constant pels. Deleting a
// bitmap therefore only removes its entries, and a draw under way finishes with the pels it holds.
struct BitmapTable {
    std::mutex mutex;
    std::map<HBITMAP, std::shared_ptr<const Pixels>> bitmaps;
    std::map<HBITMAP, BITMAPINFOHEADER2> headers;
    HBITMAP next = 0x60000001u;
    std::function<void(const Pixels&)> desktopClipboard;
};

BitmapTable& Bitmaps() {
    static BitmapTable table;
    return table;
}

std::shared_ptr<const Pixels> FindBitmap(HBITMAP hbm) {
    auto& table = Bitmaps();
    std::lock_guard lock(table.mutex);
    auto found = table.bitmaps.find(hbm);
    return found == table.bitmaps.end() ? nullptr : found->second;
}

// The picture a header and its rows describe; null if the header is not
// one we can read. A row holds the width rounded up to 4 pels, as in a
// picture block; cbImage, when given, must cover all rows, so that a short
// buffer is refused rather than read past.
std::shared_ptr<Pixels> Decode(const BITMAPINFOHEADER2& header, const BYTE* rows) {
    constexpr ULONG kLargestSide = 16384;
    // A header may be shorter than the full structure: the first 16 bytes reach up to cBitCount,
    // and the later fields are read only if cbFix covers them. The limit on the sides keeps the
    // size computed below at 1 GiB or less.
    if (header.cbFix < 16 || header.cbFix > sizeof(BITMAPINFOHEADER2) || header.cPlanes != 1 ||
        header.cx == 0 || header.cy == 0 || header.cx > kLargestSide || header.cy > kLargestSide) {
        return nullptr;
    }
    ULONG bytesPerPel = header.cBitCount / 8u;
    if ((header.cBitCount != 8 && header.cBitCount != 24 && header.cBitCount != 32) ||
        (header.cbFix >= 20 && header.ulCompression != 0)) {
        return nullptr;
    }
    // A 24-bit row 5 pels wide is rounded up to 8 pels, so it takes 24 bytes, not the 16 that
    // rounding to 4 bytes would give.
    size_t rowBytes = size_t{bytesPerPel} * ((header.cx + 3u) & ~3u);
    size_t needed = rowBytes * header.cy;
    // A cbImage of 0 skips this check, and the caller's buffer must then hold all rows.
    if (header.cbFix >= 24 && header.cbImage != 0 && header.cbImage < needed) return nullptr;
    auto image = std::make_shared<Pixels>();
    image->width = static_cast<LONG>(header.cx);
    image->height = static_cast<LONG>(header.cy);
    image->argb.assign(static_cast<size_t>(header.cx) * header.cy, 0xFFFFFFFFu);
    // Without rows the bitmap stays opaque white.
    if (rows == nullptr) return image;
    for (ULONG y = 0; y < header.cy; ++y) {
        const BYTE* row = rows + rowBytes * y;
        uint32_t* out = image->argb.data() + size_t{header.cx} * y;
        for (ULONG x = 0; x < header.cx; ++x) {
            const BYTE* pel = row + size_t{bytesPerPel} * x;
            // One byte is a grey level: 0x80 becomes 0x808080. Otherwise blue comes first, so the
            // bytes 0x10, 0x20, 0x30 become 0x302010. The fourth byte of a 32-bit pel is ignored,
            // and alpha is set to 0xFF.
            uint32_t rgb = bytesPerPel == 1 ? pel[0] * 0x010101u
                                            : pel[0] | (pel[1] << 8) | (uint32_t{pel[2]} << 16);
            out[x] = 0xFF000000u | rgb;
        }
    }
    return image;
}

}  // namespace

// Gives the caller its own copy, empty for an unknown handle.
Pixels BitmapPixels(HBITMAP bitmap) {
    auto pixels = FindBitmap(bitmap);
    return pixels ? *pixels : Pixels{};
}

void SetDesktopClipboard(std::function<void(const Pixels& bitmap)> publish) {
    auto& table = Bitmaps();
    std::lock_guard lock(table.mutex);
    table.desktopClipboard = std::move(publish);
}

void PublishClipboardBitmap(HBITMAP bitmap) {
    // The function is copied out so that the lock ends before FindBitmap, which locks the same
    // non-recursive mutex, and so that the callback can itself use bitmaps.
    std::function<void(const Pixels&)> publish;
    {
        auto& table = Bitmaps();
        std::lock_guard lock(table.mutex);
        publish = table.desktopClipboard;
    }
    auto pixels = FindBitmap(bitmap);
    if (publish && pixels) publish(*pixels);
}

}  // namespace velmora::win

using namespace velmora::win;
using namespace velmora::win::graphics;

VELMORA_EXPORT HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                                       const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable) {
    if (!FindSpace(hps) || pbmpNew == nullptr) return 0;
    // pbmiInfoTable, when given, describes the rows in place of pbmpNew, but both must name the
    // same size. No colour table is applied.
    const BITMAPINFOHEADER2& layout = pbmiInfoTable ? *pbmiInfoTable : *pbmpNew;
    if (layout.cx != pbmpNew->cx || layout.cy != pbmpNew->cy) return 0;
    // pbInitData counts only with CBM_INIT and is otherwise ignored.
    auto image = Decode(layout, (flOptions & CBM_INIT) ? pbInitData : nullptr);
    if (!image) return 0;
    auto& table = Bitmaps();
    std::lock_guard lock(table.mutex);
    HBITMAP handle = table.next++;
    table.bitmaps[handle] = std::move(image);
    BITMAPINFOHEADER2 header{};
    // Copies no more than cbFix bytes, so the fields a short header lacks stay 0. This is
    // pbmpNew's header, even when the rows were read by the other one.
    std::memcpy(&header, pbmpNew, std::min<size_t>(pbmpNew->cbFix, sizeof header));
    table.headers[handle] = header;
    return handle;
}

VELMORA_EXPORT BOOL GpiDeleteBitmap(HBITMAP hbm) {
    auto& table = Bitmaps();
    std::lock_guard lock(table.mutex);
    table.headers.erase(hbm);
    return table.bitmaps.erase(hbm) ? TRUE : FALSE;
}

// Writes the full BITMAPINFOHEADER2, so the caller must provide room for all of it.
VELMORA_EXPORT BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
    auto& table = Bitmaps();
    std::lock_guard lock(table.mutex);
    auto found = table.headers.find(hbm);
    if (found == table.headers.end() || pbmpData == nullptr) return FALSE;
    *pbmpData = found->second;
    return TRUE;
}

VELMORA_EXPORT BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* pwrcSrc,
                                  const POINTL* pptlDst, LONG /*clrFore*/, LONG /*clrBack*/,
                                  ULONG fl) {
    auto bitmap = FindBitmap(hbm);
    if (!bitmap || pptlDst == nullptr) return FALSE;
    // Without a source rectangle the whole bitmap is drawn.
    RECTL from = pwrcSrc ? *pwrcSrc : RECTL{0, 0, bitmap->width, bitmap->height};
    return Draw(hpsDst,
                [&](PresentationSpace&, const Surface& surface) {
                    // With DBM_STRETCH, pptlDst must point to two corner points, lower left then
                    // upper right; without it, one point is read.
                    if (fl & DBM_STRETCH) {
                        // With DBM_STRETCH the destination is a rectangle.
                        StretchImage(surface, *bitmap, from,
                                     *reinterpret_cast<const RECTL*>(pptlDst));
                    } else {
                        CopyImage(surface, *bitmap, from, *pptlDst);
                    }
                })
               ? TRUE
               : FALSE;
}
