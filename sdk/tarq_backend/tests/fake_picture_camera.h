// A Tarq camera model for the picture, settings, preview and firmware
// operations behind a ScriptedPort: it answers every command of the table,
// serves replies in blocks of the command's size (acknowledged, repeated or
// aborted by the host), takes host-to-camera blocks, and records what the
// host sent. Line speeds are not modelled: it answers at any rate.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fake_block_reply.h"
#include "scripted_port.h"

namespace velmora::tarq::testing {

struct FakePicture {
    std::array<uint8_t, 256> info{};  // memory pictures
    Bytes cardHeader;                 // card pictures: the file's first 1280 bytes
    Bytes thumbnail = Bytes(3072, 0x35);
    Bytes data;  // compressed picture data
};

class FakePictureCamera {
  public:
    FakePictureCamera();

    void Attach(ScriptedPort& port);

    std::array<uint8_t, 113> status{};
    std::array<uint8_t, 524> tables{};
    std::string matrixRecord;
    std::vector<FakePicture> memory;
    std::vector<FakePicture> card;
    Bytes preview = Bytes(34816, 0x11);
    bool bootMode = false;
    // Completion byte of an opcode (0 by default); a refused opcode gets 0xE1.
    std::map<uint8_t, uint8_t> completion;
    std::vector<uint8_t> refused;

    std::vector<Bytes> packets;          // command packets, in order
    std::vector<uint8_t> controls;       // single bytes from the host
    std::vector<Bytes> hostBlocks;       // host-to-camera blocks
    std::map<uint16_t, Bytes> firmware;  // blocks written with 0x1D
    int corruptReadBack = -1;            // a block that reads back wrong

    void SetWord(int offset, uint16_t value);
    void SetCounts(uint16_t inMemory, int onCard);  // onCard -1: no card
    std::vector<uint8_t> Opcodes() const;
    int ControlCount(uint8_t byte) const;

  private:
    Bytes Answer(const Bytes& sent);
    Bytes Command(const Bytes& packet);
    Bytes StartReply(Bytes data, size_t blockSize);
    Bytes Completion(uint8_t opcode) const;

    FakeBlockReply reply_;
    uint8_t lastOpcode_ = 0;
    uint16_t lastParameter_ = 0;
};

// A colour matrix record of the identity (offsets 0, factors 1).
std::string IdentityMatrixRecord();
// A picture-information reply of a memory picture.
std::array<uint8_t, 256> MemoryPictureInfo(uint16_t number, uint8_t quality,
                                           uint32_t compressedSize);

}  // namespace velmora::tarq::testing
