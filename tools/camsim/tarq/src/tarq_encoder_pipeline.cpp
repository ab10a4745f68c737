/*
 * Turns pictures into the data a camera would send: compressed shots, thumbnails, previews and
 * whole card files. The constructor prepares the three compression tables and the colour matrix
 * record, and the const methods then only read them. Shoot produces the compressed data that
 * CardFile later wraps, together with the information and status records from the camera state.
 * Failures come back as an empty optional with a text in the error argument.
 */
#include "camsim/tarq_encoder_pipeline.h"

#include <cstdio>
#include <cstring>

#include "camsim/matrix_element.h"
#include "native_file.h"
#include "velmora/tarq_encoders.h"

namespace velmora::camsim {
namespace {

RgbPicture ToEncoderPicture(const RgbImage& image) {
    return RgbPicture{image.width, image.height, image.rgb};
}

// The record as the host parses it: the matrix and its exact fractions.
void ParseRecord(const std::string& record, std::array<double, kTarqMatrixElements>& matrix,
                 TarqRationalMatrix& rationals) {
    // The span has a fixed size, so the record must hold at least kTarqMatrixRecordSize
    // characters.
    TarqParseColorMatrix(
        std::span<const uint8_t, kTarqMatrixRecordSize>(
            reinterpret_cast<const uint8_t*>(record.data()), kTarqMatrixRecordSize),
        matrix, rationals);
}

uint32_t Get32(const uint8_t* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
}

// The picture header the native file records, from the information reply.
TarqPictureHeader HeaderOf(std::span<const uint8_t, tarq::kPictureInfoReplySize> r) {
    // The offsets must agree with those written by TarqCameraState::NewPictureInfo; moving a byte
    // there means moving it here.
    TarqPictureHeader h{};
    h.firstByte = r[0];
    h.secondByte = r[1];
    h.pictureNumber = static_cast<uint16_t>((r[2] << 8) | r[3]);
    h.qualityCode = r[4];
    h.compressedSize = Get32(&r[8]);
    h.timeTaken = static_cast<int32_t>(Get32(&r[12]));
    h.flashFired = r[16];
    h.flashMode = r[17];
    h.exposureA = r[18];
    h.focusStep = r[19];
    h.focusMode = r[20];
    h.zoomCode = r[21];
    h.byte22 = r[22];
    h.exposureB = r[24];
    h.exposureC = r[25];
    h.selfTimer = r[27];
    h.exposureTime = Get32(&r[28]);
    h.aperture = r[33];
    h.battery = r[34];
    h.exposureProgram = r[35];
    h.cameraValue = r[36];
    std::memcpy(h.description, &r[37], 8);
    // The label can fill all 8 bytes, so the ninth is set to zero to end the text.
    h.description[8] = 0;
    h.orientation = 0;
    return h;
}

KxImageProcessing DefaultProcessing() {
    return KxImageProcessing{1, 1, 0, 1, {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 2.3, 6500.0}};
}

}  // namespace

// Writes the matrix as text: a 4-character prefix, then 12 fields of 8 characters, 100 in all. A
// field is the sign, five mantissa digits, a fixed 1 and the power of the divisor, so a negative
// element with mantissa 1234 and power 3 becomes 10123413. The length holds only while the
// mantissa fits five digits and the power one.
std::string TarqColourMatrixRecord(const IpCameraColorMatrix& matrix) {
    std::string record = "0100";
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const MatrixElement e = SplitMatrixElement(matrix.m[row][col]);
            char field[32];
            std::snprintf(field, sizeof field, "%c%05ld1%d", e.negative ? '1' : '0', e.mantissa,
                          e.divisorPower);
            record += field;
        }
    }
    return record;
}

TarqEncoderPipeline::TarqEncoderPipeline() {
    for (int q = 0; q < 3; ++q) tables_[static_cast<size_t>(q)] = TarqCameraCompressionTable(q);
    record_ = TarqColourMatrixRecord(TarqCameraColorMatrix());
    std::array<double, kTarqMatrixElements> parsed{};
    TarqRationalMatrix rationals{};
    // The matrix is read back from the record instead of being used directly, so pictures are
    // encoded with the same rounded values that the host gets from the record.
    ParseRecord(record_, parsed, rationals);
    // The parsed elements are copied as one flat run, so they must have the same order and element
    // type as matrix_.m.
    std::memcpy(matrix_.m, parsed.data(), sizeof matrix_.m);
}

std::vector<uint8_t> TarqEncoderPipeline::CompressionTablesReply() const {
    // The reply starts as zeros, and each table is placed at its own offset; bytes between tables
    // stay zero.
    std::vector<uint8_t> reply(tarq::kCompressionTablesReplySize, 0);
    for (size_t quality = 0; quality < tables_.size(); ++quality) {
        std::memcpy(&reply[tarq::kTableOffsetOfQuality[quality]], &tables_[quality],
                    sizeof(IpCompressionTable));
    }
    return reply;
}

// Encodes the full picture and its 96 by 64 thumbnail; either failure discards both. The quality
// code indexes the tables directly, so it must be 0, 1 or 2.
std::optional<TarqShot> TarqEncoderPipeline::Shoot(const RgbImage& picture, int qualityCode,
                                                   std::string* error) const {
    const RgbPicture source = ToEncoderPicture(picture);
    TarqEncoded data =
        TarqEncodePicture(source, tables_[static_cast<size_t>(qualityCode)], matrix_, qualityCode);
    if (!data.ok()) {
        *error = "picture encoder: " + data.error;
        return std::nullopt;
    }
    TarqEncoded thumbnail = TarqPackThumbnail(source, 96, 64);
    // The thumbnail reply has a fixed length, so any other size counts as a failure.
    if (!thumbnail.ok() || thumbnail.bytes.size() != tarq::kThumbnailReplySize) {
        *error = "thumbnail packer: " + thumbnail.error;
        return std::nullopt;
    }
    return TarqShot{std::move(data.bytes), std::move(thumbnail.bytes)};
}

// Uses the table of quality 1 whatever the camera's setting, which lets the camera cache previews
// by view alone.
std::optional<std::vector<uint8_t>> TarqEncoderPipeline::Preview(const RgbImage& picture,
                                                                 std::string* error) const {
    TarqEncoded preview =
        TarqEncodePreview(ToEncoderPicture(picture), tables_[1], tarq::kRawPreviewSize);
    if (!preview.ok() || preview.bytes.size() != tarq::kRawPreviewSize) {
        *error = "preview encoder: " + preview.error;
        return std::nullopt;
    }
    // The explicit move is needed because bytes is a member of a local object, which a plain
    // return would copy.
    return std::move(preview.bytes);
}

// Lays out a native file in one buffer: thumbnail and compressed data go in first, then the header
// is built over the same buffer, and finally the file is parsed to find where its picture data
// lies.
std::optional<TarqCardFile> TarqEncoderPipeline::CardFile(
    std::span<const uint8_t, tarq::kPictureInfoReplySize> info, const TarqShot& shot,
    const RgbImage& thumbnailPicture, std::span<const uint8_t, tarq::kStatusReplySize> status,
    std::string* error) const {
    TarqCardFile file;
    file.bytes.assign(kTarqDataOffset + shot.compressed.size(), 0);
    // The file's thumbnail: bottom row first, red-green-blue.
    for (int y = 0; y < 64; ++y) {
        // Picture row 0 goes to file row 63, which starts 63 * 288 = 18144 bytes into the
        // thumbnail, and row 63 goes to the start.
        std::memcpy(&file.bytes[kTarqHeaderSize + static_cast<size_t>(63 - y) * 96 * 3],
                    thumbnailPicture.Pixel(0, y), 96 * 3);
    }
    std::memcpy(&file.bytes[kTarqDataOffset], shot.compressed.data(), shot.compressed.size());
    std::array<double, kTarqMatrixElements> doubles{};
    TarqRationalMatrix rationals{};
    ParseRecord(record_, doubles, rationals);
    const TarqPictureHeader header = HeaderOf(info);
    // A quality code above 2 falls back to the middle table, keeping the index in range.
    const size_t quality = header.qualityCode <= 2 ? header.qualityCode : 1;
    const int built = NativeBuildTarqHeader(
        file.bytes, header, status, rationals,
        std::span<const uint8_t, kNativeTableSize>(
            reinterpret_cast<const uint8_t*>(&tables_[quality]), kNativeTableSize),
        DefaultProcessing());
    NativeCfaPlace place{};
    // The order of these tests matters: the file is parsed only if its header was built, and the
    // offset is used only if parsing worked. The last test makes sure the data range that
    // ReadPictureData cuts out lies inside the file.
    if (built != 0 || NativeCfaData(file.bytes, &place) != 0 ||
        place.offset + shot.compressed.size() > file.bytes.size()) {
        *error = "native file builder failed for a card picture";
        return std::nullopt;
    }
    file.dataOffset = place.offset;
    return file;
}

}  // namespace velmora::camsim
