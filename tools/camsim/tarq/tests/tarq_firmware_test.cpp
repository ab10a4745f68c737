/*
 * Checks that firmware blocks can be written only into a prepared area, and that finishing needs
 * checksum parameters that match the flash contents.
 */
#include "camsim/tarq_firmware.h"

#include <gtest/gtest.h>

namespace velmora::camsim {
namespace {

TEST(TarqFirmwareFlash, BlocksNeedAPreparedAreaAndChecksumsCoverTheirArea) {
    TarqFirmwareFlash flash;
    TarqFirmwareBlock block;
    block.fill(0);
    block[0] = 0x34;
    block[1] = 0x12;
    EXPECT_FALSE(flash.Write(0, block));
    ASSERT_TRUE(flash.Prepare(0));
    EXPECT_FALSE(flash.Prepare(2));
    EXPECT_TRUE(flash.Write(0, block));
    EXPECT_FALSE(flash.Write(256, block));  // area 1 not prepared
    ASSERT_TRUE(flash.Prepare(1));
    block[0] = 0x01;
    block[1] = 0x00;
    EXPECT_TRUE(flash.Write(256, block));
    // Each area has 256 blocks, so 512 is the first number beyond area 1.
    EXPECT_FALSE(flash.Write(512, block));
    // Bytes 0x34, 0x12 form the word 0x1234, low byte first. The erased 0xFFFF words are even in
    // number and cancel out.
    EXPECT_EQ(flash.ChecksumWord(0), 0x1234);
    EXPECT_EQ(flash.ChecksumWord(1), 0x0001);
    EXPECT_EQ(flash.Read(1)->at(0), 0xFF);
    EXPECT_FALSE(flash.Read(512));

    EXPECT_FALSE(flash.Finish());
    flash.SetParameter(0x4F, 0x1234);
    flash.SetParameter(0x6C, 0x1234);
    flash.SetParameter(0x6D, 0x0001);
    EXPECT_TRUE(flash.Finish());
    ASSERT_TRUE(flash.Prepare(0));  // erasing changes the sums again
    EXPECT_FALSE(flash.Finish());
}

}  // namespace
}  // namespace velmora::camsim
