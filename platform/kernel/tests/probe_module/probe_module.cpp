// A tiny plug-in for the module loading tests. It carries its own copy of
// the kernel library, as every plug-in does.
#include "velmora/kernel.h"

VELMORA_EXPORT ULONG ProbeAnswer(void) {
    return 42;
}

VELMORA_EXPORT PVOID ProbeAllocate(ULONG size) {
    PVOID block = nullptr;
    return DosAllocMem(&block, size, PAG_COMMIT | PAG_READ | PAG_WRITE) == NO_ERROR ? block
                                                                                    : nullptr;
}
