// Costs of the host services the camera code calls often: the memory query
// and the access check behind every SDK record check, committed memory, and
// settings writes that are on disk when they return.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "benchmark/benchmark.h"
#include "velmora/kernel.h"
#include "velmora/memory_access.h"
#include "velmora/profile.h"

namespace {

void BM_DosQueryMem(benchmark::State& state) {
    PVOID block = nullptr;
    DosAllocMem(&block, 64, PAG_COMMIT | PAG_READ | PAG_WRITE);
    for (auto _ : state) {
        ULONG length = 18, flags = 0;
        benchmark::DoNotOptimize(DosQueryMem(block, &length, &flags));
    }
    DosFreeMem(block);
}
BENCHMARK(BM_DosQueryMem);

// What a record check costs now: a record, and a picture-sized buffer.
void BM_MemoryWritable(benchmark::State& state) {
    auto size = static_cast<ULONG>(state.range(0));
    PVOID block = nullptr;
    DosAllocMem(&block, size, PAG_COMMIT | PAG_READ | PAG_WRITE);
    for (auto _ : state) benchmark::DoNotOptimize(velmora::MemoryWritable(block, size));
    DosFreeMem(block);
}
BENCHMARK(BM_MemoryWritable)->Arg(64)->Arg(768 * 512 * 3);

void BM_DosAllocFreeMem(benchmark::State& state) {
    auto size = static_cast<ULONG>(state.range(0));
    for (auto _ : state) {
        PVOID block = nullptr;
        DosAllocMem(&block, size, PAG_COMMIT | PAG_READ | PAG_WRITE);
        benchmark::DoNotOptimize(block);
        DosFreeMem(block);
    }
}
BENCHMARK(BM_DosAllocFreeMem)->Arg(4096)->Arg(640 * 480 * 3);

class ProfileFile {
  public:
    ProfileFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : ".";
        hini_ = PrfOpenProfile(0, (dir_ + "/velmora.ini").c_str());
        for (int i = 0; i < 40; ++i)
            PrfWriteProfileString(hini_, "Library", ("Camera " + std::to_string(i)).c_str(),
                                  "module");
    }
    ~ProfileFile() {
        PrfCloseProfile(hini_);
        std::filesystem::remove_all(dir_);
    }
    HINI hini() const { return hini_; }

  private:
    std::string dir_;
    HINI hini_ = 0;
};

// A window move writes its position: lock, re-read, replace, sync.
void BM_PrfWriteProfileData(benchmark::State& state) {
    ProfileFile file;
    LONG x = 0;
    for (auto _ : state) {
        ++x;
        benchmark::DoNotOptimize(PrfWriteProfileData(file.hini(), "MainWnd", "PosX", &x, sizeof x));
    }
}
BENCHMARK(BM_PrfWriteProfileData)->Unit(benchmark::kMicrosecond);

void BM_PrfQueryProfileData(benchmark::State& state) {
    ProfileFile file;
    LONG x = 12;
    PrfWriteProfileData(file.hini(), "MainWnd", "PosX", &x, sizeof x);
    for (auto _ : state) {
        ULONG length = sizeof x;
        benchmark::DoNotOptimize(PrfQueryProfileData(file.hini(), "MainWnd", "PosX", &x, &length));
    }
}
BENCHMARK(BM_PrfQueryProfileData);

}  // namespace

BENCHMARK_MAIN();
