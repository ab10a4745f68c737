// Window messages private to velmora's windows, beside the shared ones of
// the access-module contract.
#pragma once

#include <velmora/access_module.h>

namespace velmora::app {

inline constexpr ULONG UM_IMAGEREADY = 4355;
inline constexpr ULONG UM_ERRORTEXT = 4356;
inline constexpr ULONG UM_DIVEERROR = 4357;
inline constexpr ULONG UM_SAVENEXT =
    4358;  // mp1 low: next picture to consider; mp2: picture saved last
inline constexpr ULONG UM_VIEWNEXT = 4359;  // mp1 low: next picture to consider
inline constexpr ULONG UM_REBIND = 4360;    // mp1 low: first picture number
// To the version page: mp1 camera display name, mp2 module name (addresses);
// answers 0 to go on or kRefuseModule.
inline constexpr ULONG UM_CHECKVERSION = 4361;
inline constexpr ULONG kRefuseModule = 40965;
// To the main client: write the frame's placement (one write for a burst of moves).
inline constexpr ULONG UM_SAVEPLACEMENT = 4362;
// To the main client, sent: mp1 the address of a PictureOrder (picture_order.h);
// answers an OrderPlaced.
inline constexpr ULONG UM_OPENPICTURE = 4363;
// To a picture window's client, sent: mp1 the address of a PictureOrder.
inline constexpr ULONG UM_ORDER = 4364;

}  // namespace velmora::app
