// Loads each module named on the command line the way velmora and the
// access modules do, and resolves one export of it: the installed layout
// test runs a copy of this beside the installed programs.
#include <velmora/kernel.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s MODULE EXPORT [MODULE EXPORT...]\n", argv[0]);
        return 2;
    }
    int failures = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        HMODULE module = 0;
        char failName[64] = {};
        APIRET rc = DosLoadModule(failName, sizeof failName, argv[i], &module);
        PFN function = nullptr;
        if (rc == NO_ERROR) rc = DosQueryProcAddr(module, 0, argv[i + 1], &function);
        if (rc != NO_ERROR || function == nullptr) {
            std::fprintf(stderr, "%s: %s not loaded (%lu)\n", argv[0], argv[i],
                         static_cast<unsigned long>(rc));
            ++failures;
        }
        if (module != 0) DosFreeModule(module);
    }
    return failures == 0 ? 0 : 1;
}
