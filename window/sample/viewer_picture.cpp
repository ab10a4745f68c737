/*
 * Builds a gradient picture in a DIVE buffer and draws the viewer's client both while loading and
 * afterwards. A non-zero buffer handle marks the picture as present. MakeViewerPicture sets it,
 * FreeViewerPicture clears it, and BlitViewerPicture does nothing without it.
 */
#include "viewer_picture.h"

#include <cstring>
#include <string>
#include <vector>

#include "sample_ids.h"

namespace velmora::sample {

bool MakeViewerPicture(ViewerPicture& picture) {
    constexpr ULONG kWidth = 160, kHeight = 120;
    // A gradient with a dark frame, so that scaling and orientation show.
    std::vector<BYTE> rows(3 * kWidth * kHeight);
    // At x 80, y 60 the pixel has blue 128, green 127 and red 127. Multiplying before dividing
    // keeps the steps fine in integer arithmetic.
    for (ULONG y = 0; y < kHeight; ++y) {
        for (ULONG x = 0; x < kWidth; ++x) {
            BYTE* pel = &rows[3 * (y * kWidth + x)];
            bool edge = x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4;
            pel[0] = edge ? 0x40 : static_cast<BYTE>(255 - x * 255 / kWidth);  // blue
            pel[1] = edge ? 0x40 : static_cast<BYTE>(y * 255 / kHeight);       // green, up
            pel[2] = edge ? 0x40 : static_cast<BYTE>(x * 255 / kWidth);        // red, right
        }
    }
    if (DiveOpen(&picture.dive, FALSE, nullptr) != DIVE_SUCCESS) return false;
    if (DiveAllocImageBuffer(picture.dive, &picture.buffer, FOURCC_BGR3, kWidth, kHeight, 0,
                             nullptr) != DIVE_SUCCESS) {
        FreeViewerPicture(picture);
        return false;
    }
    PBYTE memory = nullptr;
    ULONG lineBytes = 0, lines = 0;
    if (DiveBeginImageBufferAccess(picture.dive, picture.buffer, &memory, &lineBytes, &lines) !=
        DIVE_SUCCESS) {
        FreeViewerPicture(picture);
        return false;
    }
    // Copies 120 rows of 480 bytes, 57600 in one block, so the buffer's lines must follow one
    // another without padding.
    std::memcpy(memory, rows.data(), rows.size());
    DiveEndImageBufferAccess(picture.dive, picture.buffer);
    picture.width = kWidth;
    picture.height = kHeight;
    return true;
}

// The buffer is freed while its DIVE instance is still open. Resetting the struct turns a second
// call into a no-op.
void FreeViewerPicture(ViewerPicture& picture) {
    if (picture.buffer != 0) DiveFreeImageBuffer(picture.dive, picture.buffer);
    if (picture.dive != 0) DiveClose(picture.dive);
    picture = ViewerPicture{};
}

void PaintViewerProgress(HWND client, USHORT progress, USHORT picture) {
    RECTL rect;
    HPS hps = WinBeginPaint(client, 0, nullptr);
    WinQueryWindowRect(client, &rect);
    if (progress != 0) {
        RECTL bar = rect;
        // At 25 % a client 280 wide gets a bar of 70, an eighth of the client high. Nothing else
        // is filled, so what was painted before stays around the bar.
        bar.xRight = progress * rect.xRight / 100;
        bar.yTop = rect.yTop / 8;
        WinFillRect(hps, &bar, CLR_YELLOW);
    } else {
        WinFillRect(hps, &rect, CLR_DARKBLUE);
        char format[64] = "";
        WinLoadString(WinQueryAnchorBlock(client), 0, kLoading, sizeof format, format);
        std::string text = format;  // the string's "%d" is the picture number
        if (auto at = text.find("%d"); at != std::string::npos) {
            text.replace(at, 2, std::to_string(picture));
        }
        WinDrawText(hps, -1, text.c_str(), &rect, CLR_PALEGRAY, CLR_DARKBLUE,
                    DT_CENTER | DT_VCENTER);
    }
    WinEndPaint(hps);
}

void BlitViewerPicture(HWND client, const ViewerPicture& picture) {
    if (picture.buffer == 0) return;
    DiveBlitToClient(picture.dive, picture.buffer, client, FOURCC_BGR3, picture.width,
                     picture.height, 0);
}

}  // namespace velmora::sample
