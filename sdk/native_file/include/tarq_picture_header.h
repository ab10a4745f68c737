// The information of one Tarq picture: filled by the Tarq back end from the
// camera's picture-information reply, or from the tags of a Tarq native
// file, and written back into a Tarq file's header.
#pragma once

#include <cstdint>

// Fields in the order of the camera's reply; the reply byte each comes from
// is named (multi-byte values high byte first there).
struct TarqPictureHeader {
    uint16_t firstByte;        // byte 0, not used
    uint16_t secondByte;       // byte 1, not used
    uint16_t pictureNumber;    // bytes 2-3
    uint16_t qualityCode;      // byte 4: 0, 1, 2 (the file's compression mode)
    uint32_t compressedSize;   // bytes 8-11
    int32_t timeTaken;         // bytes 12-15: half-seconds since 1994-01-01 local time
    uint16_t flashFired;       // byte 16
    uint16_t flashMode;        // byte 17
    uint16_t exposureA;        // byte 18
    uint16_t focusStep;        // byte 19
    uint16_t focusMode;        // byte 20: 2 fixes the subject distance at 500 mm
    uint16_t zoomCode;         // byte 21: 0..6
    uint16_t byte22;           // byte 22, not used
    uint16_t exposureB;        // byte 24
    uint16_t exposureC;        // byte 25
    uint16_t selfTimer;        // byte 27
    uint32_t exposureTime;     // bytes 28-31, units of 10 microseconds
    uint16_t aperture;         // byte 33: aperture number x 10
    uint16_t battery;          // byte 34: 0 full, 1 weak, 2 empty
    uint16_t exposureProgram;  // byte 35
    uint16_t cameraValue;      // byte 36, passed through
    char description[9];       // bytes 37-44 and a terminating zero
    uint16_t orientation;      // rotation code recorded with the picture (0 from the camera)
};

// Subject distance in millimetres at a focus step of the lens.
uint32_t TarqFocusDistance(uint32_t focusStep);
