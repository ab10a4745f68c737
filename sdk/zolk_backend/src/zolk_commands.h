// The Zolk camera calls: one per command, each returning an internal status
// (0 for success) and keeping the ZolkDevice mirror of the link in step.
#ifndef ZOLK_COMMANDS_H
#define ZOLK_COMMANDS_H

#include <cstdint>
#include <span>

#include "zolk_answers.h"
#include "zolk_link.h"

namespace velmora::zolk {

inline constexpr int kHighestBlockSizeIndex = 8;
inline constexpr int kHighestRateIndex = 5;

// A mirror of the link's modes, kept in the back-end state.
struct ZolkDevice {
    uint16_t portHandle = 0;
    uint16_t ackMode = 0;
    uint16_t rateIndex = 0;
    uint16_t blockSizeIndex = 0;
    uint16_t downloadMode = 0;
};

struct ZolkCalls {
    ZolkLink& link;
    ZolkDevice& device;
};

int ZolkOpenLink(ZolkCalls calls, int portNumber);
int ZolkCloseLink(ZolkCalls calls);
int ZolkBreakOn(ZolkCalls calls);
int ZolkBreakOff(ZolkCalls calls);
int ZolkGetIdent(ZolkCalls calls, ZolkIdent* ident);
int ZolkGetIdNumber(ZolkCalls calls, uint32_t* idNumber);
int ZolkGetConfig(ZolkCalls calls, ZolkConfig* config);
int ZolkGetStatus(ZolkCalls calls, ZolkStatus* status);
int ZolkGetShortStatus(ZolkCalls calls, uint16_t* picturesStored);
int ZolkGetPictureHeader(ZolkCalls calls, uint16_t picture, ZolkPictureHeader* header,
                         std::span<uint8_t, kRawThumbnailSize> rawThumbnail);
int ZolkGetPictureData(ZolkCalls calls, uint16_t picture, uint32_t offset, uint32_t count,
                       uint8_t* destination);
int ZolkGetColorMatrix(ZolkCalls calls, ZolkColorMatrix* matrix);
int ZolkGetCompressionTable(ZolkCalls calls, std::span<uint8_t, kTableAnswerSize> table);
int ZolkSetBlockSize(ZolkCalls calls, int index);
int ZolkSetRate(ZolkCalls calls, int index);
int ZolkSetClock(ZolkCalls calls, int month, int day, int year, int hour, int minute, int second);
int ZolkSetConfig(ZolkCalls calls, const ZolkConfig& config);
int ZolkSetIdNumber(ZolkCalls calls, uint32_t idNumber);
int ZolkErase(ZolkCalls calls, bool all);
int ZolkResetCamera(ZolkCalls calls);
int ZolkTakePicture(ZolkCalls calls);
int ZolkCmdY(ZolkCalls calls);
int ZolkEnterDownload(ZolkCalls calls);
int ZolkDownload(ZolkCalls calls, const ZolkFirmware& firmware);
int ZolkSetExposure(ZolkCalls calls, uint16_t apertureCode, uint32_t exposureTime);

}  // namespace velmora::zolk

#endif
