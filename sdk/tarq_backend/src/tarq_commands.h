// The Tarq command table: opcodes, their parameters, data phases and
// completion time-outs, and the one function that runs any of them.
#pragma once

#include <cstdint>

#include "tarq_link.h"

namespace velmora::tarq {

enum TarqOpcode : uint8_t {
    kOpReadFirmwareBlock = 0x13,
    kOpWriteFirmwareBlock = 0x1D,
    kOpPrepareFirmwareArea = 0x1E,
    kOpWriteParameterWord = 0x21,
    kOpSetLineSpeed = 0x41,
    kOpReadMemoryPicture = 0x51,
    kOpReadMemoryPictureInfo = 0x55,
    kOpReadMemoryThumbnail = 0x56,
    kOpReadCardPicture = 0x61,
    kOpReadCardPictureInfo = 0x65,
    kOpReadCardThumbnail = 0x66,
    kOpSetQuality = 0x71,
    kOpSetFlashMode = 0x72,
    kOpSetLensMode = 0x73,
    kOpSetSelfTimer = 0x74,
    kOpSetClock = 0x75,
    kOpCopyPictureToCard = 0x76,
    kOpTakePictureToMemory = 0x77,
    kOpSetZoom = 0x78,
    kOpEraseMemory = 0x7A,
    kOpEraseCard = 0x7B,
    kOpTakePictureToCard = 0x7C,
    kOpReadStatus = 0x7F,
    kOpSetAdjustment = 0x80,
    kOpSetExposureTime = 0x81,
    kOpSetTiming = 0x82,
    kOpReadColorMatrix = 0x83,
    kOpReadCompressionTables = 0x84,
    kOpReadPreview = 0x85,
    kOpStorePreviewToMemory = 0x87,
    kOpStorePreviewToCard = 0x88,
    kOpErasePreview = 0x89,
    kOpResetCamera = 0x8A,
    kOpSetExposureMode = 0x8B,
    kOpEnterBootMode = 0x8D,
    kOpSetOwnerText = 0x9E,
    kOpFinishFirmware = 0xAE,
};

enum class CommandParameters { kNone, kByte, kWord, kTwoWords, kLong };
enum class CommandData {
    kNone,
    kReceive,  // camera to host, ends with the completion byte
    kSend,     // host to camera blocks
    kSendRaw,  // one raw firmware block
    kAlone,    // the caller receives the data (picture and preview transfers)
};

struct CommandRow {
    uint8_t opcode;
    CommandParameters parameters;
    uint32_t highestParameter;  // a larger first parameter is refused with 1
    CommandData data;
    uint16_t dataLength;
    uint16_t blockSize;
    uint32_t completionMs;  // 0: no completion byte is read here
};

// The table row of an opcode, or null. The line-speed command has its own
// function.
const CommandRow* FindCommand(uint8_t opcode);

// Runs a command of the table: packet, acknowledgement, data phase and
// completion byte. `data` holds (or receives) the row's dataLength bytes.
TarqResult TarqCommand(TarqLink& link, uint8_t opcode, uint32_t parameter = 0,
                       uint32_t secondParameter = 0, uint8_t* data = nullptr);

// Command 0x41: camera to `speedIndex`, then the host side to the same.
TarqResult TarqSetLineSpeed(TarqLink& link, int speedIndex);

}  // namespace velmora::tarq
