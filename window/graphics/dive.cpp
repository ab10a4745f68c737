// Direct video: instances, image buffers, the blitter set-up, and blits
// into the backing image of the calling thread's client window at the
// set-up's screen position (or, over a whole window at its own size, the
// buffer shown there in place).
#include <velmora/dive.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

#include "dive_scale.h"
#include "graphics_state.h"
#include "layer/change_notice.h"
#include "layer/thread_state.h"
#include "layer/window_record.h"

using namespace velmora::win;
using namespace velmora::win::graphics;

namespace {

static_assert(sizeof(DIVE_CAPS) == (sizeof(void*) == 8 ? 64 : DIVE_CAPS_SIZE32));
static_assert(sizeof(SETUP_BLITTER) == (sizeof(void*) == 8 ? 72 : SETUP_BLITTER_SIZE32));

constexpr FOURCC kInputFormats[] = {FOURCC_BGR3, FOURCC_BGR4, FOURCC_GREY};
constexpr FOURCC kScreenFormat = FOURCC_BGR4;

struct ImageBuffer {
    DiveImage image;
    std::unique_ptr<BYTE[]> owned;  // null when the caller gave the memory
    bool accessed = false;
};

struct Blitter {
    SETUP_BLITTER setup{};
    std::vector<RECTL> visible;  // desktop coordinates
};

// One instance serves every picture window of a program, each on its own
// thread: each thread keeps its own set-up, since set-up and blit are the
// calls of one window on its thread.
struct Instance {
    std::map<ULONG, ImageBuffer> buffers;
    ULONG nextBuffer = 1;
    std::map<std::thread::id, Blitter> blitters;
};

struct DiveTable {
    std::mutex mutex;
    std::map<HDIVE, Instance> instances;
    HDIVE next = 1;
};

DiveTable& Dives() {
    static DiveTable table;
    return table;
}

// Lookups with the table locked: null when the instance (or its buffer) is
// not there, with the error to answer in *error.
Instance* FindInstance(DiveTable& table, HDIVE dive) {
    auto instance = table.instances.find(dive);
    return instance == table.instances.end() ? nullptr : &instance->second;
}

ImageBuffer* FindBuffer(DiveTable& table, HDIVE dive, ULONG number, ULONG* error) {
    Instance* instance = FindInstance(table, dive);
    if (instance == nullptr) {
        *error = DIVE_ERR_INVALID_INSTANCE;
        return nullptr;
    }
    auto buffer = instance->buffers.find(number);
    if (buffer == instance->buffers.end()) {
        *error = DIVE_ERR_INVALID_BUFFER_NUMBER;
        return nullptr;
    }
    return &buffer->second;
}

// The calling thread's visible client window whose origin is at the
// screen position; 0 if there is none.
HWND WindowAt(LONG screenX, LONG screenY) {
    for (HWND hwnd : WindowsOfThread(CurrentThread().get())) {
        if (!IsClientWindow(hwnd) || !WinIsWindowVisible(hwnd)) continue;
        POINTL origin{0, 0};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1);
        if (origin.x == screenX && origin.y == screenY) return hwnd;
    }
    return 0;
}

// Some of the window whose origin is at the set-up's screen position is
// visible (the rectangles are in desktop coordinates).
bool ShowsSome(const Blitter& blitter, LONG width, LONG height) {
    const SETUP_BLITTER& setup = blitter.setup;
    RECTL whole{setup.lScreenPosX, setup.lScreenPosY, setup.lScreenPosX + width,
                setup.lScreenPosY + height};
    return std::any_of(blitter.visible.begin(), blitter.visible.end(), [&](const RECTL& visible) {
        return !IsEmpty(Intersection(visible, whole));
    });
}

// A blit (with some of the window visible) of the buffer's part over the
// whole window at its own size, in a format the presenter draws as it
// stands, is shown in place; false when the blit has to copy its pels. In place it fills the whole
// window, also where other windows cover it now: that part is not on the screen, and shows the
// picture once uncovered, as it would after the next blit.
bool ShowInPlace(Backing& backing, const Blitter& blitter, HDIVE dive, ULONG number,
                 const DiveImage& buffer) {
    const SETUP_BLITTER& setup = blitter.setup;
    if (buffer.format != FOURCC_BGR3 && buffer.format != FOURCC_GREY) return false;
    bool ownSize = setup.ulSrcWidth == setup.ulDstWidth && setup.ulSrcHeight == setup.ulDstHeight;
    bool insideBuffer = setup.ulSrcPosX < buffer.width && setup.ulSrcPosY < buffer.height &&
                        setup.ulSrcWidth <= buffer.width - setup.ulSrcPosX &&
                        setup.ulSrcHeight <= buffer.height - setup.ulSrcPosY;
    if (!ownSize || !insideBuffer || setup.lDstPosX != 0 || setup.lDstPosY != 0) return false;
    std::lock_guard lock(backing.mutex);
    LONG width = backing.image.width, height = backing.image.height;
    if (width <= 0 || height <= 0 || setup.ulDstWidth != static_cast<ULONG>(width) ||
        setup.ulDstHeight != static_cast<ULONG>(height)) {
        return false;
    }
    DiveImage part = buffer;
    part.bytes += size_t{buffer.lineBytes} * setup.ulSrcPosY +
                  size_t{BytesPerPel(buffer.format)} * setup.ulSrcPosX;
    part.width = setup.ulSrcWidth;
    part.height = setup.ulSrcHeight;
    backing.picture = ShownPicture{dive, number, part, setup.fInvert != 0};
    std::vector<uint32_t>().swap(backing.image.argb);
    ++backing.generation;
    NoteChange();
    return true;
}

}  // namespace

VELMORA_EXPORT ULONG DiveQueryCaps(PDIVE_CAPS pDiveCaps, ULONG ulPlaneBufNum) {
    if (pDiveCaps == nullptr || pDiveCaps->ulStructLen < DIVE_CAPS_SIZE32) {
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    if (ulPlaneBufNum != DIVE_BUFFER_SCREEN) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    constexpr ULONG kFormats = std::size(kInputFormats) + 1;
    pDiveCaps->ulPlaneCount = 1;
    pDiveCaps->fScreenDirect = FALSE;
    pDiveCaps->fBankSwitched = FALSE;
    pDiveCaps->ulDepth = 32;
    pDiveCaps->ulHorizontalResolution =
        static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    pDiveCaps->ulVerticalResolution =
        static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    pDiveCaps->ulScanLineBytes = pDiveCaps->ulHorizontalResolution * 4;
    pDiveCaps->fccColorEncoding = kScreenFormat;
    pDiveCaps->ulApertureSize = 0;
    pDiveCaps->ulInputFormats = std::size(kInputFormats);
    pDiveCaps->ulOutputFormats = 1;
    if (pDiveCaps->pFormatData == nullptr ||
        pDiveCaps->ulFormatLength < kFormats * sizeof(FOURCC)) {
        pDiveCaps->ulFormatLength = kFormats * sizeof(FOURCC);
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    auto* formats = static_cast<FOURCC*>(pDiveCaps->pFormatData);
    std::copy(std::begin(kInputFormats), std::end(kInputFormats), formats);
    formats[std::size(kInputFormats)] = kScreenFormat;
    pDiveCaps->ulFormatLength = kFormats * sizeof(FOURCC);
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveOpen(PHDIVE phDiveInst, BOOL /*fNonScreenInstance*/, PVOID ppFrameBuffer) {
    if (phDiveInst == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    // There is no frame buffer to reach directly.
    if (ppFrameBuffer) *static_cast<PVOID*>(ppFrameBuffer) = nullptr;
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    *phDiveInst = table.next++;
    table.instances[*phDiveInst];
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveClose(HDIVE hDiveInst) {
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    if (table.instances.erase(hDiveInst) == 0) return DIVE_ERR_INVALID_INSTANCE;
    StopShowingInPlace(hDiveInst, 0);
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveAllocImageBuffer(HDIVE hDiveInst, PULONG pulBufferNumber,
                                          FOURCC fccColorSpace, ULONG ulWidth, ULONG ulHeight,
                                          ULONG ulLineSizeBytes, PBYTE pbImageBuffer) {
    constexpr ULONG kLargestSide = 16384;
    ULONG bytesPerPel = BytesPerPel(fccColorSpace);
    if (bytesPerPel == 0) return DIVE_ERR_SOURCE_FORMAT;
    if (pulBufferNumber == nullptr || ulWidth == 0 || ulHeight == 0 || ulWidth > kLargestSide ||
        ulHeight > kLargestSide) {
        return DIVE_ERR_ALLOCATION_ERROR;
    }
    ULONG lineBytes = ulLineSizeBytes != 0 ? ulLineSizeBytes : bytesPerPel * ((ulWidth + 3) & ~3u);
    if (lineBytes < bytesPerPel * ulWidth) return DIVE_ERR_INVALID_LINESIZE;
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    Instance* instance = FindInstance(table, hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    ImageBuffer buffer;
    if (pbImageBuffer == nullptr) {
        buffer.owned.reset(new (std::nothrow) BYTE[size_t{lineBytes} * ulHeight]());
        if (!buffer.owned) return DIVE_ERR_ALLOCATION_ERROR;
    }
    buffer.image = {pbImageBuffer ? pbImageBuffer : buffer.owned.get(), fccColorSpace, ulWidth,
                    ulHeight, lineBytes};
    *pulBufferNumber = instance->nextBuffer++;
    instance->buffers[*pulBufferNumber] = std::move(buffer);
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveFreeImageBuffer(HDIVE hDiveInst, ULONG ulBufferNumber) {
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    Instance* instance = FindInstance(table, hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    if (instance->buffers.count(ulBufferNumber) == 0) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    StopShowingInPlace(hDiveInst, ulBufferNumber);
    instance->buffers.erase(ulBufferNumber);
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveBeginImageBufferAccess(HDIVE hDiveInst, ULONG ulBufferNumber,
                                                PBYTE* ppbImageBuffer,
                                                PULONG pulBufferScanLineBytes,
                                                PULONG pulBufferScanLines) {
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    ULONG error = DIVE_SUCCESS;
    ImageBuffer* buffer = FindBuffer(table, hDiveInst, ulBufferNumber, &error);
    if (buffer == nullptr) return error;
    if (buffer->accessed) return DIVE_ERR_BUFFER_ALREADY_ACCESSED;
    StopShowingInPlace(hDiveInst, ulBufferNumber);  // what is written shows at the next blit
    buffer->accessed = true;
    const DiveImage& image = buffer->image;
    if (ppbImageBuffer) *ppbImageBuffer = const_cast<PBYTE>(image.bytes);
    if (pulBufferScanLineBytes) *pulBufferScanLineBytes = image.lineBytes;
    if (pulBufferScanLines) *pulBufferScanLines = image.height;
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveEndImageBufferAccess(HDIVE hDiveInst, ULONG ulBufferNumber) {
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    ULONG error = DIVE_SUCCESS;
    ImageBuffer* buffer = FindBuffer(table, hDiveInst, ulBufferNumber, &error);
    if (buffer == nullptr) return error;
    if (!buffer->accessed) return DIVE_ERR_BUFFER_NOT_ACCESSED;
    buffer->accessed = false;
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveSetupBlitter(HDIVE hDiveInst, PSETUP_BLITTER pSetupBlitter) {
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    Instance* instance = FindInstance(table, hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    auto self = std::this_thread::get_id();
    if (pSetupBlitter == nullptr) {
        instance->blitters.erase(self);
        return DIVE_SUCCESS;
    }
    const SETUP_BLITTER& setup = *pSetupBlitter;
    if (setup.ulStructLen < SETUP_BLITTER_SIZE32) return DIVE_ERR_INSUFFICIENT_LENGTH;
    if (BytesPerPel(setup.fccSrcColorFormat) == 0) return DIVE_ERR_SOURCE_FORMAT;
    if (setup.fccDstColorFormat != FOURCC_SCRN && setup.fccDstColorFormat != kScreenFormat) {
        return DIVE_ERR_DESTINATION_FORMAT;
    }
    if (setup.ulNumDstRects > 0 && setup.pVisDstRects == nullptr) {
        return DIVE_ERR_INVALID_DESTINATION_RECTL;
    }
    Blitter blitter{setup, {setup.pVisDstRects, setup.pVisDstRects + setup.ulNumDstRects}};
    blitter.setup.pVisDstRects = nullptr;  // the rectangles are kept as a copy
    instance->blitters.insert_or_assign(self, std::move(blitter));
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveBlitImage(HDIVE hDiveInst, ULONG ulSrcBufNumber, ULONG ulDstBufNumber) {
    if (ulDstBufNumber != DIVE_BUFFER_SCREEN) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    Blitter blitter;
    {
        auto& table = Dives();
        std::lock_guard lock(table.mutex);
        Instance* instance = FindInstance(table, hDiveInst);
        if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
        auto own = instance->blitters.find(std::this_thread::get_id());
        if (own == instance->blitters.end()) return DIVE_ERR_BLITTER_NOT_SETUP;
        blitter = own->second;
    }
    const SETUP_BLITTER& setup = blitter.setup;
    HWND target = WindowAt(setup.lScreenPosX, setup.lScreenPosY);
    if (target == 0) return DIVE_ERR_INVALID_DESTINATION_RECTL;
    auto backing = BackingOf(target);
    if (!backing) return DIVE_ERR_INVALID_DESTINATION_RECTL;
    Pixels source;
    {
        // Held until the picture is in place, so that the buffer cannot go
        // meanwhile: freeing it first makes its windows take their own pels.
        auto& table = Dives();
        std::lock_guard lock(table.mutex);
        ULONG error = DIVE_SUCCESS;
        ImageBuffer* buffer = FindBuffer(table, hDiveInst, ulSrcBufNumber, &error);
        if (buffer == nullptr) return error;
        if (setup.fccSrcColorFormat != buffer->image.format) return DIVE_ERR_SOURCE_FORMAT;
        {
            // Nothing visible: nothing to write, and a picture shown stays in place.
            std::lock_guard sized(backing->mutex);
            if (!ShowsSome(blitter, backing->image.width, backing->image.height))
                return DIVE_SUCCESS;
        }
        if (ShowInPlace(*backing, blitter, hDiveInst, ulSrcBufNumber, buffer->image)) {
            return DIVE_SUCCESS;
        }
        source = ReadDiveImage(buffer->image, setup.ulSrcPosX, setup.ulSrcPosY, setup.ulSrcWidth,
                               setup.ulSrcHeight, setup.fInvert != 0);
    }
    LONG width = static_cast<LONG>(std::min<ULONG>(setup.ulDstWidth, 16384));
    LONG height = static_cast<LONG>(std::min<ULONG>(setup.ulDstHeight, 16384));
    Pixels scaled = Resample(source, width, height);
    std::lock_guard lock(backing->mutex);
    Pixels& image = OwnPels(*backing);
    for (const RECTL& visible : blitter.visible) {
        RECTL clip{visible.xLeft - setup.lScreenPosX, visible.yBottom - setup.lScreenPosY,
                   visible.xRight - setup.lScreenPosX, visible.yTop - setup.lScreenPosY};
        Surface surface{&image, clip};
        CopyImage(surface, scaled, {0, 0, width, height}, {setup.lDstPosX, setup.lDstPosY});
    }
    ++backing->generation;
    NoteChange();
    return DIVE_SUCCESS;
}

VELMORA_EXPORT ULONG DiveSetDestinationPalette(HDIVE hDiveInst, ULONG /*ulStartIndex*/,
                                               ULONG /*ulNumEntries*/, PBYTE /*pbRGB2Entries*/) {
    // The screen has 32 bits per pel: there is no palette to realise.
    auto& table = Dives();
    std::lock_guard lock(table.mutex);
    return table.instances.count(hDiveInst) ? DIVE_SUCCESS : DIVE_ERR_INVALID_INSTANCE;
}
