/*
 * Splits the messages pages share: a run is posted on to velmora's main client, a cancel acts
 * directly on the page's transfers. A false or nullopt result leaves the message or code to the
 * module itself.
 */
#include "velmora/module_page.h"

#include <velmora/win.h>

namespace velmora {

bool ModulePageMessage(const ModulePage& page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_SHOWPICTURES:
            WinPostMsg(page.mainClient, msg, mp1, mp2);
            return true;
        case UM_CANCEL:
            page.transfers.Cancel(static_cast<ULONG>(mp1));
            return true;
        default:
            return false;
    }
}

std::optional<ULONG> CommonQueryAnswer(ULONG code) {
    switch (code) {
        case Q_MODULEVERSION:
        case Q_INTERFACE:
        case Q_REQUIREDVERSION:
            return AM_VERSION(1, 1);
        default:
            return std::nullopt;
    }
}

}  // namespace velmora
