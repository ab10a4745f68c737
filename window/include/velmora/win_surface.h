// What the window system has drawn, for the presenter and for tests: the
// backing image of every client window, and the hooks by which the
// presenter hears of it and of the clipboard.
#pragma once

#include <velmora/win.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace velmora::win {

// 32-bit pels 0xAARRGGBB, the bottom row first (origin bottom left).
struct Pixels {
    LONG width = 0;
    LONG height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(LONG x, LONG y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// A copy of the window's backing image; empty if it has none yet. The
// generation grows with every change, so a presenter copies only news.
Pixels BackingImage(HWND window);
uint64_t BackingGeneration(HWND window);

// What a client window shows, as pels in memory: its backing image, or a
// picture buffer that a blit showed over the whole window at its own size
// (then in the buffer's own format and row order).
struct ShownPels {
    enum class Format { kArgb32, kBgr24, kGrey8 };  // 0xAARRGGBB; B, G, R bytes; grey bytes
    const uint8_t* bytes = nullptr;                 // the first row in memory
    LONG width = 0;
    LONG height = 0;
    LONG lineBytes = 0;
    Format format = Format::kArgb32;
    bool bottomRowFirst = true;
};

// The shown pels read in place, under the lock its painters take, so a
// presenter shows them without a copy of its own; `read` must be brief.
// Not called when the window shows nothing yet.
void ReadShownPels(HWND window, const std::function<void(const ShownPels&)>& read);

// True for a window of a class the program registered: a client window,
// which shows its backing image.
bool IsClientWindow(HWND window);

// A window's children, topmost first, read in one step (walking them with
// QW_NEXT while other threads change the tree could miss some).
std::vector<HWND> ChildWindows(HWND parent);

// The font WinDrawText draws with in the shown language: its file (empty
// when none was found) and size in pels, and the Japanese font it falls
// back on for characters it lacks (the same for Japanese), whose line the
// window layer's sizes are made for. The presenter's widgets use the same
// fonts.
struct TextFont {
    std::string file;
    LONG pelSize = 0;
    std::string japaneseFile;
    LONG japanesePelSize = 0;
};
TextFont DrawingFont();

// The dialog font's average character width and height in pels, which
// dialog units follow from now on (6 x 12 until a presenter measures its
// font, before the first dialog loads); false for sizes below 1.
bool SetDialogFont(LONG averageCharWidth, LONG height);

// The presenter hears of changes: `changed` runs (on any thread, briefly:
// it should only wake the presenter's reader) whenever something shown may
// have changed. The thread that calls ReadWithoutNotice is the reader: what
// it reads or does through the driver is not reported back to it.
void SetChangeListener(std::function<void()> changed);
void ReadWithoutNotice();

// The desktop clipboard: called on the closing thread when a bitmap has
// been put on the clipboard (CF_BITMAP).
void SetDesktopClipboard(std::function<void(const Pixels& bitmap)> publish);

// The pels of a bitmap handle (empty for an unknown one).
Pixels BitmapPixels(HBITMAP bitmap);

}  // namespace velmora::win

#pragma GCC visibility pop
