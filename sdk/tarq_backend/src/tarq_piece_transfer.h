// Receiving a long camera-to-host transfer (picture or preview data) in
// pieces of 1024 bytes, with progress reports and cancellation.
#pragma once

#include <cstdint>

#include "tarq.h"
#include "tarq_link.h"

namespace velmora::tarq {

// `total` bytes into `data`; the last piece is followed by the completion
// byte. A cancel answered before everything has arrived stops the camera
// with one abort piece. SDK code.
SHORT TarqReceivePieces(TarqLink& link, uint8_t* data, uint32_t total, const KxProgress& progress);

}  // namespace velmora::tarq
