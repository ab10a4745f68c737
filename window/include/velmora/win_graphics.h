/* Drawing: presentation spaces on windows and memory, colours, lines and
 * paths, text, bitmaps and regions, and the painting calls of windows.
 * Usable from C and C++; every call reports failure by its result. */
#pragma once

#include <velmora/win_types.h>

/* The 64-byte bitmap information header; a picture block carries it at
 * offset 14. Rows are bottom-up, each the width rounded up to 4 pels. */
#pragma pack(push, 1)
typedef struct _BITMAPINFOHEADER2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;
#pragma pack(pop)
typedef BITMAPINFOHEADER2 BITMAPINFO2, *PBITMAPINFO2;

/* Region rectangle query: which rectangles (1-based start, count) and in
 * which order; crcReturned tells how many were written. */
typedef struct _RGNRECT {
    ULONG ircStart;
    ULONG crc;
    ULONG crcReturned;
    ULONG ulDirection;
} RGNRECT, *PRGNRECT;

/* Colour indexes; any value of 16 or more is taken as 0xRRGGBB. */
#define CLR_FALSE (-5L)
#define CLR_TRUE (-6L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

#define LINEEND_DEFAULT 0L
#define LINEEND_FLAT 1L
#define LINEEND_SQUARE 2L
#define LINEEND_ROUND 3L
#define LINEJOIN_DEFAULT 0L
#define LINEJOIN_BEVEL 1L
#define LINEJOIN_ROUND 2L
#define LINEJOIN_MITRE 3L

#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L

#define PU_PELS 0x0008L
#define GPIT_MICRO 0x1000L
#define GPIA_ASSOC 0x4000L

#define CBM_INIT 0x0004L

#define DBM_NORMAL 0x0000L
#define DBM_STRETCH 0x0004L

#define DT_LEFT 0x0000u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_TEXTATTRS 0x0040u
#define DT_ERASERECT 0x8000u

#define RGN_ERROR 0L
#define RGN_NULL 1L
#define RGN_RECT 2L
#define RGN_COMPLEX 3L
#define RECTDIR_LFRT_TOPBOT 1L

#define SW_SCROLLCHILDREN 0x0001u
#define SW_INVALIDATERGN 0x0002u

#define GPI_ERROR 0L
#define GPI_OK 1L
#define DEV_ERROR 0L
#define DEV_OK 1L

/* Painting of windows: WinInvalidateRect collects the update rectangle and
 * posts WM_PAINT; WinBeginPaint gives a presentation space clipped to it. */
VELMORA_EXPORT BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
VELMORA_EXPORT BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
VELMORA_EXPORT BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
VELMORA_EXPORT HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
VELMORA_EXPORT BOOL WinEndPaint(HPS hps);
VELMORA_EXPORT HPS WinGetPS(HWND hwnd);
VELMORA_EXPORT BOOL WinReleasePS(HPS hps);
VELMORA_EXPORT BOOL WinUpdateWindow(HWND hwnd);
VELMORA_EXPORT LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll,
                                    const RECTL* prclClip, HRGN hrgnUpdate, PRECTL prclUpdate,
                                    ULONG fs);
VELMORA_EXPORT BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
VELMORA_EXPORT LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore,
                                LONG clrBack, ULONG flCmd);
VELMORA_EXPORT BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* pwrcSrc,
                                  const POINTL* pptlDst, LONG clrFore, LONG clrBack, ULONG fl);
VELMORA_EXPORT LONG WinQueryVisibleRegion(HWND hwnd, HRGN hrgn);

/* Device contexts and presentation spaces. A presentation space on a
 * window draws on its backing image; one without a window on its own
 * memory image of the page size. */
VELMORA_EXPORT HDC WinOpenWindowDC(HWND hwnd);
VELMORA_EXPORT LONG DevCloseDC(HDC hdc);
VELMORA_EXPORT HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
VELMORA_EXPORT BOOL GpiAssociate(HPS hps, HDC hdc);
VELMORA_EXPORT BOOL GpiDestroyPS(HPS hps);

/* Attributes. */
VELMORA_EXPORT BOOL GpiSetColor(HPS hps, LONG lColor);
VELMORA_EXPORT LONG GpiQueryColor(HPS hps);
VELMORA_EXPORT BOOL GpiSetBackColor(HPS hps, LONG lColor);
VELMORA_EXPORT BOOL GpiSetLineWidthGeom(HPS hps, LONG lLineWidth);
VELMORA_EXPORT BOOL GpiSetLineEnd(HPS hps, LONG lLineEnd);
VELMORA_EXPORT BOOL GpiSetLineJoin(HPS hps, LONG lLineJoin);

/* Lines, boxes and paths. Outside a path lines are one pel wide; a stroked
 * path uses the geometric width, line ends and joins. */
VELMORA_EXPORT BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
VELMORA_EXPORT LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);
VELMORA_EXPORT LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints);
VELMORA_EXPORT LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound,
                           LONG lVRound);
VELMORA_EXPORT BOOL GpiBeginPath(HPS hps, LONG idPath);
VELMORA_EXPORT BOOL GpiCloseFigure(HPS hps);
VELMORA_EXPORT BOOL GpiEndPath(HPS hps);
VELMORA_EXPORT LONG GpiStrokePath(HPS hps, LONG lPath, ULONG flOptions);
VELMORA_EXPORT LONG GpiFillPath(HPS hps, LONG lPath, LONG lOptions);

/* Bitmaps from a BITMAPINFOHEADER2 and bottom-up rows (8-bit data is grey). */
VELMORA_EXPORT HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                                       const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable);
VELMORA_EXPORT BOOL GpiDeleteBitmap(HBITMAP hbm);
VELMORA_EXPORT BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);

/* Regions: sets of rectangles. */
VELMORA_EXPORT HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles);
VELMORA_EXPORT BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
VELMORA_EXPORT BOOL GpiQueryRegionRects(HPS hps, HRGN hrgn, const RECTL* prclBound,
                                        PRGNRECT prgnrcControl, PRECTL prclRect);
