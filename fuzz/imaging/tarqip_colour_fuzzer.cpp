// IpConvertImageToRGBEx with arbitrary tables, layouts and strip sequences.
#include <vector>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FuzzContext context(in);
    IpImageLayout layout = TakeLayout(in, 800);
    const int strips = 1 + static_cast<int>(in.Take(1) % 4);
    size_t length;
    auto stream = in.Rest(length);
    // Room for the largest strip a valid layout can ask for.
    std::vector<uint8_t> out(static_cast<size_t>(800) * 800 * 3);
    IpProgress progress{};
    for (int i = 0; i < strips; ++i) {
        IpResult r = IpConvertImageToRGBEx(context.block.get(), stream.get(), length, out.data(),
                                           &layout, &progress);
        if (r != IP_OK) break;
        layout.firstRow = static_cast<uint16_t>(layout.firstRow + layout.rowCount);
        layout.firstStrip = 0;
    }
    return 0;
}
