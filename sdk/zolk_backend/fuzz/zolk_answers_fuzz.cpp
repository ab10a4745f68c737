// Whatever a camera answers, the Zolk parsers stay inside the answer; a firmware
// file of any bytes is checked without reading past its end.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "zolk_answers.h"
#include "zolk_firmware_file.h"
#include "zolk_link.h"

using namespace velmora::zolk;

namespace {

// The answer as the link delivers it: a fixed-size buffer, zero-filled.
template <size_t N>
std::array<uint8_t, N> Fixed(std::span<const uint8_t> input) {
    std::array<uint8_t, N> answer{};
    std::copy_n(input.begin(), std::min(N, input.size()), answer.begin());
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    const auto status = Fixed<kStatusAnswerSize>(input);
    ZolkStatus parsed;
    ZolkParseStatus(status, &parsed);
    ZolkIdent ident;
    ZolkParseIdent(status, &ident);
    uint32_t value = 0;
    ZolkParseToken(status, 'I', &value);
    ZolkParseToken(status, 'C', &value);
    uint16_t pictures = 0;
    ZolkParseShortStatus(Fixed<kShortStatusSize>(input), &pictures);
    ZolkPictureHeader header;
    ZolkParsePictureHeader(Fixed<kPictureHeaderSize>(input), &header);
    ZolkColorMatrix matrix;
    ZolkParseColorMatrix(Fixed<kColorMatrixAnswerSize>(input), &matrix);
    if (FirmwareFileComplete(input)) FirmwareFileValid(input);
    return 0;
}
