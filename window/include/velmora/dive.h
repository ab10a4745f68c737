/* Direct video: image buffers in the formats "BGR3", "BGR4" and "GREY",
 * blitted scaled and clipped into a client window's backing image. */
#pragma once

#include <velmora/win_types.h>

typedef ULONG FOURCC;
typedef ULONG HDIVE;
typedef HDIVE* PHDIVE;

#define mmioFOURCC(a, b, c, d)                                                  \
    ((FOURCC)(BYTE)(a) | ((FOURCC)(BYTE)(b) << 8) | ((FOURCC)(BYTE)(c) << 16) | \
     ((FOURCC)(BYTE)(d) << 24))
#define FOURCC_BGR3 mmioFOURCC('B', 'G', 'R', '3')
#define FOURCC_BGR4 mmioFOURCC('B', 'G', 'R', '4')
#define FOURCC_GREY mmioFOURCC('G', 'R', 'E', 'Y')
#define FOURCC_SCRN 0

#define DIVE_BUFFER_SCREEN 0

#define DIVE_SUCCESS 0x00000000u
#define DIVE_ERR_INVALID_INSTANCE 0x00001001u
#define DIVE_ERR_SOURCE_FORMAT 0x00001002u
#define DIVE_ERR_DESTINATION_FORMAT 0x00001003u
#define DIVE_ERR_BLITTER_NOT_SETUP 0x00001004u
#define DIVE_ERR_INSUFFICIENT_LENGTH 0x00001005u
#define DIVE_ERR_INVALID_DESTINATION_RECTL 0x00001010u
#define DIVE_ERR_INVALID_BUFFER_NUMBER 0x00001011u
#define DIVE_ERR_BUFFER_ALREADY_ACCESSED 0x00001013u
#define DIVE_ERR_BUFFER_NOT_ACCESSED 0x00001014u
#define DIVE_ERR_ALLOCATION_ERROR 0x00001016u
#define DIVE_ERR_INVALID_LINESIZE 0x00001017u

typedef struct _DIVE_CAPS {
    ULONG ulStructLen;
    ULONG ulPlaneCount;
    BOOL fScreenDirect;
    BOOL fBankSwitched;
    ULONG ulDepth;
    ULONG ulHorizontalResolution;
    ULONG ulVerticalResolution;
    ULONG ulScanLineBytes;
    FOURCC fccColorEncoding;
    ULONG ulApertureSize;
    ULONG ulInputFormats;
    ULONG ulOutputFormats;
    ULONG ulFormatLength;
    PVOID pFormatData; /* FOURCCs: the input formats, then the output ones */
} DIVE_CAPS, *PDIVE_CAPS;

/* Blitter set-up. Rectangles and the screen position are in desktop
 * coordinates (origin bottom left); fInvert means the source rows are
 * bottom-up. */
typedef struct _SETUP_BLITTER {
    ULONG ulStructLen;
    ULONG fInvert;
    FOURCC fccSrcColorFormat;
    ULONG ulSrcWidth;
    ULONG ulSrcHeight;
    ULONG ulSrcPosX;
    ULONG ulSrcPosY;
    ULONG ulDitherType;
    FOURCC fccDstColorFormat;
    ULONG ulDstWidth;
    ULONG ulDstHeight;
    LONG lDstPosX;
    LONG lDstPosY;
    LONG lScreenPosX;
    LONG lScreenPosY;
    ULONG ulNumDstRects;
    PRECTL pVisDstRects;
} SETUP_BLITTER, *PSETUP_BLITTER;

/* The records' sizes with 32-bit pointers, as callers may state them in
 * ulStructLen; the real sizeof is accepted as well. */
#define DIVE_CAPS_SIZE32 56u
#define SETUP_BLITTER_SIZE32 68u

VELMORA_EXPORT ULONG DiveQueryCaps(PDIVE_CAPS pDiveCaps, ULONG ulPlaneBufNum);
VELMORA_EXPORT ULONG DiveOpen(PHDIVE phDiveInst, BOOL fNonScreenInstance, PVOID ppFrameBuffer);
VELMORA_EXPORT ULONG DiveClose(HDIVE hDiveInst);
/* Line size 0: bytes per pel times the width rounded up to 4 pels, the row
 * of a picture block. */
VELMORA_EXPORT ULONG DiveAllocImageBuffer(HDIVE hDiveInst, PULONG pulBufferNumber,
                                          FOURCC fccColorSpace, ULONG ulWidth, ULONG ulHeight,
                                          ULONG ulLineSizeBytes, PBYTE pbImageBuffer);
VELMORA_EXPORT ULONG DiveFreeImageBuffer(HDIVE hDiveInst, ULONG ulBufferNumber);
VELMORA_EXPORT ULONG DiveBeginImageBufferAccess(HDIVE hDiveInst, ULONG ulBufferNumber,
                                                PBYTE* ppbImageBuffer,
                                                PULONG pulBufferScanLineBytes,
                                                PULONG pulBufferScanLines);
VELMORA_EXPORT ULONG DiveEndImageBufferAccess(HDIVE hDiveInst, ULONG ulBufferNumber);
/* Null set-up: blitting off. */
VELMORA_EXPORT ULONG DiveSetupBlitter(HDIVE hDiveInst, PSETUP_BLITTER pSetupBlitter);
VELMORA_EXPORT ULONG DiveBlitImage(HDIVE hDiveInst, ULONG ulSrcBufNumber, ULONG ulDstBufNumber);
VELMORA_EXPORT ULONG DiveSetDestinationPalette(HDIVE hDiveInst, ULONG ulStartIndex,
                                               ULONG ulNumEntries, PBYTE pbRGB2Entries);

/* Blits a buffer of bottom-up rows stretched over the whole client window,
 * clipped to what of the client is visible: the region query and blitter
 * set-up that every paint of a picture needs. With nothing of the client
 * visible the blitter is switched off and DIVE_SUCCESS answered; otherwise
 * the first error of the set-up or the blit. */
VELMORA_EXPORT ULONG DiveBlitToClient(HDIVE hDiveInst, ULONG ulBufferNumber, HWND hwndClient,
                                      FOURCC fccSrcColorFormat, ULONG ulSrcWidth, ULONG ulSrcHeight,
                                      ULONG ulDitherType);
