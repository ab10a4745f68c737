// Moves a JPEG file of the camera's form into the camera's layout: the two
// quantisation tables (kept in zigzag order, as JPEG stores them) and the
// stuffed data of the three scans, Y, Cb and Cr.
#include <array>
#include <cstring>

#include "velmora/wemb_encoder.h"

namespace velmora {
namespace {

constexpr uint8_t kSof0 = 0xC0, kDqt = 0xDB, kSos = 0xDA, kEoi = 0xD9, kSoi = 0xD8;

// What Parse collects. Tables are indexed by their JPEG id and components by their order in the
// frame; haveTable lets a reference to an undefined table be caught after the walk, whichever
// segment came first. Scans are offsets into the input, which must stay unchanged until they are
// copied.
struct Parsed {
    std::array<std::array<uint8_t, 64>, 4> tables{};
    std::array<bool, 4> haveTable{};
    std::array<int, 3> componentIds{};
    std::array<int, 3> tableOfComponent{};
    bool haveFrame = false;
    std::vector<std::pair<size_t, size_t>> scans;  // data offset, length
    std::vector<int> scanComponents;
};

bool Fail(std::string* error, const char* text) {
    *error = text;
    return false;
}

bool ParseFrame(const uint8_t* p, size_t length, Parsed* parsed, std::string* error) {
    // Six fixed bytes and three for each of three components make 15. The length is tested first,
    // so the reads up to p[14] stay inside the segment.
    if (length != 15 || p[0] != 8 || p[5] != 3)
        return Fail(error, "not an 8-bit three-component frame");
    // Height comes before width, each high byte first: 0x01, 0xE0 is 256 + 224 = 480.
    const int width = p[3] << 8 | p[4], height = p[1] << 8 | p[2];
    if (width != kWembLumaWidth || height != kWembLumaHeight) return Fail(error, "not 480 x 240");
    // The high nibble is the horizontal factor, the low one the vertical: 0x32 is 3 x 2, so 480 x
    // 240 luminance goes with 160 x 120 colour.
    static const uint8_t kSampling[3] = {0x32, 0x11, 0x11};
    for (int c = 0; c < 3; ++c) {
        const uint8_t* component = p + 6 + c * 3;
        // The limit of 3 also keeps the table number a valid index into the four tables.
        if (component[1] != kSampling[c] || component[2] > 3)
            return Fail(error, "sampling is not Y 3 x 2 against the colour planes");
        parsed->componentIds[c] = component[0];
        parsed->tableOfComponent[c] = component[2];
    }
    parsed->haveFrame = true;
    return true;
}

bool ParseTables(const uint8_t* p, size_t length, Parsed* parsed, std::string* error) {
    // One segment may hold several tables of 65 bytes, an id byte and 64 values, so two take 130.
    // A non-zero high nibble would mean 16-bit values. A repeated id replaces the earlier table.
    for (size_t at = 0; at < length; at += 65) {
        if (length - at < 65 || (p[at] >> 4) != 0 || (p[at] & 0x0F) > 3)
            return Fail(error, "quantisation tables must be 8-bit");
        const int id = p[at] & 0x0F;
        std::memcpy(parsed->tables[id].data(), p + at + 1, 64);
        parsed->haveTable[id] = true;
    }
    return true;
}

// Entropy-coded data runs to the next marker that is not a stuffed 0xFF.
size_t ScanDataEnd(const std::vector<uint8_t>& jpeg, size_t at) {
    while (at + 1 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] != 0x00)) ++at;
    // If no marker is left, this stops at the last byte; too little then remains for Parse to read
    // a marker, and it reports a missing end of image.
    return at;
}

// Walks the segments from just after the start marker and succeeds only on reaching the end
// marker. Segments it has no use for, such as the Huffman tables, are stepped over by their
// length.
bool Parse(const std::vector<uint8_t>& jpeg, Parsed* parsed, std::string* error) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != kSoi)
        return Fail(error, "not a JPEG file");
    size_t at = 2;
    while (at + 2 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) return Fail(error, "marker expected");
        const uint8_t marker = jpeg[at + 1];
        if (marker == kEoi) return true;
        if (at + 4 > jpeg.size()) break;
        const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        // The length counts its own two bytes, so less than 2 would make bodyLength wrap round.
        if (length < 2 || at + 2 + length > jpeg.size()) return Fail(error, "segment past the end");
        const uint8_t* body = &jpeg[at + 4];
        const size_t bodyLength = length - 2;
        // These markers start frames of other coding processes. 0xC4, 0xC8 and 0xCC lie in the
        // same range but do not start a frame.
        if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return Fail(error, "not a baseline sequential JPEG");
        if (marker == kSof0 && !ParseFrame(body, bodyLength, parsed, error)) return false;
        if (marker == kDqt && !ParseTables(body, bodyLength, parsed, error)) return false;
        // Moves on before the scan is handled, because the entropy-coded data has no length of its
        // own and begins right behind the scan header.
        at += 2 + length;
        if (marker == kSos) {
            // One count byte, two bytes for the single component and three closing parameters make
            // 6.
            if (bodyLength != 6 || body[0] != 1)
                return Fail(error, "a scan must hold one component");
            parsed->scanComponents.push_back(body[1]);
            const size_t end = ScanDataEnd(jpeg, at);
            parsed->scans.emplace_back(at, end - at);
            at = end;
        }
    }
    return Fail(error, "no end of image");
}

void PutBigEndian16(uint8_t* p, size_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

}  // namespace

// Everything but the scan lengths is checked before output begins. The result is the format code,
// three 16-bit scan lengths, two quantisation tables and then the scans.
std::vector<uint8_t> WembWrapJpeg(const std::vector<uint8_t>& jpeg, std::string* error) {
    Parsed parsed;
    if (!Parse(jpeg, &parsed, error)) return {};
    if (!parsed.haveFrame || parsed.scans.size() != 3) {
        *error = "expected one frame and three scans";
        return {};
    }
    for (int c = 0; c < 3; ++c) {
        // Compares ids rather than assuming 1, 2, 3; the frame's sampling check has already put
        // the 3 x 2 plane first.
        if (parsed.scanComponents[c] != parsed.componentIds[c]) {
            *error = "scans must come in the order Y, Cb, Cr";
            return {};
        }
        if (!parsed.haveTable[parsed.tableOfComponent[c]]) {
            *error = "a component's quantisation table is missing";
            return {};
        }
    }
    // The header has room for one luminance table and one colour table.
    if (parsed.tableOfComponent[1] != parsed.tableOfComponent[2]) {
        *error = "both colour planes must share one quantisation table";
        return {};
    }
    // The header starts as zeros, so bytes that are not set below stay 0.
    std::vector<uint8_t> data(kWembHeaderBytes);
    PutBigEndian16(&data[0], kWembFormatCode);
    for (int c = 0; c < 3; ++c) {
        // The length field has 16 bits; without this test a scan of 65536 bytes would be recorded
        // as 0.
        if (parsed.scans[c].second > 0xFFFF) {
            *error = "a scan is too long for the camera's layout";
            return {};
        }
        // The three lengths go to offsets 2, 4 and 6, behind the two-byte format code.
        PutBigEndian16(&data[2 + 2 * c], parsed.scans[c].second);
    }
    std::memcpy(&data[kWembQuantOffset], parsed.tables[parsed.tableOfComponent[0]].data(), 64);
    std::memcpy(&data[kWembQuantOffset + 64], parsed.tables[parsed.tableOfComponent[1]].data(), 64);
    // The scans follow one another with no marker between them, so the header's lengths are what
    // separates them. Stuffed zero bytes are copied too and are included in those lengths.
    for (const auto& [offset, length] : parsed.scans)
        data.insert(data.end(), jpeg.begin() + static_cast<long>(offset),
                    jpeg.begin() + static_cast<long>(offset + length));
    return data;
}

}  // namespace velmora
