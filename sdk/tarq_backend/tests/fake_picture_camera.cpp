/*
 * Plays the camera's side of the protocol: the port's responder passes each transmission to
 * Answer, which tells handshake text, command packet, control byte and data block apart by length
 * and content. Command records the packet and starts replies through FakeBlockReply, whose later
 * blocks are drawn by the host's control bytes. The last accepted opcode and parameter are kept,
 * because a following host block does not say which command it belongs to. Tests shape the answers
 * through the public fields and read the recorded traffic from them.
 */
#include "fake_picture_camera.h"

#include <algorithm>
#include <cstring>

#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"
#include "tarqip.h"

namespace velmora::tarq::testing {
namespace {

// Block sizes include the checksum byte: 256 and 1024 bytes of data plus one.
constexpr size_t kRecordBlock = 257;
constexpr size_t kDataBlock = 1025;

uint16_t Parameter16(const Bytes& packet) {
    return static_cast<uint16_t>(packet[2] << 8 | packet[3]);
}

// The library's own default table is a valid one for every quality.
std::array<uint8_t, 174> DefaultTable() {
    IpContext context;
    std::memset(&context, 0, sizeof context);
    IpInitIPM(&context);
    IpCompressionTable table{};
    IpGetCompressionTable(&context, &table);
    IpEndIPM(&context);
    std::array<uint8_t, 174> bytes{};
    std::memcpy(bytes.data(), &table, bytes.size());
    return bytes;
}

}  // namespace

// Each row is an offset followed by three factors, so the diagonal sits at column row + 1. The
// record has 4 + 12 * 8 = 100 characters.
std::string IdentityMatrixRecord() {
    std::string record = "0001";
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            record += column == row + 1 ? "01000014" : "00000000";
        }
    }
    return record;
}

std::array<uint8_t, 256> MemoryPictureInfo(uint16_t number, uint8_t quality,
                                           uint32_t compressedSize) {
    std::array<uint8_t, 256> info{};
    info[2] = static_cast<uint8_t>(number >> 8);
    info[3] = static_cast<uint8_t>(number);
    info[4] = quality;
    // High byte first: 0x00012345 is stored as 00 01 23 45.
    for (int i = 0; i < 4; ++i) info[8 + i] = static_cast<uint8_t>(compressedSize >> (24 - 8 * i));
    std::memcpy(&info[37], "DESCRIBE", 8);
    return info;
}

FakePictureCamera::FakePictureCamera() : matrixRecord(IdentityMatrixRecord()) {
    const std::array<uint8_t, 174> table = DefaultTable();
    // Three tables of 174 bytes lie back to back after two leading bytes, and 2 + 3 * 174 = 524
    // fills the array exactly.
    for (int offset : {2, 176, 350}) std::copy(table.begin(), table.end(), &tables[offset]);
    const char owner[] = "Picture camera owner, 32 chars..";
    std::memcpy(&status[80], owner, 32);
    // Quality code 1 selects the second entry of each "pictures left" list, at 42 + 2 = 44 for
    // memory and 58 + 2 = 60 for the card, so 20 and 30 pictures still fit.
    status[19] = 1;
    SetWord(44, 20);
    SetWord(60, 30);
}

void FakePictureCamera::SetWord(int offset, uint16_t value) {
    status[offset] = static_cast<uint8_t>(value >> 8);
    status[offset + 1] = static_cast<uint8_t>(value);
}

// Keeps the picture lists and the status reply in step; resizing a list directly would leave the
// reported count behind. An `onCard` of 0 is an inserted but empty card. Pictures already present
// are kept up to the new count.
void FakePictureCamera::SetCounts(uint16_t inMemory, int onCard) {
    memory.resize(inMemory);
    SetWord(34, inMemory);
    status[30] = onCard >= 0 ? 0x80 : 0x00;
    card.resize(onCard >= 0 ? static_cast<size_t>(onCard) : 0);
    SetWord(50, static_cast<uint16_t>(onCard >= 0 ? onCard : 0));
}

std::vector<uint8_t> FakePictureCamera::Opcodes() const {
    std::vector<uint8_t> opcodes;
    for (const Bytes& packet : packets) opcodes.push_back(packet[0]);
    return opcodes;
}

int FakePictureCamera::ControlCount(uint8_t byte) const {
    return static_cast<int>(std::count(controls.begin(), controls.end(), byte));
}

void FakePictureCamera::Attach(ScriptedPort& port) {
    // The responder holds a pointer to this object, so the camera must stay in place for as long
    // as the port may call it.
    port.SetResponder([this](const Bytes& sent, ScriptedPort&) { return Answer(sent); });
}

// The acceptance byte and the first block arrive together in one answer; the host's control bytes
// fetch the rest.
Bytes FakePictureCamera::StartReply(Bytes data, size_t blockSize) {
    Bytes answer{kAccepted};
    const Bytes block = reply_.Start(std::move(data), blockSize);
    answer.insert(answer.end(), block.begin(), block.end());
    return answer;
}

Bytes FakePictureCamera::Completion(uint8_t opcode) const {
    const auto found = completion.find(opcode);
    return Bytes{kAccepted, found == completion.end() ? uint8_t{0} : found->second};
}

Bytes FakePictureCamera::Command(const Bytes& packet) {
    const uint8_t opcode = packet[0];
    packets.push_back(packet);
    // A refused packet is still recorded, but lastOpcode_ and lastParameter_ keep the values of
    // the command before it.
    if (std::find(refused.begin(), refused.end(), opcode) != refused.end()) return {kRefused};
    lastOpcode_ = opcode;
    lastParameter_ = Parameter16(packet);
    auto pictureAt = [this](bool onCard, uint16_t index) -> const FakePicture* {
        const std::vector<FakePicture>& medium = onCard ? card : memory;
        // Picture numbers start at 1; 0 or a number past the end gives null, which the picture
        // commands answer with kRefused.
        return index >= 1 && index <= medium.size() ? &medium[index - 1] : nullptr;
    };
    // Opcodes 0x61 to 0x66 look on the card, all others in memory. The result matters only to the
    // picture commands below.
    const FakePicture* picture = pictureAt(opcode >= 0x61 && opcode <= 0x66, lastParameter_);
    switch (opcode) {
        case 0x7F:
            return StartReply(Bytes(status.begin(), status.end()), kRecordBlock);
        case 0x84:
            return StartReply(Bytes(tables.begin(), tables.end()), kRecordBlock);
        case 0x83:
            return StartReply(Bytes(matrixRecord.begin(), matrixRecord.end()), kRecordBlock);
        case 0x55:
            if (picture == nullptr) return {kRefused};
            return StartReply(Bytes(picture->info.begin(), picture->info.end()), kRecordBlock);
        case 0x65:
            if (picture == nullptr) return {kRefused};
            return StartReply(picture->cardHeader, kRecordBlock);
        case 0x56:
        case 0x66:
            if (picture == nullptr) return {kRefused};
            return StartReply(picture->thumbnail, kDataBlock);
        case 0x51:
        case 0x61:
            if (picture == nullptr) return {kRefused};
            return StartReply(picture->data, kDataBlock);
        case 0x85:
            return StartReply(preview, kDataBlock);
        case 0x13: {
            const auto found = firmware.find(lastParameter_);
            // A block that was not written reads back as 256 bytes of 0xFF.
            Bytes block = found != firmware.end() ? found->second : Bytes(256, 0xFF);
            // Flips one bit in the copy, so the stored firmware stays intact. The default of -1
            // matches no block, as the parameter is unsigned.
            if (lastParameter_ == corruptReadBack) block[7] ^= 0x40;
            return StartReply(block, kRecordBlock);
        }
        case 0xAE:
            bootMode = false;  // restarts with the new firmware
            return Completion(opcode);
        case 0x41:
            return {kAccepted};
        case 0x8D:
            bootMode = true;
            return Completion(opcode);
        case 0x9E:
        case 0x1D:
            return {kAccepted};  // the block and the completion follow
        default:
            return Completion(opcode);
    }
}

Bytes FakePictureCamera::Answer(const Bytes& sent) {
    // Tested first and only in boot mode: the handshake succeeds when the host gets its own text
    // back.
    if (bootMode && sent.size() == kHandshakeLength &&
        std::equal(sent.begin(), sent.end(), kHandshakeText.begin())) {
        return sent;
    }
    if (sent.size() == 8 && sent[7] == 0x1A) {
        // In boot mode, packets other than these six are recorded but get no answer, so the host
        // is left waiting.
        if (bootMode && sent[0] != 0x41 && sent[0] != 0x1E && sent[0] != 0x1D && sent[0] != 0x13 &&
            sent[0] != 0x21 && sent[0] != 0xAE) {
            packets.push_back(sent);
            return {};
        }
        return Command(sent);
    }
    // A single byte is taken as the host's verdict on the block last sent, and the running reply
    // decides what follows.
    if (sent.size() == 1) {
        controls.push_back(sent[0]);
        return reply_.Answer(sent[0]);
    }
    hostBlocks.push_back(sent);
    // A firmware block is 256 data bytes and a checksum. It is stored without the checksum under
    // the number from the 0x1D packet, where 0x13 finds it again.
    if (lastOpcode_ == 0x1D && sent.size() == 257) {
        firmware[lastParameter_] = Bytes(sent.begin(), sent.begin() + 256);
        return {kBlockGood, 0x00};
    }
    // A first byte of 0x80 marks the last piece, so the completion byte set for the current opcode
    // follows the acknowledgement; index 1 skips the acceptance byte in front of it.
    if (sent[0] == 0x80) return {kBlockGood, Completion(lastOpcode_)[1]};
    return {kBlockGood};
}

}  // namespace velmora::tarq::testing
