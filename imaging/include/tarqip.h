/* tarqip: the image processing library of the camera SDK.
 *
 * Turns the cameras' compressed sensor data into pictures: the IPM context
 * and its colour tables, the compressed-picture decoder, colour filter array
 * interpolation, thumbnails and previews. All state lives in one 29000-byte
 * block owned by the caller (IpContext); the library has no threads and takes
 * no locks, and one context serves one thread at a time.
 *
 * Every function returns a signed 16-bit result code (IP_...). Records are
 * packed; pointer fields are native width.
 *
 * Bounded input: the compressed stream carries no length, so the classic
 * entry points trust the caller's buffer. The ...Ex forms take the length of
 * the data; bytes past that length read as 0, so a truncated or corrupt
 * picture decodes to wrong samples but never reads outside the data. Code
 * that reads pictures from a camera or a file should use the ...Ex forms. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "velmora/os_types.h"

#ifdef __cplusplus
#define TARQIP_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define TARQIP_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

typedef int16_t IpResult;

#define IP_OK 0
#define IP_CANCELLED 10000           /* the progress callback asked to stop */
#define IP_ALREADY_INITIALISED 10001 /* IpInitIPM on an initialised block */
#define IP_NOT_INITIALISED 10002     /* the block does not carry "IPM " */
#define IP_BAD_ARGUMENT 10003        /* null pointer, invalid record, value out of range */
#define IP_CANCEL_REQUEST 10004      /* answer of a progress callback: stop */
#define IP_TABLES_STALE 10005        /* IpCalculateColorTables is due */
#define IP_NO_MEMORY (-620)          /* an allocation failed */

/* Output formats of IpImageLayout. */
#define IP_FORMAT_GREY 0u   /* one byte per pixel */
#define IP_FORMAT_BGR 1u    /* three bytes per pixel: blue, green, red */
#define IP_FORMAT_MOSAIC 3u /* raw colour mosaic (IpConvertImageToCFA only) */

/* Progress stages. */
#define IP_STAGE_STARTING 0u
#define IP_STAGE_WORKING 1u
#define IP_STAGE_FINISHED 2u

#define IP_CONTEXT_SIZE 29000

#pragma pack(push, 1)

/* The caller's block. Its layout is private to the library; it must be
 * 8-byte aligned (any allocator and any declared IpContext are). */
typedef struct IpContext {
    union {
        unsigned char bytes[IP_CONTEXT_SIZE];
        double alignment;
    } u;
} IpContext;

/* One conversion. Sizes in pixels; the crop is centred in the full picture.
 * rowStride is written by IpConvertImageToRGB. */
typedef struct IpImageLayout {
    uint16_t fullWidth;
    uint16_t fullHeight;
    uint16_t cropWidth;
    uint16_t cropHeight;
    uint32_t outputFormat; /* IP_FORMAT_... */
    uint32_t orientation;  /* 0..3: how source lines are laid into the output */
    uint16_t rowStride;
    uint16_t firstRow;   /* first output row of this strip */
    uint16_t rowCount;   /* output rows of this strip */
    uint32_t firstStrip; /* 1: this call starts a new picture */
    uint32_t lastStrip;  /* 1: release the work buffers after this call */
} IpImageLayout;

/* Answers IP_CANCEL_REQUEST to stop a conversion, anything else to go on. */
typedef int16_t (*IpProgressCallback)(uint32_t stage, uint32_t percent, uint32_t user);

typedef struct IpProgress {
    IpProgressCallback callback; /* may be null */
    uint32_t user;
} IpProgress;

/* Row c gives output channel c (red, green, blue): element 0 is an offset in
 * units of full scale, elements 1..3 multiply the input red, green, blue. */
typedef struct IpCameraColorMatrix {
    double m[3][4];
} IpCameraColorMatrix;

/* Code tables of the compressed picture stream. Lengths are bit counts of
 * canonical prefix codes (1..8; other values give no code). */
typedef struct IpCompressionTable {
    int8_t version; /* must be 1 */
    int8_t reserved1[9];
    int8_t residualSymbols[41]; /* tables 0..7: 3, 2, 4, 4, 4, 8, 8, 8 symbols */
    int8_t residualLengths[41];
    int8_t reserved2;
    int8_t blockTypeLengths0[8];   /* after a flat block or run: types 1..8 */
    int8_t blockTypeLengths[8][9]; /* after a block of type t = 1..8: types 0..8 */
    int8_t rawWidth;               /* bits per raw sample (block type 8) */
} IpCompressionTable;

typedef struct IpDisplayCharacteristics {
    double redX, redY;
    double greenX, greenY;
    double blueX, blueY;
    double gamma;            /* 0.1 .. 4.0 */
    double whiteTemperature; /* correlated colour temperature of the white point, kelvin */
} IpDisplayCharacteristics;

#pragma pack(pop)

TARQIP_STATIC_ASSERT(sizeof(IpContext) == 29000, "IpContext is the caller's 29000-byte block");
TARQIP_STATIC_ASSERT(sizeof(IpImageLayout) == 30, "IpImageLayout is packed");
TARQIP_STATIC_ASSERT(sizeof(IpProgress) == sizeof(void*) + 4, "IpProgress is packed");
TARQIP_STATIC_ASSERT(sizeof(void*) == 8 ? sizeof(IpProgress) == 12 : sizeof(IpProgress) == 8,
                     "IpProgress: 12 bytes with 64-bit pointers, 8 with 32-bit");
TARQIP_STATIC_ASSERT(sizeof(IpCameraColorMatrix) == 96, "IpCameraColorMatrix is 12 doubles");
TARQIP_STATIC_ASSERT(sizeof(IpCompressionTable) == 174, "IpCompressionTable is 174 bytes");
TARQIP_STATIC_ASSERT(sizeof(IpDisplayCharacteristics) == 64,
                     "IpDisplayCharacteristics is 8 doubles");

/* Context: initialise once, end once; IpEndIPM releases everything held. */
VELMORA_EXPORT IpResult IpInitIPM(IpContext* context);
VELMORA_EXPORT IpResult IpEndIPM(IpContext* context);
/* Recomputes the tone table, display matrix and colour tables after the camera
 * matrix or display characteristics changed; conversions answer
 * IP_TABLES_STALE until then. */
VELMORA_EXPORT IpResult IpCalculateColorTables(IpContext* context);

VELMORA_EXPORT IpResult IpGetDisplayCharacteristics(IpContext* context,
                                                    IpDisplayCharacteristics* out);
VELMORA_EXPORT IpResult IpSetDisplayCharacteristics(IpContext* context,
                                                    const IpDisplayCharacteristics* in);
VELMORA_EXPORT IpResult IpInitDisplayCharacteristics(IpContext* context);
VELMORA_EXPORT IpResult IpGetCameraColorMatrix(IpContext* context, IpCameraColorMatrix* out);
VELMORA_EXPORT IpResult IpSetCameraColorMatrix(IpContext* context, const IpCameraColorMatrix* in);
VELMORA_EXPORT IpResult IpInitCameraColorMatrix(IpContext* context);
VELMORA_EXPORT IpResult IpGetCompressionTable(IpContext* context, IpCompressionTable* out);
/* Takes effect at once (no IpCalculateColorTables needed). */
VELMORA_EXPORT IpResult IpSetCompressionTable(IpContext* context, const IpCompressionTable* in);
VELMORA_EXPORT IpResult IpInitCompressionTable(IpContext* context);

/* Decodes and converts one strip of a picture: rows firstRow .. firstRow +
 * rowCount - 1 of the output, each of cropWidth (orientations 0, 2) or
 * cropHeight (1, 3) pixels, rows back to back. The compressed data is read
 * by the strip with firstStrip = 1 only (later strips still pass a non-null
 * pointer); a later strip must continue the open picture. Orientation 0 puts
 * the first picture line into the last output row. */
VELMORA_EXPORT IpResult IpConvertImageToRGB(IpContext* context, const void* data, void* output,
                                            IpImageLayout* layout, const IpProgress* progress);
VELMORA_EXPORT IpResult IpConvertImageToRGBEx(IpContext* context, const void* data,
                                              size_t dataLength, void* output,
                                              IpImageLayout* layout, const IpProgress* progress);

/* Whether the compressed data of the picture last started on this context
 * (firstStrip = 1, or a mosaic) ended early: its codes ran past dataLength
 * and read the missing bytes as 0. The pixels are what those zeros decode
 * to; the flag lets the caller say so. */
VELMORA_EXPORT IpResult IpGetDataEndedEarly(IpContext* context, uint32_t* endedEarly);

/* The raw 768 x 512 mosaic, picture line 0 first (format 3, no crop,
 * orientation 0, one strip, no progress callback). */
VELMORA_EXPORT IpResult IpConvertImageToCFA(IpContext* context, const void* data, void* output,
                                            const IpImageLayout* layout,
                                            const IpProgress* progress);
VELMORA_EXPORT IpResult IpConvertImageToCFAEx(IpContext* context, const void* data,
                                              size_t dataLength, void* output,
                                              const IpImageLayout* layout,
                                              const IpProgress* progress);

/* Thumbnail of crop width x crop height pixels (width a multiple of 4), 4-bit
 * samples, width x height / 2 bytes. The Ex form refuses shorter data. */
VELMORA_EXPORT IpResult IpConvertThumbnailToRGB(IpContext* context, const void* data, void* output,
                                                const IpImageLayout* layout);
VELMORA_EXPORT IpResult IpConvertThumbnailToRGBEx(IpContext* context, const void* data,
                                                  size_t dataLength, void* output,
                                                  const IpImageLayout* layout);

/* Half-size grey preview (crop = half the full size). Each call has its own
 * work buffers, so previews may run at the same time on different contexts. */
VELMORA_EXPORT IpResult IpConvertPreviewToRGB(IpContext* context, const void* data, void* output,
                                              const IpImageLayout* layout);
VELMORA_EXPORT IpResult IpConvertPreviewToRGBEx(IpContext* context, const void* data,
                                                size_t dataLength, void* output,
                                                const IpImageLayout* layout);
