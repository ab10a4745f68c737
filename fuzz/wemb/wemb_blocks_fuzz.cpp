// Arbitrary bytes as what the camera sends during a picture transfer: the
// receive loop must neither overrun its buffer nor hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scripted_port.h"
#include "velmora/wemb_format.h"
#include "velmora/wemb_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::testing::ScriptedPort port;
    port.Deliver({data, size});
    std::vector<uint8_t> received(velmora::kWembPictureDataLimit);
    size_t count = 0;
    velmora::WembReceive(
        port, received, [](int) { return true; }, &count);
    return 0;
}
