// Bitmaps from the 64-byte info header of a picture block, drawn into a
// client, refused when the header does not describe readable rows, and
// handed to the desktop clipboard.
#include <velmora/win.h>

#include <cstring>
#include <vector>

#include "canvas_fixture.h"

namespace velmora::win::testing {
namespace {

// Builds small bitmaps whose every pel is known and checks them after drawing, through
// BitmapPixels, or on the clipboard. Header describes rows padded to a multiple of 4 pels, and
// Rows24 supplies matching bytes for the 5 x 2 picture. The tests that draw set a painter first
// and then show the client, which triggers the painting. Others follow a bitmap's life past its
// space, or spoil one header field at a time and expect a handle of 0.
BITMAPINFOHEADER2 Header(ULONG width, ULONG height, USHORT bitCount) {
    BITMAPINFOHEADER2 header{};
    header.cbFix = 64;
    header.cx = width;
    header.cy = height;
    header.cPlanes = 1;
    header.cBitCount = bitCount;
    header.cbImage = bitCount / 8 * ((width + 3) & ~3u) * height;
    header.cSize1 = header.cSize2 = 1;
    return header;
}

static_assert(sizeof(BITMAPINFOHEADER2) == 64);

// A 5 x 2 picture of 24 bits: each row holds 8 pels (the width rounded up
// to 4); bottom row red, top row blue, the last pel of each row green.
std::vector<BYTE> Rows24() {
    // The padding pels keep 0xEE, so a reader that mistakes the row length shows a grey that
    // appears nowhere in the picture.
    std::vector<BYTE> rows(3 * 8 * 2, 0xEE);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            BYTE* pel = &rows[3 * (8 * y + x)];
            bool green = x == 4;
            pel[0] = !green && y == 1 ? 0xFF : 0;  // blue
            pel[1] = green ? 0xFF : 0;
            pel[2] = !green && y == 0 ? 0xFF : 0;  // red
        }
    }
    return rows;
}

TEST_F(CanvasTest, BitmapRowsAreBottomUpAndPaddedToFourPels) {
    HPS hps = WinGetPS(client);
    BITMAPINFOHEADER2 header = Header(5, 2, 24);
    auto rows = Rows24();
    HBITMAP bitmap = GpiCreateBitmap(hps, &header, CBM_INIT, rows.data(), &header);
    ASSERT_NE(bitmap, 0u);
    Painter() = [&](HWND, HPS paint, const RECTL& update) {
        // White under the picture makes pels it leaves alone distinguishable from pels it draws.
        WinFillRect(paint, &update, CLR_WHITE);
        POINTL at{10, 20};
        WinDrawBitmap(paint, bitmap, nullptr, &at, 0, 0, DBM_NORMAL);
    };
    ShowClient(0, 0, 40, 40);
    EXPECT_EQ(Pel(10, 20), 0xFF0000u) << "the first row is the bottom one";
    // Column 3 of the second row. With rows packed at 5 pels instead of 8, this would read the
    // wrong bytes.
    EXPECT_EQ(Pel(13, 21), 0x0000FFu);
    EXPECT_EQ(Pel(14, 20), 0x00FF00u);
    EXPECT_EQ(Pel(14, 21), 0x00FF00u) << "the second row starts after 8 pels";
    EXPECT_EQ(Pel(15, 20), 0xFFFFFFu) << "the padding is not drawn";
    EXPECT_EQ(Pel(10, 22), 0xFFFFFFu);
    EXPECT_TRUE(GpiDeleteBitmap(bitmap));
    // The handle is gone after the first call, so the second must fail.
    EXPECT_FALSE(GpiDeleteBitmap(bitmap));
    WinReleasePS(hps);
}

TEST_F(CanvasTest, BitmapsMadeOnAWindowsOwnSpaceOutliveIt) {
    HDC hdc = WinOpenWindowDC(client);
    ASSERT_NE(hdc, 0u);
    EXPECT_EQ(WinOpenWindowDC(client), hdc) << "one context per window";
    SIZEL page{400, 300};
    HPS hps = GpiCreatePS(hab, hdc, &page, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(hps, 0u);
    BITMAPINFOHEADER2 header = Header(5, 2, 24);
    auto rows = Rows24();
    HBITMAP bitmap = GpiCreateBitmap(hps, &header, CBM_INIT, rows.data(), &header);
    EXPECT_NE(bitmap, 0u);
    // Detaches the space from the window before it is destroyed; the bitmap must depend on neither
    // the space nor the context.
    EXPECT_TRUE(GpiAssociate(hps, 0));
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
    // Read only after the space and the context are gone. The top byte is masked off, as the test
    // is about colour.
    EXPECT_EQ(BitmapPixels(bitmap).At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(GpiDeleteBitmap(bitmap));
}

TEST_F(CanvasTest, EightBitBitmapsAreGrey) {
    HPS hps = WinGetPS(client);
    BITMAPINFOHEADER2 header = Header(2, 1, 8);
    // One row of two pels padded to four bytes; 0x11 and 0x22 are the padding.
    BYTE rows[4] = {0x00, 0x80, 0x11, 0x22};
    HBITMAP bitmap = GpiCreateBitmap(hps, &header, CBM_INIT, rows, &header);
    Pixels pixels = BitmapPixels(bitmap);
    ASSERT_EQ(pixels.width, 2);
    EXPECT_EQ(pixels.At(1, 0) & 0xFFFFFF, 0x808080u);
    GpiDeleteBitmap(bitmap);
    WinReleasePS(hps);
}

TEST_F(CanvasTest, BitmapHeadersThatDoNotDescribeTheRowsAreRefused) {
    HPS hps = WinGetPS(client);
    // Far more than the 3 * 8 * 4 = 96 bytes that a 6 x 4 picture needs, so a refusal comes from
    // the header and not from a short buffer.
    std::vector<BYTE> rows(4096);
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER2&);
    } cases[] = {
        {"bit count 16", [](BITMAPINFOHEADER2& h) { h.cBitCount = 16; }},
        {"two planes", [](BITMAPINFOHEADER2& h) { h.cPlanes = 2; }},
        {"compressed", [](BITMAPINFOHEADER2& h) { h.ulCompression = 1; }},
        {"image size short of the rows", [](BITMAPINFOHEADER2& h) { h.cbImage -= 1; }},
        {"no width", [](BITMAPINFOHEADER2& h) { h.cx = 0; }},
        {"huge", [](BITMAPINFOHEADER2& h) { h.cx = 0x7FFFFFFF; }},
        {"header size 65", [](BITMAPINFOHEADER2& h) { h.cbFix = 65; }},
    };
    for (const Case& c : cases) {
        // Made anew for each case so that exactly one field is wrong. The image size is computed
        // before spoiling, so the cases that change the width keep the 96 bytes of the good
        // header.
        BITMAPINFOHEADER2 header = Header(6, 4, 24);
        c.spoil(header);
        EXPECT_EQ(GpiCreateBitmap(hps, &header, CBM_INIT, rows.data(), &header), 0u) << c.what;
    }
    BITMAPINFOHEADER2 good = Header(6, 4, 24);
    // An unspoiled header, which leaves the missing space as the reason for the refusal.
    EXPECT_EQ(GpiCreateBitmap(0, &good, CBM_INIT, rows.data(), &good), 0u) << "no space";
    WinReleasePS(hps);
}

TEST_F(CanvasTest, ACopiedBitmapReachesTheDesktopClipboardAndIsOwnedByIt) {
    Pixels published;
    SetDesktopClipboard([&](const Pixels& bitmap) { published = bitmap; });
    HPS hps = WinGetPS(client);
    BITMAPINFOHEADER2 header = Header(5, 2, 24);
    auto rows = Rows24();
    HBITMAP bitmap = GpiCreateBitmap(hps, &header, CBM_INIT, rows.data(), &header);
    WinReleasePS(hps);
    ASSERT_TRUE(WinOpenClipbrd(hab));
    WinEmptyClipbrd(hab);
    // From here the clipboard owns the bitmap, so this test does not delete it.
    WinSetClipbrdData(hab, bitmap, CF_BITMAP, CFI_HANDLE);
    WinCloseClipbrd(hab);
    ASSERT_EQ(published.width, 5);
    EXPECT_EQ(published.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    ASSERT_TRUE(WinOpenClipbrd(hab));
    WinEmptyClipbrd(hab);
    WinCloseClipbrd(hab);
    // A deleted handle reads back as an image of width 0.
    EXPECT_EQ(BitmapPixels(bitmap).width, 0) << "emptying deleted the clipboard's bitmap";
    // The callback refers to the local `published`, so it must not remain set after the test
    // returns.
    SetDesktopClipboard(nullptr);
}

}  // namespace
}  // namespace velmora::win::testing
