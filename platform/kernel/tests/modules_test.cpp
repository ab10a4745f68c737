/*
 * Tests loading plug-ins with DosLoadModule, finding their exports by name and giving them back
 * with DosFreeModule. Most of it works on the real kernel_probe library, whose exports are called
 * through Resolve. Loads are counted per module, so each test frees what it loaded; otherwise a
 * handle would stay alive into the next test.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "velmora/kernel.h"

namespace {

namespace fs = std::filesystem;

// Starts from the running program, so the working directory does not matter: a test in build/bin
// gets build/bin/../lib/velmora/kernel_probe.so.
fs::path ProbePath() {
    return fs::read_symlink("/proc/self/exe").parent_path() / ".." / "lib" / "velmora" /
           "kernel_probe.so";
}

// F must be the export's true signature, as the cast checks nothing. The lookup uses EXPECT
// because ASSERT cannot stand in a function that returns a value.
template <typename F>
F Resolve(HMODULE module, const char* name) {
    PFN fn = nullptr;
    EXPECT_EQ(DosQueryProcAddr(module, 0, name, &fn), NO_ERROR) << name;
    return reinterpret_cast<F>(fn);
}

TEST(DosLoadModule, LoadsAPlugInByNameAndCountsLoads) {
    HMODULE first = 0, second = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "kernel_probe", &first), NO_ERROR);
    ASSERT_EQ(DosLoadModule(nullptr, 0, "kernel_probe", &second), NO_ERROR);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Resolve<ULONG (*)()>(first, "ProbeAnswer")(), 42u);

    PFN missing = nullptr;
    EXPECT_EQ(DosQueryProcAddr(first, 0, "NoSuchExport", &missing), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(DosQueryProcAddr(first, 7, "ProbeAnswer", &missing), ERROR_INVALID_PARAMETER)
        << "exports are found by name only";

    EXPECT_EQ(DosFreeModule(first), NO_ERROR);
    EXPECT_EQ(Resolve<ULONG (*)()>(first, "ProbeAnswer")(), 42u) << "one load is still held";
    EXPECT_EQ(DosFreeModule(first), NO_ERROR);
    EXPECT_EQ(DosFreeModule(first), ERROR_INVALID_HANDLE) << "the last free ended the handle";
}

TEST(DosLoadModule, SharesKernelStateWithThePlugIn) {
    HMODULE module = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "kernel_probe", &module), NO_ERROR);
    auto allocate = Resolve<PVOID (*)(ULONG)>(module, "ProbeAllocate");
    // The plug-in has its own copy of the kernel library, so the query and the free below succeed
    // only if both copies share one record of blocks.
    PVOID block = allocate(256);
    ASSERT_NE(block, nullptr);
    ULONG length = 256, flags = 0;
    ASSERT_EQ(DosQueryMem(block, &length, &flags), NO_ERROR);
    EXPECT_TRUE(flags & PAG_BASE);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR) << "a block from the plug-in is freed by the program";
    DosFreeModule(module);
}

TEST(DosLoadModule, RefusesNamesThatAreNotBare) {
    const char* names[] = {"../velmora/kernel_probe", "velmora/kernel_probe", "/tmp/x", "..",
                           "kernel_probe.so",         "kernel probe",         ""};
    for (const char* name : names) {
        // Starts at 99, so the check for 0 shows that a refused load clears the handle.
        HMODULE module = 99;
        EXPECT_EQ(DosLoadModule(nullptr, 0, name, &module), ERROR_INVALID_NAME) << name;
        EXPECT_EQ(module, 0u) << name;
    }
}

TEST(DosLoadModule, ReportsTheNameOfAMissingModule) {
    char failName[8] = "xxxxxxx";
    HMODULE module = 0;
    EXPECT_EQ(DosLoadModule(failName, sizeof failName, "no_such_module", &module),
              ERROR_MOD_NOT_FOUND);
    // The name is cut to the buffer: 7 of its 14 characters and the terminator fill the 8 bytes.
    EXPECT_STREQ(failName, "no_such");
}

TEST(DosLoadModule, SearchesTheModulePathForPlugInsAndLibraries) {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("velmora-modules-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The copy gets a "lib" prefix, yet is loaded below as "probe_copy": the search tries both
    // file name forms.
    fs::copy_file(ProbePath(), dir / "libprobe_copy.so", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "broken.so") << "not a shared object";
    // The first entry does not exist, which must not end the search before the second.
    setenv("VELMORA_MODULE_PATH", ("/nonexistent:" + dir.string()).c_str(), 1);

    HMODULE module = 0;
    // EXPECT and the test for 0, not ASSERT, so that the variable and the folder are cleaned up
    // even if the load fails.
    EXPECT_EQ(DosLoadModule(nullptr, 0, "probe_copy", &module), NO_ERROR);
    if (module != 0) {
        EXPECT_EQ(Resolve<ULONG (*)()>(module, "ProbeAnswer")(), 42u);
        DosFreeModule(module);
    }
    EXPECT_EQ(DosLoadModule(nullptr, 0, "broken", &module), ERROR_BAD_EXE_FORMAT);

    unsetenv("VELMORA_MODULE_PATH");
    fs::remove_all(dir);
}

}  // namespace
