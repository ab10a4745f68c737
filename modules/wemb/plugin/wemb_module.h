// The Wemb module's context and its page: the camera on its serial port,
// the picture count read once, and the page (dialog 257), its main page.
#pragma once

#include <velmora/os_types.h>
#include <velmora/win.h>

#include <memory>
#include <mutex>
#include <string>

#include "velmora/module_host.h"
#include "velmora/serial_port.h"
#include "velmora/transfer_cancels.h"

namespace velmora::wemb {

inline constexpr ULONG kPageDialog = 257;
inline constexpr ULONG kTabText = 257;
inline constexpr ULONG kCountText = 4097;
inline constexpr ULONG kCountUnknownText = 4098;

struct ModuleContext : ModuleHost {
    HWND page = 0;
    std::unique_ptr<SerialPort> port;
    // A picture run and a thumbnail run may both fetch; one exchange at a time.
    std::mutex exchanges;
    TransferCancels transfers;
    // Where the camera is, and whether the next transfer first opens it
    // anew (the last one failed on the line). Guarded by `exchanges`.
    std::string portName;
    bool reopenDue = false;
    ULONG pageId = 0;
    SHORT count = 0;  // -1 when the camera did not tell

    LONG Offered() const { return count > 0 ? count : 0; }
};

MRESULT PageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace velmora::wemb
