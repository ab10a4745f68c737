// A plug-in with its own copy of the profile calls, as every access module
// has, for the test that a profile handle means the same inside it.
#include "velmora/profile.h"

VELMORA_EXPORT ULONG ProbeReadPort(HINI hini) {
    ULONG port = 0;
    ULONG length = sizeof port;
    return PrfQueryProfileData(hini, "Last", "Port", &port, &length) ? port : 0;
}

VELMORA_EXPORT BOOL ProbeWriteFolder(HINI hini, PCSZ folder) {
    return PrfWriteProfileString(hini, "Tarq", "ImgPath", folder);
}
