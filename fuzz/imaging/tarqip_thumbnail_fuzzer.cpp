// IpConvertThumbnailToRGBEx with arbitrary layouts and data.
#include <vector>

#include "fuzz_input.h"

// Converts the input's remaining bytes as a thumbnail, using a fuzzed layout with sizes below 400.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FuzzContext context(in);
    IpImageLayout layout = TakeLayout(in, 400);
    // Both fields get the same value: 2 if the byte divides by 8, otherwise 0.
    layout.firstRow = layout.rowCount = in.Take(1) % 8 == 0 ? 2 : 0;
    size_t length;
    auto thumbnail = in.Rest(length);
    std::vector<uint8_t> out(static_cast<size_t>(400) * 400 * 3);
    IpConvertThumbnailToRGBEx(context.block.get(), thumbnail.get(), length, out.data(), &layout);
    return 0;
}
