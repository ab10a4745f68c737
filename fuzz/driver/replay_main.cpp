// Stand-in for libFuzzer where it is not available (g++ builds): replays the
// seed corpus, then feeds deterministic pseudo-random inputs and mutations of
// the seeds, so that every ctest run exercises the target under sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Drives the linked fuzz target through this entry point. Arguments other than --iterations with
// its number are corpus directories; main runs their seeds unchanged, then alternates mutated
// seeds with random buffers. File order and the generator's seed are fixed, so the same corpus and
// options replay the same inputs. The target's return codes are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> LoadCorpus(const std::filesystem::path& dir) {
    std::vector<std::vector<uint8_t>> seeds;
    std::error_code ec;
    // A missing directory yields no seeds rather than an error.
    if (!std::filesystem::is_directory(dir, ec)) return seeds;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified, and mutations pick seeds by index, so sorting keeps runs
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

// Heap copy of exactly `size` bytes so that ASan sees any read past the end.
int RunOne(const std::vector<uint8_t>& input) {
    // An empty input still gets a one-byte block, because malloc(0) may return null.
    auto* copy = static_cast<uint8_t*>(std::malloc(input.empty() ? 1 : input.size()));
    if (!input.empty()) std::memcpy(copy, input.data(), input.size());
    int rc = LLVMFuzzerTestOneInput(copy, input.size());
    std::free(copy);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    long iterations = 1000;
    std::vector<std::filesystem::path> dirs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc)
            iterations = std::strtol(argv[++i], nullptr, 10);
        else
            dirs.emplace_back(argv[i]);
    }
    std::vector<std::vector<uint8_t>> seeds;
    for (const auto& dir : dirs) {
        auto more = LoadCorpus(dir);
        seeds.insert(seeds.end(), more.begin(), more.end());
    }
    for (const auto& seed : seeds) RunOne(seed);

    std::mt19937 rng(12345);
    for (long i = 0; i < iterations; ++i) {
        std::vector<uint8_t> input;
        // Even rounds mutate a seed; without seeds every round is random.
        if (!seeds.empty() && (i % 2 == 0)) {
            input = seeds[rng() % seeds.size()];
            size_t flips = 1 + rng() % 8;
            for (size_t f = 0; f < flips && !input.empty(); ++f)
                input[rng() % input.size()] = static_cast<uint8_t>(rng());
            // About one mutated input in four is cut to a strictly shorter length: 10 bytes become
            // 0 to 9.
            if (rng() % 4 == 0 && !input.empty()) input.resize(rng() % input.size());
        } else {
            input.resize(rng() % 4096);
            for (auto& b : input) b = static_cast<uint8_t>(rng());
        }
        RunOne(input);
    }
    std::printf("replayed %zu seeds and %ld generated inputs\n", seeds.size(), iterations);
    return 0;
}
