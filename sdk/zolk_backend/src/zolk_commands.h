// The Zolk camera calls: one per command, each returning an internal status
// (0 for success) and keeping the ZolkDevice mirror of the link in step.
#pragma once

#include <cstdint>
#include <span>

#include "zolk_answers.h"
#include "zolk_link.h"

namespace velmora::zolk {

// Highest indexes accepted, not counts; the tables behind them have one entry more.
inline constexpr int kHighestBlockSizeIndex = 8;
inline constexpr int kHighestRateIndex = 5;

// A mirror of the link's modes, kept in the back-end state.
struct ZolkDevice {
    // 1 while the port is open, 0 otherwise.
    uint16_t portHandle = 0;
    uint16_t ackMode = 0;
    // Position in the rate table, not the rate itself; blockSizeIndex likewise.
    uint16_t rateIndex = 0;
    uint16_t blockSizeIndex = 0;
    uint16_t downloadMode = 0;
};

// Two references passed by value: copies are cheap and all act on the same link and mirror, which
// must outlive them.
struct ZolkCalls {
    ZolkLink& link;
    ZolkDevice& device;
};

ZolkInternalStatus ZolkOpenLink(ZolkCalls calls, int portNumber);
ZolkInternalStatus ZolkCloseLink(ZolkCalls calls);
ZolkInternalStatus ZolkBreakOn(ZolkCalls calls);
ZolkInternalStatus ZolkBreakOff(ZolkCalls calls);
ZolkInternalStatus ZolkGetIdent(ZolkCalls calls, ZolkIdent* ident);
ZolkInternalStatus ZolkGetIdNumber(ZolkCalls calls, uint32_t* idNumber);
// Repeats the query on failure, unlike the other calls that read the S answer.
ZolkInternalStatus ZolkGetConfig(ZolkCalls calls, ZolkConfig* config);
ZolkInternalStatus ZolkGetStatus(ZolkCalls calls, ZolkStatus* status);
// Stores the number of pictures and nothing else; cheaper than ZolkGetStatus when only the count
// matters.
ZolkInternalStatus ZolkGetShortStatus(ZolkCalls calls, uint16_t* picturesStored);
ZolkInternalStatus ZolkGetPictureHeader(ZolkCalls calls, uint16_t picture,
                                        ZolkPictureHeader* header,
                                        std::span<uint8_t, kRawThumbnailSize> rawThumbnail);
// The destination must have room for count bytes.
ZolkInternalStatus ZolkGetPictureData(ZolkCalls calls, uint16_t picture, uint32_t offset,
                                      uint32_t count, uint8_t* destination);
ZolkInternalStatus ZolkGetColorMatrix(ZolkCalls calls, ZolkColorMatrix* matrix);
ZolkInternalStatus ZolkGetCompressionTable(ZolkCalls calls,
                                           std::span<uint8_t, kTableAnswerSize> table);
// Takes an index from 0 to 8, not a size; any other value returns kStatusBadArgument and nothing
// is sent.
ZolkInternalStatus ZolkSetBlockSize(ZolkCalls calls, int index);
ZolkInternalStatus ZolkSetRate(ZolkCalls calls, int index);
ZolkInternalStatus ZolkSetClock(ZolkCalls calls, int month, int day, int year, int hour, int minute,
                                int second);
// Writes the whole configuration, so start from the one read with ZolkGetConfig to change a single
// byte.
ZolkInternalStatus ZolkSetConfig(ZolkCalls calls, const ZolkConfig& config);
ZolkInternalStatus ZolkSetIdNumber(ZolkCalls calls, uint32_t idNumber);
ZolkInternalStatus ZolkErase(ZolkCalls calls, bool all);
ZolkInternalStatus ZolkResetCamera(ZolkCalls calls);
ZolkInternalStatus ZolkTakePicture(ZolkCalls calls);
ZolkInternalStatus ZolkCmdY(ZolkCalls calls);
ZolkInternalStatus ZolkEnterDownload(ZolkCalls calls);
ZolkInternalStatus ZolkDownload(ZolkCalls calls, const ZolkFirmware& firmware);
// The aperture code is sent as given, without a test against the codes the camera knows.
ZolkInternalStatus ZolkSetExposure(ZolkCalls calls, uint16_t apertureCode, uint32_t exposureTime);

}  // namespace velmora::zolk
