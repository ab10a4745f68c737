/* tarq: the camera SDK. Opens a Tarq or Zolk camera on a serial port, reads
 * and changes its status and settings, takes, deletes and fetches pictures
 * (native picture files) and decodes them to RGB through tarqip.
 *
 * Every export returns a 16-bit result: 0 or one of KX_ERR_*. All state
 * lives in records the caller owns (KxDriver, KxCamera); the SDK hangs its
 * back-end state on the camera record. Records are packed; pointers are
 * native width, so records holding pointers are larger on 64-bit hosts.
 * Callbacks run on the caller's thread from inside the call. Usable from C. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "velmora/os_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KX_INTERFACE_VERSION 162

/* Driver camera types (KxDriver.cameraType). */
#define KX_CAMERA_TYPE_NONE 0
#define KX_CAMERA_TYPE_ZOLK 100
#define KX_CAMERA_TYPE_TARQ 101

/* Camera type selectors (KxCamera.selector). */
#define KX_SELECT_TARQ_OFFLINE 0 /* no connection: settings and native files */
#define KX_SELECT_AUTOMATIC 1    /* Tarq first, then Zolk; common features */
#define KX_SELECT_TARQ_REDUCED 2
#define KX_SELECT_ZOLK 100
#define KX_SELECT_TARQ 101

/* Results. */
#define KX_OK 0
#define KX_ERR_PARAMETER (-1000)
#define KX_ERR_NOT_OPEN (-1001)
#define KX_ERR_NO_CAMERA (-1002)
#define KX_ERR_UNSUPPORTED (-1003)
#define KX_ERR_CANCELLED (-1004)
#define KX_ERR_NO_CARD (-1005)
#define KX_ERR_COMMUNICATION (-1006)
#define KX_ERR_IMAGE_PROCESSING (-1009)
#define KX_ERR_BAD_FIRMWARE (-1010)
#define KX_ERR_NO_MEMORY (-1011)
#define KX_ERR_NOT_READY (-1013)
#define KX_ERR_BOOT_HANDSHAKE (-1014)
#define KX_ERR_ALREADY_OPEN (-1016)
#define KX_ERR_NEEDS_FIRMWARE (-1017)
#define KX_ERR_BOOT_MODE (-1018)
#define KX_ERR_VERSION (-1019)
#define KX_ERR_INTERNAL (-1020)
#define KX_ERR_NOT_ACCEPTED (-1021)
#define KX_ERR_MEMORY_FULL (-1022)
#define KX_ERR_NOT_IMPLEMENTED (-1023)

/* Owner text buffers: 32 characters and a terminating zero. */
#define KX_OWNER_SIZE 33

/* Progress stages and texts. */
#define KX_STAGE_BEGIN 0
#define KX_STAGE_PROGRESS 1
#define KX_STAGE_END 2
#define KX_TEXT_TRANSFER_BEGIN "Begin transferring the image"
#define KX_TEXT_TRANSFER "Transferring the image"
#define KX_TEXT_TRANSFER_END "Finished transferring the image"
#define KX_TEXT_DECODE_BEGIN "Begin decompressing the image"
#define KX_TEXT_DECODE "Decompressing the image"
#define KX_TEXT_DECODE_END "Finished decompressing the image"
#define KX_TEXT_FIRMWARE_BEGIN "Begin downloading the firmware"
#define KX_TEXT_FIRMWARE "Downloading the firmware"
#define KX_TEXT_FIRMWARE_END "Finished downloading the firmware"

/* Return non-zero to go on, 0 to cancel (the call then returns
 * KX_ERR_CANCELLED). */
typedef LONG (*KxProgressCallback)(ULONG stage, ULONG percent, const char* text, ULONG user);
/* Called after each strip has been written to the start of the output
 * buffer; offset is the strip's place in the whole RGB picture. */
typedef LONG (*KxStripCallback)(void* data, ULONG offset, ULONG length, ULONG user);

#pragma pack(push, 1)

typedef struct KxDriver {
    ULONG cameraType; /* KX_CAMERA_TYPE_* */
    ULONG driverOpen;
    ULONG cameraOpen;
    ULONG needsFirmware; /* the open camera is in boot mode */
} KxDriver;

typedef struct KxCamera {
    KxDriver* driver;
    SHORT port;     /* 1..4 (COM1..COM4); others become 1 on open */
    ULONG selector; /* KX_SELECT_* */
    char* name;     /* at least 33 bytes: owner text of a Tarq camera */
    void* backend;  /* the SDK's; set by KxOpenCamera, cleared by KxCloseCamera */
} KxCamera;

typedef struct KxClock {
    SHORT seconds;    /* 0..59 */
    SHORT minutes;    /* 0..59 */
    SHORT hours;      /* 0..23 */
    SHORT day;        /* 1..31 */
    SHORT month;      /* 0..11 */
    SHORT year;       /* since 1900 */
    SHORT weekDay;    /* 0..6, Sunday 0; filled only */
    SHORT yearDay;    /* 0..365; filled only */
    SHORT summerTime; /* 0 or 1 */
} KxClock;

typedef struct KxStatus {
    KxClock clock;
    LONG cameraValue;
    SHORT picturesStored; /* internal memory plus card */
    SHORT picturesLeft;   /* at the current quality; -1: unknown quality */
    SHORT thumbnailWidth;
    SHORT thumbnailHeight;
    LONG pictureWidth;
    LONG pictureHeight;
} KxStatus;

/* Tarq layout (selectors 2 and 101; offset 18 on for 101 only). */
typedef struct KxStatusDetail {
    SHORT battery; /* percent 100, 50, 0; -1 other */
    LONG cameraState;
    LONG cardInserted;
    SHORT memoryFirst;
    SHORT memoryCount;
    SHORT cardFirst; /* -1 without card */
    SHORT cardCount; /* -1 without card */
    SHORT exposureReading;
    SHORT memoryWord;
    SHORT memoryCounters[3];
    SHORT memoryLeft[3]; /* at quality 0, 1, 2 */
    SHORT cardCounters[3];
    SHORT cardLeft[3];
    char cardLabel[12];
} KxStatusDetail;

typedef struct KxClockConfig {
    KxClock clock;
    char* owner; /* 33 bytes on get (null skips), text on set (required) */
} KxClockConfig;

/* Tarq layout (selectors 2 and 101; offset 24 on for 101 only). */
typedef struct KxCameraConfig {
    SHORT timing;    /* 60..255 */
    SHORT selfTimer; /* 0 or 10 seconds */
    ULONG flashMode; /* 0..2 */
    SHORT quality;   /* 83, 50, 17 */
    SHORT zoom;      /* percent: 93, 79, 64, 50, 36, 21, 7 */
    ULONG manualExposure;
    LONG exposureTime;   /* microseconds, 5700..20000000 */
    SHORT exposureCode;  /* get only */
    SHORT adjustment;    /* -75..75 in steps of 5 */
    ULONG lensMode;      /* 0..2 */
    SHORT settingsValue; /* get only */
    ULONG keepExposure;
} KxCameraConfig;

typedef struct KxImageProcessing {
    ULONG colorMode; /* 0 grey, 1 blue-green-red; 3 on set: unchanged */
    ULONG rotationEnabled;
    ULONG rotationCode; /* 0..4, 4: as recorded in the picture */
    ULONG useDefaultDisplay;
    /* laid out as tarqip's IpDisplayCharacteristics: primaries red x, y,
     * green x, y, blue x, y, gamma, white-point temperature (kelvin) */
    double display[8];
} KxImageProcessing;

typedef struct KxPictInfo {
    SHORT number;
    SHORT thumbnailWidth;
    SHORT thumbnailHeight;
    BYTE* thumbnail; /* 18432 bytes when asked for; release with KxMemFree */
    ULONG width;
    ULONG height;
    ULONG fileSize;   /* size of the native picture file */
    ULONG nativeSize; /* native buffer size KxProcNativePicture needs */
    ULONG stripSize;  /* smallest RGB buffer for strip-wise output */
    KxClock taken;
} KxPictInfo;

/* Tarq layout (offsets 0..29 for selectors 0, 2, 101; the rest 0 and 101). */
typedef struct KxPictDetail {
    SHORT selfTimer;
    LONG flashFired;
    LONG flashMode;
    SHORT quality;
    SHORT zoom;
    LONG exposureProgram;
    LONG exposureTime; /* microseconds */
    SHORT aperture;    /* f-number x 10 */
    SHORT battery;
    LONG rotationCode;
    SHORT cameraValue;
    LONG focusMode;
    LONG subjectDistance; /* millimetres */
    SHORT exposureA;      /* x 1000 */
    SHORT exposureB;
    SHORT exposureC;
    char description[9];
} KxPictDetail;

/* Zolk layouts of the model-specific records (selector 100). */
typedef struct KxZolkStatusDetail {
    SHORT battery; /* 0, 40 or 100 */
    LONG powerFlag;
    SHORT picturesLeftStandard;
    SHORT picturesLeftFine;
} KxZolkStatusDetail;

typedef struct KxZolkCameraConfig {
    SHORT powerOffDelay; /* configuration byte 14 */
    /* configuration bytes 13, 12, ..., 2, then 0 (quality flag) and 1
     * (manual exposure) */
    LONG configBytes[14];
    LONG exposureTime; /* microseconds */
    SHORT apertureCode;
} KxZolkCameraConfig;

typedef struct KxZolkPictDetail {
    LONG exposureTime; /* microseconds */
    LONG flash;
    SHORT aperture; /* f-number x 10 */
} KxZolkPictDetail;

typedef struct KxPreviewInfo {
    LONG available;
    SHORT width;
    SHORT height;
    LONG rawSize;
    LONG rawSizeAgain;
    LONG rgbSize;
    LONG reserved;
} KxPreviewInfo;

typedef struct KxBuffer {
    void* data;
    LONG size;
    KxStripCallback strip; /* null for native buffers */
    ULONG user;
} KxBuffer;

typedef struct KxProgress {
    KxProgressCallback callback; /* may be null */
    ULONG user;
} KxProgress;

#pragma pack(pop)

#define KX_POINTER_SIZES(n32, n64) (sizeof(void*) == 8 ? (n64) : (n32))
#ifdef __cplusplus
#define KX_STATIC_ASSERT static_assert
#else
#define KX_STATIC_ASSERT _Static_assert
#endif
KX_STATIC_ASSERT(sizeof(void*) == 4 || sizeof(void*) == 8, "pointer width");
KX_STATIC_ASSERT(sizeof(KxDriver) == 16, "KxDriver");
KX_STATIC_ASSERT(sizeof(KxCamera) == KX_POINTER_SIZES(18, 30), "KxCamera");
KX_STATIC_ASSERT(sizeof(KxClock) == 18, "KxClock");
KX_STATIC_ASSERT(sizeof(KxStatus) == 38, "KxStatus");
KX_STATIC_ASSERT(sizeof(KxStatusDetail) == 58, "KxStatusDetail");
KX_STATIC_ASSERT(sizeof(KxClockConfig) == KX_POINTER_SIZES(22, 26), "KxClockConfig");
KX_STATIC_ASSERT(sizeof(KxCameraConfig) == 34, "KxCameraConfig");
KX_STATIC_ASSERT(sizeof(KxImageProcessing) == 80, "KxImageProcessing");
KX_STATIC_ASSERT(sizeof(KxPictInfo) == KX_POINTER_SIZES(48, 52), "KxPictInfo");
KX_STATIC_ASSERT(sizeof(KxPictDetail) == 55, "KxPictDetail");
KX_STATIC_ASSERT(sizeof(KxZolkStatusDetail) == 10, "KxZolkStatusDetail");
KX_STATIC_ASSERT(sizeof(KxZolkCameraConfig) == 64, "KxZolkCameraConfig");
KX_STATIC_ASSERT(sizeof(KxZolkPictDetail) == 10, "KxZolkPictDetail");
KX_STATIC_ASSERT(sizeof(KxPreviewInfo) == 24, "KxPreviewInfo");
KX_STATIC_ASSERT(sizeof(KxBuffer) == KX_POINTER_SIZES(16, 24), "KxBuffer");
KX_STATIC_ASSERT(sizeof(KxProgress) == KX_POINTER_SIZES(8, 12), "KxProgress");
KX_STATIC_ASSERT(offsetof(KxCamera, selector) == KX_POINTER_SIZES(6, 10), "KxCamera.selector");
KX_STATIC_ASSERT(offsetof(KxImageProcessing, display) == 16, "KxImageProcessing.display");
KX_STATIC_ASSERT(offsetof(KxPictInfo, taken) == KX_POINTER_SIZES(30, 34), "KxPictInfo.taken");
KX_STATIC_ASSERT(offsetof(KxPictDetail, description) == 46, "KxPictDetail.description");
KX_STATIC_ASSERT(offsetof(KxStatusDetail, cardLabel) == 46, "KxStatusDetail.cardLabel");
KX_STATIC_ASSERT(offsetof(KxCameraConfig, keepExposure) == 30, "KxCameraConfig.keepExposure");

/* Model-specific records (statusDetail, cameraConfig, pictDetail) take the
 * Tarq layout for selectors 0, 2 and 101, the Zolk layout for 100, and are
 * neither read nor filled for selector 1. Null skips a result. */

VELMORA_EXPORT SHORT KxOpenDriver(SHORT version, KxDriver* driver);
VELMORA_EXPORT SHORT KxCloseDriver(KxDriver* driver);
VELMORA_EXPORT SHORT KxOpenCamera(KxCamera* camera);
VELMORA_EXPORT SHORT KxCloseCamera(KxCamera* camera);
VELMORA_EXPORT SHORT KxGetStatus(KxCamera* camera, KxStatus* status, void* statusDetail);
VELMORA_EXPORT SHORT KxGetConfig(KxCamera* camera, KxClockConfig* clockConfig, void* cameraConfig);
VELMORA_EXPORT SHORT KxSetConfig(KxCamera* camera, KxClockConfig* clockConfig, void* cameraConfig);
VELMORA_EXPORT SHORT KxResetCamera(KxCamera* camera);
VELMORA_EXPORT SHORT KxGetImageProcessing(KxCamera* camera, KxImageProcessing* settings);
VELMORA_EXPORT SHORT KxSetImageProcessing(KxCamera* camera, KxImageProcessing* settings);
/* Not implemented: always KX_ERR_NOT_IMPLEMENTED, whatever the arguments. */
VELMORA_EXPORT SHORT KxGetOutputWindow(void* any);
VELMORA_EXPORT SHORT KxSetOutputWindow(void* any);
VELMORA_EXPORT SHORT KxTakePicture(KxCamera* camera, LONG wantThumbnail, KxPictInfo* info,
                                   void* pictDetail);
/* which (Tarq): -1 all, -2 internal memory, -3 card. */
VELMORA_EXPORT SHORT KxDeletePicture(KxCamera* camera, SHORT which);
VELMORA_EXPORT SHORT KxPreviewGetInfo(KxCamera* camera, KxPreviewInfo* info);
VELMORA_EXPORT SHORT KxPreviewGetPicture(KxCamera* camera, KxBuffer* raw, KxBuffer* rgb,
                                         KxProgress* progress);
VELMORA_EXPORT SHORT KxPreviewStore(KxCamera* camera, LONG wantThumbnail, KxPictInfo* info,
                                    void* pictDetail);
VELMORA_EXPORT SHORT KxPreviewErase(KxCamera* camera);
/* which: picture number in internal memory, or -1 for all. */
VELMORA_EXPORT SHORT KxCopyMemToCard(KxCamera* camera, SHORT which);
VELMORA_EXPORT SHORT KxGetCameraPictInfo(KxCamera* camera, SHORT number, LONG wantThumbnail,
                                         KxPictInfo* info, void* pictDetail);
VELMORA_EXPORT SHORT KxGetNativePictInfo(KxCamera* camera, KxBuffer* native, LONG wantThumbnail,
                                         KxPictInfo* info, void* pictDetail);
VELMORA_EXPORT SHORT KxGetCameraPicture(KxCamera* camera, KxPictInfo* info, KxBuffer* native,
                                        KxBuffer* rgb, KxProgress* progress);
VELMORA_EXPORT SHORT KxGetNativePicture(KxCamera* camera, KxPictInfo* info, KxBuffer* native,
                                        KxProgress* progress);
VELMORA_EXPORT SHORT KxProcNativePicture(KxCamera* camera, KxPictInfo* info, KxBuffer* native,
                                         KxBuffer* rgb, KxProgress* progress);
VELMORA_EXPORT SHORT KxLoadFirmware(KxCamera* camera, const void* image, LONG length,
                                    KxProgress* progress);
/* *cameraType: 100 for a Zolk native file, else 101. */
VELMORA_EXPORT SHORT KxGetNativeCameraType(KxCamera* camera, KxBuffer* native, LONG* cameraType);
VELMORA_EXPORT SHORT KxMemFree(void* block);

/* Beyond the interface's 27 exports, for tools that show what a native file
 * says: the owner text the file records (a Tarq file of a camera without one
 * says "(NULL)"), as stored, at most 32 characters and a terminating zero in
 * owner's KX_OWNER_SIZE bytes; empty for a file without it (Zolk files). A
 * value lying outside the buffer gives KX_ERR_PARAMETER. */
VELMORA_EXPORT SHORT KxGetNativeOwner(KxCamera* camera, KxBuffer* native, char* owner);

/* Also beyond them: after KxGetCameraPicture or KxProcNativePicture, whether
 * the compressed data of that picture ended early (its codes ran past the
 * data, the missing bytes read as 0): *endedEarly 1, else 0. The pixels are
 * those the zeros decode to; this only lets the caller say so. */
VELMORA_EXPORT SHORT KxGetPictureDataEndedEarly(KxCamera* camera, LONG* endedEarly);

#ifdef __cplusplus
}
#endif
