/* The contract between velmora and its access modules: the four exports,
 * the window messages both sides speak, the query codes, the result codes
 * and the pixel buffer GetImage fills. Usable from C and C++. */
#pragma once

#include <velmora/os_types.h>

/* Version words: major in the high 16 bits, minor in the low ("%d.%02d"). */
#define AM_VERSION(major, minor) ((ULONG)(((ULONG)(major) << 16) | (ULONG)(minor)))
#define AM_VERSION_MAJOR(v) ((ULONG)(v) >> 16)
#define AM_VERSION_MINOR(v) ((ULONG)(v)&0xFFFFu)
/* velmora's own interface version. */
#define AM_HOST_INTERFACE_VERSION 0x10001u
/* Taken for all three words when a module exports no QueryVersion; also the
 * last interface whose GetImage has no context argument. */
#define AM_LEGACY_VERSION 0x10000u

/* Names the exports are resolved by. */
#define AM_EXPORT_QUERY_VERSION "QueryVersion"
#define AM_EXPORT_INIT_CAMERA "InitCamera"
#define AM_EXPORT_GET_IMAGE "GetImage"
#define AM_EXPORT_TERM_CAMERA "TermCamera"

/* GetImage kinds. */
#define AM_KIND_PICTURE 1
#define AM_KIND_THUMBNAIL 2
/* The picture's Q_SIZE answer into the buffer's first ULONG (size >= 4),
 * asked on a worker when Q_SIZE answered 0 because the camera was busy: a
 * window thread never waits for the camera, a worker may. */
#define AM_KIND_SIZE 3

typedef ULONG (*AmQueryVersionFn)(PULONG moduleVersion, PULONG interfaceVersion,
                                  PULONG requiredHostVersion);
typedef ULONG (*AmInitCameraFn)(HAB hab, HINI profile, HMODULE module, HWND notebook,
                                HWND mainClient, ULONG port, PULONG mainPage, PPVOID context);
/* Interface 1.01 and later. */
typedef ULONG (*AmGetImageFn)(PVOID context, ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                              HWND progressWindow);
/* Interfaces before 1.01. */
typedef ULONG (*AmGetImageLegacyFn)(ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                                    HWND progressWindow);
typedef ULONG (*AmTermCameraFn)(PVOID context);

/* Result codes (low 16 bits of InitCamera's and GetImage's result). */
#define AM_OK 0
#define AM_ERR_DRIVER 0x0801        /* the camera library refused its driver */
#define AM_ERR_OPEN 0x0802          /* the camera could not be opened */
#define AM_ERR_PICTURE 0x0803       /* picture transfer or decoding failed or was cancelled */
#define AM_ERR_STATUS 0x0804        /* camera status or image settings unreadable */
#define AM_ERR_THUMBNAIL 0x0805     /* thumbnail unreadable */
#define AM_ERR_LIBRARY_LOAD 0x1002  /* the camera library could not be loaded */
#define AM_ERR_LIBRARY_ENTRY 0x1003 /* a function of the camera library is missing */
#define AM_ERR_MEMORY 0x1004        /* out of memory */
#define AM_ERR_FILE_OPEN 0x1005     /* a picture file could not be opened */
#define AM_ERR_FILE_READ 0x1007     /* a picture file could not be read */

/* Window messages shared by velmora and the modules. A "first, last" pair
 * is first in the low and last in the high 16 bits of mp1. */
#define UM_SHOWPICTURES 4097
#define UM_SHOWTHUMBNAILS 4098
#define UM_PROGRESS 4100     /* mp1 low: percent 0..100 */
#define UM_CANCEL 4101       /* mp1: the picture whose transfer stops; 0 stops every one */
#define UM_RUNDONE 4102      /* mp1: last picture handled, or 0 */
#define UM_PICTURECOUNT 4103 /* mp1: count low, flags high; mp2: keep low, drop-end high */
#define UM_PICTUREINFO 4104  /* mp1: picture number */
#define UM_QUERY 4105        /* mp1 low: query code; arguments per code */
#define UM_SETFOCUS 4106     /* mp1: control id, 0 for the default control */
#define UM_INIT 4353
#define UM_LOCKCONTROLS 4354
/* 4355..4364 are private to velmora's windows. */

/* Query codes of UM_QUERY. 1..10 are answered by the module's main page,
 * 9 and 0x1001..0x1007 by velmora's main client; unknown codes answer 0. */
#define Q_COUNT 1
#define Q_SIZE 2            /* mp2: picture low, kind high -> width low, height high */
#define Q_BITCOUNT 3        /* mp2 as Q_SIZE -> bits per pixel in the low word */
#define Q_FOURCC 4          /* mp2 as Q_SIZE -> AM_FOURCC_... */
#define Q_HASINFO 5         /* mp2: picture */
#define Q_MODULEVERSION 6   /* not asked by velmora */
#define Q_INTERFACE 7       /* chooses the GetImage form */
#define Q_REQUIREDVERSION 8 /* not asked by velmora */
#define Q_BMPFORM 9         /* mp1 high word 1 -> 1 for the 26-byte BMP header form */
#define Q_FILENAME 10       /* mp1 high: picture; mp2: CCHMAXPATH bytes for the name -> mp2, or 0 */
#define Q_MODULEDIALOG 0x1001
#define Q_MODULEHANDLE 0x1002
#define Q_DIVE 0x1003
#define Q_SCREENDEPTH 0x1004
#define Q_RECORD 0x1005 /* mp1 high: picture -> address of its PictureRecord */
#define Q_PROFILE 0x1006
#define Q_CONTEXT 0x1007

/* Packing of the two 16-bit words of a parameter. */
#define AM_MP_PAIR(low, high) ((MPARAM)((((ULONG)(high)&0xFFFFu) << 16) | ((ULONG)(low)&0xFFFFu)))
#define AM_MP_LOW(mp) ((USHORT)((ULONG)(mp)&0xFFFFu))
#define AM_MP_HIGH(mp) ((USHORT)(((ULONG)(mp) >> 16) & 0xFFFFu))

/* Colour formats of the pixel buffer (FOURCC values) and their pixel sizes. */
#define AM_FOURCC_BGR3 0x33524742u /* blue, green, red: 24 bits */
#define AM_FOURCC_BGR4 0x34524742u /* 32 bits */
#define AM_FOURCC_GREY 0x59455247u /* 8 bits */

/* Pixel buffer: rows bottom-up, each row the width rounded up to a multiple
 * of 4 pixels (not bytes); the caller owns it and passes exactly this size. */
#define AM_ROW_PIXELS(width) ((((ULONG)(width)) + 3u) & ~3u)
#define AM_PIXEL_BUFFER_SIZE(bitCount, width, height) \
    (((ULONG)(bitCount) / 8u) * AM_ROW_PIXELS(width) * (ULONG)(height))
