// IpConvertPreviewToRGBEx with arbitrary tables, sizes and data.
#include <vector>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FuzzContext context(in);
    IpImageLayout layout = TakeLayout(in, 1000);
    if (in.Take(1) % 2) {  // mostly the halves the preview needs
        layout.cropWidth = static_cast<uint16_t>(layout.fullWidth / 2);
        layout.cropHeight = static_cast<uint16_t>(layout.fullHeight / 2);
    }
    size_t length;
    auto stream = in.Rest(length);
    std::vector<uint8_t> out(static_cast<size_t>(500) * 500 * 3);
    IpConvertPreviewToRGBEx(context.block.get(), stream.get(), length, out.data(), &layout);
    return 0;
}
