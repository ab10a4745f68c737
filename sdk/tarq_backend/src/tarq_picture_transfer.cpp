// Moving a picture from the camera into the caller's native buffer, and
// preparing the library for a picture (from the camera or a native file).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "kx_record_access.h"
#include "native_file.h"
#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_pictures.h"
#include "tarq_piece_transfer.h"
#include "tarq_progress.h"
#include "tarq_result.h"

namespace velmora::tarq {
namespace {

// Loads the matrix into the library unless it holds it already, so that the
// colour tables are only computed again when they change.
SHORT UseColorMatrix(IpContext* context, std::span<const double, kTarqMatrixElements> matrix) {
    // Asks the library for its present matrix and compares the elements exactly, so even a tiny
    // difference loads the new one. The record's rows are treated as one flat run of
    // kTarqMatrixElements numbers.
    IpCameraColorMatrix current{};
    IpResult result = IpGetCameraColorMatrix(context, &current);
    if (result != IP_OK) return MapImagingResult(result);
    if (std::equal(matrix.begin(), matrix.end(), &current.m[0][0])) return KX_OK;
    IpCameraColorMatrix wanted{};
    std::copy(matrix.begin(), matrix.end(), &wanted.m[0][0]);
    result = IpSetCameraColorMatrix(context, &wanted);
    // The tables are derived from the matrix, so they are computed only after it has been set.
    if (result == IP_OK) result = IpCalculateColorTables(context);
    return MapImagingResult(result);
}

// Copies the bytes into a real record because `table` may point anywhere inside a reply or file,
// without the record's alignment. At least sizeof record bytes must be readable there.
SHORT UseCompressionTable(IpContext* context, const uint8_t* table) {
    IpCompressionTable record{};
    std::memcpy(&record, table, sizeof record);
    return MapImagingResult(IpSetCompressionTable(context, &record));
}

// The file thumbnail at 1280 and the header area before it.
SHORT WriteFileHeader(TarqState& state, const TarqPictureLocation& location,
                      const TarqPictureHeader& header, const TarqRationalMatrix& matrix,
                      const uint8_t* table, std::span<uint8_t> file) {
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[kRawThumbnailSize]);
    if (!raw) return KX_ERR_NO_MEMORY;
    if (const SHORT read = TarqReadRawThumbnail(state, location, raw.get()); read != KX_OK) {
        return read;
    }
    IpImageLayout layout{};
    layout.fullWidth = layout.cropWidth = 96;
    layout.fullHeight = layout.cropHeight = 64;
    // The file's thumbnail is always BGR and unturned, whatever the caller's colour mode and
    // rotation are, unlike the one from TarqPictureInfo.
    layout.outputFormat = IP_FORMAT_BGR;
    layout.firstStrip = layout.lastStrip = 1;
    // The caller has checked that the buffer reaches the data offset, so header area and thumbnail
    // both fit.
    const std::span<uint8_t, kNativeThumbnailSize> thumbnail =
        file.subspan(kTarqHeaderSize).first<kNativeThumbnailSize>();
    const IpResult converted = IpConvertThumbnailToRGBEx(
        state.context.get(), raw.get(), kRawThumbnailSize, thumbnail.data(), &layout);
    if (converted != IP_OK) return MapImagingResult(converted);
    NativeFlipThumbnail(thumbnail);
    return static_cast<SHORT>(NativeBuildTarqHeader(
        file, header, std::span<const uint8_t, kStatusReplySize>(state.status.bytes), matrix,
        std::span<const uint8_t, kNativeTableSize>(table, kNativeTableSize), *state.settings));
}

}  // namespace

// Prepares the library and then fetches the data: refresh, locate, read header, matrix and tables,
// optionally write the file header, and last the picture itself. `info` must come from an earlier
// information call, since its number and file size drive the transfer.
SHORT TarqTransferPicture(KxCamera& camera, const KxPictInfo& info, KxBuffer& native,
                          const KxProgress& progress, bool fullFile) {
    if (!TarqConnectedSelector(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    // The data always lands after the header area and file thumbnail.
    constexpr int64_t kDataOffset = kTarqDataOffset;
    // Signed 64-bit arithmetic keeps a file size below the offset negative instead of turning it
    // into a huge length. The buffer must hold the offset even when only the compressed data is
    // wanted.
    const int64_t total = int64_t{info.fileSize} - kDataOffset;
    if (native.size < kDataOffset || total > int64_t{native.size} - kDataOffset) {
        return KX_ERR_PARAMETER;
    }
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    TarqPictureLocation location{};
    if (const SHORT located = TarqLocatePicture(state, info.number, &location); located != KX_OK) {
        return located;
    }
    TarqLink& link = *state.link;
    link.Sleep(10);
    if (!ReportProgress(progress, KX_STAGE_BEGIN, 0, KX_TEXT_TRANSFER_BEGIN)) {
        return KX_ERR_CANCELLED;
    }
    TarqPictureHeader header{};
    if (const SHORT read = TarqReadPictureHeader(state, location, &header); read != KX_OK) {
        return read;
    }
    // The old picture is forgotten before the new one is loaded. The length stays 0 until every
    // byte has arrived, so a failed or cancelled transfer does not leave a length for incomplete
    // data.
    state.nativeFlag = 0;
    state.compressedOffset = kTarqDataOffset;
    state.compressedLength = 0;

    link.Sleep(10);
    uint8_t record[kTarqMatrixRecordSize];
    if (const TarqResult read = TarqCommand(link, kOpReadColorMatrix, 0, 0, record);
        read != kTarqOk) {
        return MapLinkResult(read);
    }
    // The same record is parsed into two forms: the doubles go to the library, the rationals into
    // the native file's header.
    double elements[kTarqMatrixElements];
    TarqRationalMatrix rationals{};
    if (!TarqParseColorMatrix(std::span<const uint8_t, kTarqMatrixRecordSize>(record), elements,
                              rationals)) {
        return KX_ERR_INTERNAL;
    }
    if (const SHORT used = UseColorMatrix(state.context.get(), elements); used != KX_OK)
        return used;

    uint8_t tables[kCompressionTablesReplySize];
    if (const TarqResult read = TarqCommand(link, kOpReadCompressionTables, 0, 0, tables);
        read != kTarqOk) {
        return MapLinkResult(read);
    }
    // This test must come before the lookup below, because the quality code indexes the offset
    // table.
    if (header.qualityCode > 2) return KX_ERR_INTERNAL;
    // One reply carries the tables of the different qualities. The chosen one points into the
    // local buffer and is valid only until this function returns.
    const uint8_t* table = tables + kTableOffsetOfQuality[header.qualityCode];
    if (const SHORT used = UseCompressionTable(state.context.get(), table); used != KX_OK)
        return used;

    auto* data = static_cast<uint8_t*>(native.data);
    // Has to happen before the picture command: it reads the thumbnail with a command of its own,
    // and after the picture command the link carries picture data.
    if (fullFile) {
        const SHORT written =
            WriteFileHeader(state, location, header, rationals, table,
                            std::span<uint8_t>(data, static_cast<size_t>(native.size)));
        if (written != KX_OK) return written;
    }

    link.Sleep(10);
    const uint8_t opcode =
        location.medium == TarqMedium::kMemory ? kOpReadMemoryPicture : kOpReadCardPicture;
    if (const TarqResult sent = TarqCommand(link, opcode, location.index); sent != kTarqOk) {
        return MapLinkResult(sent);
    }
    // With no data expected there is nothing to receive, and the length stays 0.
    if (total <= 0) return KX_OK;
    const SHORT received =
        TarqReceivePieces(link, data + kTarqDataOffset, static_cast<uint32_t>(total), progress);
    if (received == KX_OK) state.compressedLength = static_cast<uint32_t>(total);
    return received;
}

// Does for a native file what TarqTransferPicture does for the camera: it notes where the
// compressed data lies and loads the table and matrix. The data is not copied, so the same buffer
// is needed again for decoding.
SHORT TarqPrepareFromFile(TarqState& state, const KxBuffer& native) {
    // The size is tested first, as a negative one would become enormous when converted to size_t.
    if (native.size <= 0 || !sdk::Readable(native.data, static_cast<size_t>(native.size))) {
        return KX_ERR_PARAMETER;
    }
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(native.data),
                                        static_cast<size_t>(native.size));
    NativeCfaPlace place{};
    if (const int found = NativeCfaData(file, &place); found != KX_OK) {
        return static_cast<SHORT>(found);
    }
    // The place is taken from the file itself and not assumed to be kTarqDataOffset.
    state.compressedOffset = place.offset;
    state.compressedLength = place.length;
    uint8_t table[kNativeTableSize];
    if (const int read = NativeCompressionTable(file, table); read != KX_OK) {
        return static_cast<SHORT>(read);
    }
    if (const SHORT used = UseCompressionTable(state.context.get(), table); used != KX_OK)
        return used;
    double matrix[kTarqMatrixElements];
    if (const int read = NativeGetColorMatrix(file, matrix); read != KX_OK) {
        return static_cast<SHORT>(read);
    }
    return UseColorMatrix(state.context.get(), matrix);
}

}  // namespace velmora::tarq
