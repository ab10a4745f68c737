// The context's life and its configurable records.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "colour_tables.h"
#include "ipm_state.h"
#include "tarqip/fixed_tables.h"

namespace tarqip {

namespace {

// Four characters without a terminator, so they are compared and copied by length, not as strings.
constexpr char kSignature[4] = {'I', 'P', 'M', ' '};
constexpr char kEndedSignature[4] = {'?', '?', '?', ' '};

bool CarriesSignature(const IpmState* state) {
    return std::memcmp(state->signature, kSignature, 4) == 0;
}

void ReleaseWorkBuffers(ConversionState& conversion) {
    Release(conversion.mosaic);
    Release(conversion.rows);
    // Still told once the last strip has released the buffers.
    const uint32_t endedEarly = conversion.dataEndedEarly;
    // Nulls the freed pointers and closes the picture, so a later strip is refused until a new
    // first strip arrives.
    conversion = {};
    conversion.dataEndedEarly = endedEarly;
}

}  // namespace

void* AllocateZeroed(size_t bytes) {
    // Whole cache lines: the vector kernels' table and row loads then never
    // straddle two.
    constexpr size_t kLine = 64;
    // Rounding up adds as much as 63 bytes, which must not wrap round to a small size.
    if (bytes > SIZE_MAX - kLine) return nullptr;
    // aligned_alloc expects a multiple of the alignment: 1 becomes 64 and 65 becomes 128. Zero
    // also becomes 64, so an empty request still yields a usable block.
    const size_t rounded = bytes == 0 ? kLine : (bytes + kLine - 1) / kLine * kLine;
    void* block = std::aligned_alloc(kLine, rounded);
    if (block) std::memset(block, 0, rounded);
    return block;
}
// Pairs with AllocateZeroed and accepts null, which the failure and closing paths rely on.
void Release(void* block) {
    std::free(block);
}

IpResult CheckContext(IpContext* context) {
    // Null and alignment are tested before the signature is read through the state pointer. The
    // two error codes must stay distinct, because IpInitIPM takes IP_NOT_INITIALISED as its signal
    // to go ahead.
    if (!context || reinterpret_cast<uintptr_t>(context) % alignof(IpmState) != 0)
        return IP_BAD_ARGUMENT;
    return CarriesSignature(StateOf(context)) ? IP_OK : IP_NOT_INITIALISED;
}

void ReleaseConversionBuffers(IpmState* state) {
    ReleaseWorkBuffers(state->conversion);
}

}  // namespace tarqip

using namespace tarqip;

IpResult IpInitIPM(IpContext* context) {
    // The signature is read from memory the caller may not have set up. Anything other than an
    // exact match counts as a fresh context, including one closed by IpEndIPM, which can therefore
    // be opened again.
    IpResult check = CheckContext(context);
    if (check == IP_OK) return IP_ALREADY_INITIALISED;
    if (check == IP_BAD_ARGUMENT) return check;
    // Both blocks are obtained before the context is touched, so running out of memory leaves it
    // as it was.
    auto* tables = static_cast<ColourTables*>(AllocateZeroed(sizeof(ColourTables)));
    auto* codes = static_cast<CodeTables*>(AllocateZeroed(sizeof(CodeTables)));
    if (!tables || !codes) {
        Release(tables);
        Release(codes);
        return IP_NO_MEMORY;
    }

    std::memset(context, 0, sizeof *context);
    IpmState* state = StateOf(context);
    std::memcpy(state->signature, kSignature, 4);
    state->tables = tables;
    state->codes = codes;
    state->display = kDefaultDisplay;
    // Marked as changed although the values are the defaults: conversion to RGB stays refused
    // until IpCalculateColorTables has filled the tone table and display matrix.
    state->displayChanged = state->displayIsDefault = 1;
    tables->cameraMatrix = kDefaultCameraMatrix;
    state->matrixChanged = state->matrixIsDefault = 1;
    state->compression = kDefaultCompressionTable;
    // Code tables have no change flag; they are rebuilt wherever the compression table is set, so
    // decoding works without a separate call.
    BuildCodeTables(*state->codes, state->compression);
    std::memcpy(tables->colour, DefaultColourTables().colour, sizeof tables->colour);
    // The tone table is still all zero here, and so is the wide tone table made from it.
    // IpCalculateColorTables packs again once the tones exist.
    PackColourTables(*tables);
    std::memcpy(tables->linearisation, kLinearisation, sizeof tables->linearisation);
    return IP_OK;
}

IpResult IpEndIPM(IpContext* context) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    IpmState* state = StateOf(context);
    Release(state->tables);
    state->tables = nullptr;
    Release(state->codes);
    state->codes = nullptr;
    ReleaseConversionBuffers(state);
    // From here CheckContext refuses the context, so a second call returns IP_NOT_INITIALISED and
    // does not reach the freed blocks.
    std::memcpy(state->signature, kEndedSignature, 4);
    return IP_OK;
}

IpResult IpGetDisplayCharacteristics(IpContext* context, IpDisplayCharacteristics* out) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!out) return IP_BAD_ARGUMENT;
    std::memcpy(out, &StateOf(context)->display, sizeof *out);
    return IP_OK;
}

IpResult IpSetDisplayCharacteristics(IpContext* context, const IpDisplayCharacteristics* in) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!in) return IP_BAD_ARGUMENT;
    IpDisplayCharacteristics display;
    std::memcpy(&display, in, sizeof display);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(display.gamma >= 0.1 && display.gamma <= 4.0)) return IP_BAD_ARGUMENT;
    IpmState* state = StateOf(context);
    state->display = display;
    state->displayChanged = 1;
    // Cleared even if the values equal the defaults; the tables are then calculated in full
    // instead of copied from the shared set.
    state->displayIsDefault = 0;
    return IP_OK;
}

IpResult IpInitDisplayCharacteristics(IpContext* context) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    IpmState* state = StateOf(context);
    // Restores the record but leaves the tables alone. They follow at the next
    // IpCalculateColorTables, and RGB strips are refused in between.
    state->display = kDefaultDisplay;
    state->displayChanged = state->displayIsDefault = 1;
    return IP_OK;
}

IpResult IpGetCameraColorMatrix(IpContext* context, IpCameraColorMatrix* out) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!out) return IP_BAD_ARGUMENT;
    std::memcpy(out, &StateOf(context)->tables->cameraMatrix, sizeof *out);
    return IP_OK;
}

IpResult IpSetCameraColorMatrix(IpContext* context, const IpCameraColorMatrix* in) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!in) return IP_BAD_ARGUMENT;
    IpmState* state = StateOf(context);
    // The matrix lives in the tables block, not in the context itself, so it is reachable just
    // between IpInitIPM and IpEndIPM.
    std::memcpy(&state->tables->cameraMatrix, in, sizeof *in);
    state->matrixChanged = 1;
    state->matrixIsDefault = 0;
    return IP_OK;
}

IpResult IpInitCameraColorMatrix(IpContext* context) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    IpmState* state = StateOf(context);
    state->tables->cameraMatrix = kDefaultCameraMatrix;
    // Both flags matter: one forces recalculation, the other permits the shared default tables if
    // the display is at its default too.
    state->matrixChanged = state->matrixIsDefault = 1;
    return IP_OK;
}

IpResult IpGetCompressionTable(IpContext* context, IpCompressionTable* out) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!out) return IP_BAD_ARGUMENT;
    std::memcpy(out, &StateOf(context)->compression, sizeof *out);
    return IP_OK;
}

IpResult IpSetCompressionTable(IpContext* context, const IpCompressionTable* in) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    // The version is checked before anything is stored, so a refused table leaves the current one
    // in force.
    if (!in || in->version != 1) return IP_BAD_ARGUMENT;
    IpmState* state = StateOf(context);
    std::memcpy(&state->compression, in, sizeof *in);
    // Takes effect with the next picture decoded. Later strips of an open picture read the
    // finished mosaic and are not affected.
    BuildCodeTables(*state->codes, state->compression);
    return IP_OK;
}

IpResult IpInitCompressionTable(IpContext* context) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    IpmState* state = StateOf(context);
    state->compression = kDefaultCompressionTable;
    // Rebuilt from the stored copy, which keeps IpGetCompressionTable and the decoder in
    // agreement.
    BuildCodeTables(*state->codes, state->compression);
    return IP_OK;
}
