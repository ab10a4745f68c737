// What every module's main page does alike, whatever else it shows: a run
// asked of it relayed to velmora, a cancel for one picture's transfer, and
// the answers all modules give the same way. A page handles its own
// messages first and hands the rest here.
#pragma once

#include <velmora/access_module.h>

#include <optional>

#include "velmora/transfer_cancels.h"

namespace velmora {

struct ModulePage {
    HWND mainClient;             // velmora's main client
    TransferCancels& transfers;  // the module's transfers
};

// UM_SHOWPICTURES (from a picture window) relayed unchanged to velmora's
// main client; UM_CANCEL stops the transfer of the picture in mp1 (0: all).
// False for any other message.
bool ModulePageMessage(const ModulePage& page, ULONG msg, MPARAM mp1, MPARAM mp2);

// UM_QUERY's answers every module gives alike: 1.1 for Q_MODULEVERSION,
// Q_INTERFACE and Q_REQUIREDVERSION; nullopt for the module's own codes.
std::optional<ULONG> CommonQueryAnswer(ULONG code);

}  // namespace velmora
