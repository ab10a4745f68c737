// The preview: a half-size grey plane in the difference-plane code, three
// quantisers per row pair (the second applies), coarsened until it fits the
// camera's fixed preview size.
#include <cmath>
#include <vector>

#include "code_book.h"
#include "plane_encoder.h"
#include "velmora/tarq_encoders.h"

namespace velmora {

namespace {

// Luminance of each 2 x 2 block of the picture.
std::vector<uint8_t> HalfSizeGrey(const RgbPicture& picture) {
    // The caller has checked that both sides are multiples of 4, so the halves are exact and even,
    // and 2 * y + dy and 2 * x + dx stay inside the picture.
    const int w = picture.width / 2, h = picture.height / 2;
    std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p =
                        &picture.pixels[((static_cast<size_t>(2 * y + dy)) * picture.width + 2 * x +
                                         dx) *
                                        3];
                    // The three weights add up to 1, so four white pixels give 4 x 255 = 1020 and
                    // a quarter of that is 255: the rounded mean fits a byte without clamping.
                    sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                }
            grey[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::lround(sum / 4));
        }
    return grey;
}

// Codes the whole plane at one setting. A fresh encoder and bit writer are made for each call, so
// a failed attempt leaves no state behind for the next, coarser one.
std::vector<uint8_t> EncodePlane(const std::vector<uint8_t>& grey, int w, int h,
                                 const tarq::CodeBook& book, int q, double lambda) {
    tarq::PlaneEncoder plane(book, tarq::Predictor::kDifference, w, lambda);
    tarq::BitWriter bits;
    std::vector<uint8_t> top(w), bottom(w);
    for (int k = 0; k < h / 2; ++k) {
        plane.SetQuantiser(q);
        // All three six-bit fields carry the q the encoder was just given, so the one that applies
        // matches its state. Six bits hold up to 63; the largest step used is 32.
        for (int i = 0; i < 3; ++i) bits.Put(q, 6);
        plane.EncodeRowPair(&grey[static_cast<size_t>(2 * k) * w],
                            &grey[static_cast<size_t>(2 * k + 1) * w], bits, top.data(),
                            bottom.data());
    }
    std::vector<uint8_t> bytes = bits.bytes();
    // These three zero bytes count towards the size that the caller compares with its limit.
    bytes.resize(bytes.size() + 3, 0);
    return bytes;
}

}  // namespace

TarqEncoded TarqEncodePreview(const RgbPicture& picture, const IpCompressionTable& table,
                              size_t paddedSize) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width % 4 != 0 ||
        picture.height % 4 != 0 || picture.width > 774)
        return {{}, "picture size must be multiples of 4 and at most 774 wide"};
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3)
        return {{}, "picture pixels do not match its size"};
    if (table.version != 1) return {{}, "compression table version must be 1"};
    const int w = picture.width / 2, h = picture.height / 2;
    const std::vector<uint8_t> grey = HalfSizeGrey(picture);
    const tarq::CodeBook book = tarq::MakeCodeBook(table);
    // From step to step q falls or stays and lambda rises, so bits weigh more against error. The
    // two steps with q = 16 differ only in lambda, 12 and then 30.
    static const struct {
        int q;
        double lambda;
    } kSteps[] = {{32, 2}, {24, 6}, {16, 12}, {16, 30}, {12, 60}, {8, 120}, {6, 400}, {4, 2000}};
    for (const auto& step : kSteps) {
        std::vector<uint8_t> bytes = EncodePlane(grey, w, h, book, step.q, step.lambda);
        // A paddedSize of 0 means no limit: the first step is returned at its natural length.
        // Otherwise the first step that fits wins and is filled with zeros to exactly paddedSize.
        if (paddedSize == 0 || bytes.size() <= paddedSize) {
            if (bytes.size() < paddedSize) bytes.resize(paddedSize, 0);
            return {bytes, {}};
        }
    }
    return {{}, "the preview does not fit the given size"};
}

}  // namespace velmora
