// The Zolk camera's own colour matrix and compression table in the camera's
// image context.
#include <cstring>

#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

// The table is kept as raw bytes and copied into a real structure, which avoids alignment trouble.
// cameraTable must hold at least sizeof table bytes.
SHORT SetTable(ZolkState& state) {
    IpCompressionTable table{};
    std::memcpy(&table, state.cameraTable.data(), sizeof table);
    return ZolkImagingError(IpSetCompressionTable(state.context.get(), &table));
}

}  // namespace

SHORT ZolkLoadCameraTables(ZolkState& state) {
    ZolkCalls calls = state.Calls();
    ZolkColorMatrix matrix;
    if (ZolkInternalStatus status = ZolkGetColorMatrix(calls, &matrix); status != kStatusOk) {
        return ZolkStatusToError(status);
    }
    std::memcpy(state.cameraMatrix.m, matrix.elements.data(), sizeof state.cameraMatrix.m);
    if (SHORT rc =
            ZolkImagingError(IpSetCameraColorMatrix(state.context.get(), &state.cameraMatrix));
        rc != KX_OK) {
        return rc;
    }
    if (ZolkInternalStatus status = ZolkGetCompressionTable(calls, state.cameraTable);
        status != kStatusOk) {
        return ZolkStatusToError(status);
    }
    // Set only once both matrix and table have been read, as the restore functions rely on both.
    // It stays set even if the library then refuses the table.
    state.hasCameraTables = true;
    return SetTable(state);
}

SHORT ZolkRestoreCameraTable(ZolkState& state) {
    if (!state.hasCameraTables)
        return ZolkImagingError(IpInitCompressionTable(state.context.get()));
    return SetTable(state);
}

SHORT ZolkRestoreCameraTables(ZolkState& state) {
    // Nothing to undo, or nothing to restore from, is success.
    if (!state.fileTablesLoaded || !state.hasCameraTables) return KX_OK;
    SHORT rc = ZolkImagingError(IpSetCameraColorMatrix(state.context.get(), &state.cameraMatrix));
    if (rc == KX_OK) rc = SetTable(state);
    // The colour tables are calculated from the context, so this comes after the matrix is back.
    if (rc == KX_OK) rc = ZolkImagingError(IpCalculateColorTables(state.context.get()));
    // Cleared only when all steps worked; after a failure the next call tries again.
    if (rc == KX_OK) state.fileTablesLoaded = false;
    return rc;
}

}  // namespace velmora::zolk
