// The Wemb camera's operations over an open serial port: opening with the
// speed change, the picture count, picture and thumbnail fetches, closing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "velmora/serial_port.h"
#include "velmora/wemb_result.h"

namespace velmora {

inline constexpr uint32_t kWembOpeningRate = 9600;
inline constexpr uint32_t kWembWorkingRate = 38400;

// "COM1".."COM4" for port numbers 1..4.
std::string WembPortName(int portNumber);

// Sets the port up (9600 bit/s, 8N1, DTR on and RTS off, time-outs and
// handshake in the device control block), sends "CB" up to five times and
// switches to 38400 bit/s after a second. The caller closes the port when
// this fails.
WembResult WembOpenCamera(SerialPort& port);

// Opens the port and the camera, two attempts of the whole sequence, each
// with a freshly opened port. Null on failure, with *result saying why.
using WembPortOpener = std::function<std::unique_ptr<SerialPort>()>;
std::unique_ptr<SerialPort> WembConnect(const WembPortOpener& openPort, WembResult* result);
// The same on a named port ("COMn", a device path or "sim:SOCKET").
std::unique_ptr<SerialPort> WembConnect(const std::string& portName, WembResult* result);

// 0..255, or -1 when the camera did not tell.
int WembReadPictureCount(SerialPort& port);

// A full picture decoded into `picture` (kWembPictureBytes). `progress`
// sees the transfer (0..100) and then the decoding (0..99); answering false
// ends the fetch with kCancelled; `dataEndedEarly` as for WembDecodePicture.
WembResult WembFetchPicture(SerialPort& port, int pictureNumber, std::span<uint8_t> picture,
                            const WembProgress& progress, bool* dataEndedEarly = nullptr);

// A thumbnail decoded into `thumbnail` (kWembThumbnailBytes).
WembResult WembFetchThumbnail(SerialPort& port, int pictureNumber, std::span<uint8_t> thumbnail);

// Sends "QX" until the camera takes it (at most four times) and sets the
// port back to 9600 bit/s; the caller closes the port.
void WembCloseCamera(SerialPort& port);

}  // namespace velmora
