// libjpeg as the oracle: streams built by libjpeg from known planes, wrapped
// into the camera's layout, must decode to the planes libjpeg itself decodes
// from the same file (raw-data mode, accurate integer transform).
//
// Tolerance: both decoders take the same dequantised coefficients; they
// differ only in the inverse transform. Ours is an exact two-pass product
// with a 12-bit table and rounding after each pass, libjpeg's "islow" a
// factored 13-bit transform; each stays within one level of the exact
// transform's rounded value, so samples may differ by at most 2, and such
// differences are rare (the mean absolute difference stays far below 0.1).
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "velmora/wemb_encoder.h"
#include "wemb_planes.h"

namespace velmora {
namespace {

struct JpegPlanes {
    std::vector<uint8_t> y, cb, cr;  // unsigned samples, as libjpeg gives them
};

struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

bool DecodeWithLibjpeg(const std::vector<uint8_t>& jpeg, JpegPlanes* out) {
    out->y.assign(kWembLumaWidth * kWembLumaHeight, 0);
    out->cb.assign(kWembChromaWidth * kWembChromaHeight, 0);
    out->cr.assign(kWembChromaWidth * kWembChromaHeight, 0);
    jpeg_decompress_struct info{};
    ErrorExit errorExit{};
    info.err = jpeg_std_error(&errorExit.manager);
    errorExit.manager.error_exit = OnError;
    if (setjmp(errorExit.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.raw_data_out = TRUE;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    JSAMPROW yRows[16], cbRows[8], crRows[8];
    JSAMPARRAY rows[3] = {yRows, cbRows, crRows};
    for (int top = 0; top < kWembLumaHeight; top += 16) {
        for (int i = 0; i < 16; ++i) yRows[i] = &out->y[(top + i) * kWembLumaWidth];
        for (int i = 0; i < 8; ++i) {
            cbRows[i] = &out->cb[(top / 2 + i) * kWembChromaWidth];
            crRows[i] = &out->cr[(top / 2 + i) * kWembChromaWidth];
        }
        jpeg_read_raw_data(&info, rows, 16);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Smooth fields with edges and noise, so that every category and many AC
// codes occur.
WembPlanes TestPlanes(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-40, 40);
    WembPlanes planes;
    planes.y.resize(kWembLumaWidth * kWembLumaHeight);
    planes.cb.resize(kWembChromaWidth * kWembChromaHeight);
    planes.cr.resize(planes.cb.size());
    for (int r = 0; r < kWembLumaHeight; ++r)
        for (int c = 0; c < kWembLumaWidth; ++c) {
            int v = (c * 255) / 480 + ((r / 24 + c / 40) % 2 ? 60 : -60) + noise(rng) / 2;
            if ((r / 8) % 7 == 3) v = (c % 2) ? 255 : 0;  // stripes of extreme swings
            planes.y[r * kWembLumaWidth + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    for (int r = 0; r < kWembChromaHeight; ++r)
        for (int c = 0; c < kWembChromaWidth; ++c) {
            planes.cb[r * kWembChromaWidth + c] =
                static_cast<int8_t>(std::clamp(c - 80 + noise(rng), -128, 127));
            planes.cr[r * kWembChromaWidth + c] =
                static_cast<int8_t>(std::clamp(60 - r + noise(rng), -128, 127));
        }
    return planes;
}

struct Agreement {
    int peak = 0;
    double mean = 0;
};

template <typename Ours>
Agreement Compare(const std::vector<Ours>& ours, const std::vector<uint8_t>& theirs, int offset) {
    Agreement a;
    long total = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int d = std::abs(int{ours[i]} + offset - theirs[i]);
        a.peak = std::max(a.peak, d);
        total += d;
    }
    a.mean = static_cast<double>(total) / static_cast<double>(ours.size());
    return a;
}

class WembOracle : public ::testing::TestWithParam<int> {};

TEST_P(WembOracle, PlanesAgreeWithLibjpeg) {
    const int quality = GetParam();
    std::string error;
    const auto jpeg =
        WembCompressPlanes(TestPlanes(static_cast<unsigned>(quality)), quality, &error);
    ASSERT_FALSE(jpeg.empty()) << error;
    const auto data = WembWrapJpeg(jpeg, &error);
    ASSERT_FALSE(data.empty()) << error;

    JpegPlanes expected;
    ASSERT_TRUE(DecodeWithLibjpeg(jpeg, &expected));
    std::vector<uint8_t> y(kWembLumaWidth * kWembLumaHeight);
    std::vector<int8_t> cb(kWembChromaWidth * kWembChromaHeight), cr(cb.size());
    ASSERT_EQ(WembDecodePlanes(data, {y.data(), cb.data(), cr.data()}), WembResult::kOk);

    const Agreement ay = Compare(y, expected.y, 0);
    const Agreement acb = Compare(cb, expected.cb, 128);
    const Agreement acr = Compare(cr, expected.cr, 128);
    for (const Agreement& a : {ay, acb, acr}) {
        EXPECT_LE(a.peak, 2);
        EXPECT_LT(a.mean, 0.1);
    }
    RecordProperty("y_peak", ay.peak);
    RecordProperty("y_mean_x1000", static_cast<int>(ay.mean * 1000));
}

INSTANTIATE_TEST_SUITE_P(Qualities, WembOracle, ::testing::Values(95, 90, 75, 50, 20, 5));

}  // namespace
}  // namespace velmora
