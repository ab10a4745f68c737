// A Zolk camera opened through the SDK's exports, on a fake camera line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "fake_zolk_camera.h"
#include "tarq.h"
#include "tarqip.h"
#include "zolk_backend.h"
#include "zolk_state.h"

namespace velmora::zolk::testing {

// The library's own table with a mark in a reserved byte, so that a test
// can tell the camera's table from the default.
inline Bytes CameraTable() {
    // The context serves only to read the default table; the copy in the local struct outlives
    // IpEndIPM.
    auto context = std::make_unique<IpContext>();
    IpInitIPM(context.get());
    IpCompressionTable table{};
    IpGetCompressionTable(context.get(), &table);
    IpEndIPM(context.get());
    table.reserved1[0] = 0x5A;
    Bytes bytes(sizeof table);
    std::memcpy(bytes.data(), &table, sizeof table);
    return bytes;
}

// The generator's sequence is fixed by its seed, so equal arguments give equal bytes in every run.
inline Bytes RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Base for tests that go through the exports. SetUp readies the fake, the opener and the driver
// but leaves the camera closed, so a test can change the camera before it calls Open.
class ZolkSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camera.compressionTable = CameraTable();
        SetZolkPortOpener([this](const std::string&, APIRET*) { return ViewOf(camera); });
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
        std::strcpy(name, "keep");
        record = KxCamera{&driver, 1, KX_SELECT_ZOLK, name, nullptr};
    }
    void TearDown() override {
        // An open that returns KX_ERR_BOOT_MODE also sets the backend, so the pointer decides
        // whether to close, not the result of the open.
        if (record.backend != nullptr) {
            EXPECT_EQ(KxCloseCamera(&record), KX_OK);
        }
        SetZolkPortOpener(nullptr);
    }

    void Open() { ASSERT_EQ(KxOpenCamera(&record), KX_OK); }
    ZolkState& State() { return *static_cast<ZolkState*>(record.backend); }
    // Pictures are numbered from 1 in the order added. The shifted seed gives the thumbnail other
    // bytes than the picture data.
    void AddPicture(size_t cfaSize, unsigned seed = 1) {
        FakePicture picture;
        picture.cfa = RandomBytes(cfaSize, seed);
        picture.rawThumbnail = RandomBytes(3072, seed + 100);
        camera.pictures.push_back(picture);
    }

    // Must come before the camera, which is built on it.
    VirtualClock lineClock;
    FakeZolkCamera camera{lineClock};
    KxDriver driver{};
    char name[40];
    KxCamera record{};
};

}  // namespace velmora::zolk::testing
