// IpConvertImageToCFAEx with arbitrary compression tables, data and layouts.
// A whole decode is slow under the sanitizers: most inputs try a layout of
// their own (refused unless it is the one allowed), one in eight decodes.
#include <vector>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FuzzContext context(in);
    IpImageLayout layout{768, 512, 768, 512, IP_FORMAT_MOSAIC, 0, 0, 0, 512, 1, 1};
    if (in.Take(1) % 8 != 0) layout = TakeLayout(in, 1024);
    size_t length;
    auto stream = in.Rest(length);
    std::vector<uint8_t> mosaic(768 * 512);
    IpProgress progress{};
    IpConvertImageToCFAEx(context.block.get(), stream.get(), length, mosaic.data(), &layout,
                          &progress);
    return 0;
}
