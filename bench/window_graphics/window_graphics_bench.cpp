// What a picture window costs: a full picture blitted by direct video into
// its client, reduced and enlarged, and one line of text drawn.
#include <benchmark/benchmark.h>
#include <velmora/dive.h>
#include <velmora/win.h>

#include <vector>

namespace {

// Times two kinds of output to a window: DIVE blits of a 640 x 480 buffer at three target widths,
// and WinDrawText of one line. Each benchmark first builds a Canvas, which sets up the anchor
// block, message queue and frame in that order and releases them in reverse. Setup stays outside
// the timed loops, so they cover only the blit or the draw.
MRESULT QuietProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A frame whose client is `width` x `height` at the desktop's origin.
struct Canvas {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND frame = 0, client = 0;

    Canvas(LONG width, LONG height) {
        WinRegisterClass(hab, "BENCH_CANVAS", QuietProc, 0, 4);
        // No frame controls are requested, so the client can fill the frame and the size set below
        // serves for both.
        ULONG flags = 0;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "BENCH_CANVAS", "", WS_VISIBLE, 0, 0,
                                   &client);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, width, height, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }
    ~Canvas() {
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
};

void BlitPicture(benchmark::State& state) {
    const ULONG kWidth = 640, kHeight = 480;
    auto target = static_cast<LONG>(state.range(0));
    // Keeps the picture's 4:3 shape: 320 gives 240 lines, 640 gives 480 and 1280 gives 960.
    Canvas canvas(target, target * 3 / 4);
    HDIVE dive = 0;
    DiveOpen(&dive, FALSE, nullptr);
    ULONG buffer = 0;
    DiveAllocImageBuffer(dive, &buffer, FOURCC_BGR3, kWidth, kHeight, 0, nullptr);
    PBYTE memory = nullptr;
    ULONG lineBytes = 0, lines = 0;
    DiveBeginImageBufferAccess(dive, buffer, &memory, &lineBytes, &lines);
    // Runs over the reported line size times the line count, not width times 3, so any padding is
    // filled too. The cast wraps modulo 256.
    for (ULONG i = 0; i < lineBytes * lines; ++i) memory[i] = static_cast<BYTE>(i * 7);
    DiveEndImageBufferAccess(dive, buffer);
    RECTL visible{0, 0, target, target * 3 / 4};
    SETUP_BLITTER setup{};
    setup.ulStructLen = sizeof setup;
    setup.fInvert = TRUE;
    setup.fccSrcColorFormat = FOURCC_BGR3;
    setup.ulSrcWidth = kWidth;
    setup.ulSrcHeight = kHeight;
    setup.ulDstWidth = static_cast<ULONG>(visible.xRight);
    setup.ulDstHeight = static_cast<ULONG>(visible.yTop);
    setup.ulNumDstRects = 1;
    setup.pVisDstRects = &visible;
    DiveSetupBlitter(dive, &setup);
    for (auto _ : state) {
        if (DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN) != DIVE_SUCCESS) {
            state.SkipWithError("the blit failed");
            break;
        }
    }
    // Counts source pixels, 307200 per blit whatever the target size, so rates compare across the
    // three widths.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    DiveClose(dive);
}
BENCHMARK(BlitPicture)->Arg(320)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void DrawTextLine(benchmark::State& state) {
    Canvas canvas(300, 100);
    HPS hps = WinGetPS(canvas.client);
    RECTL area{0, 0, 300, 100};
    for (auto _ : state) {
        WinDrawText(hps, -1, "3枚目のイメージを展開中です", &area, CLR_PALEGRAY, CLR_DARKBLUE,
                    DT_CENTER | DT_VCENTER);
    }
    WinReleasePS(hps);
}
BENCHMARK(DrawTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
