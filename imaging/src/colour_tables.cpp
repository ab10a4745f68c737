/*
 * Turns the display's characteristics and the camera's matrix into integer lookup tables, so that
 * colour conversion of a pixel comes down to table reads and additions. IpCalculateColorTables
 * drives the work from the change flags in the context: tone table and display matrix first, then
 * the colour entries, which need that matrix, and last the packed forms derived from both. The
 * arithmetic runs in double precision up to the table factors and in wrapped 32-bit integers after
 * them. The default settings take their colour entries from a set calculated once and shared
 * between contexts.
 */
#include "colour_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ipm_state.h"
#include "tarqip/fixed_tables.h"

namespace tarqip {

namespace {

using Matrix = double[3][3];

// Divides the adjugate by the determinant. The cyclic indices carry the cofactor signs themselves:
// for r = 0, c = 1 the term is m[2][1] * m[0][2] - m[2][2] * m[0][1], already negated. A zero
// determinant is not caught here; the infinities or NaNs it gives travel on to TruncateToInt32.
void Invert(const Matrix m, Matrix out) {
    double adj[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            adj[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    double det = m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = adj[r][c] / det;
}

// The result is written while the inputs are still being read, so out must be a different array
// from a and b.
void Multiply(const Matrix a, const Matrix b, Matrix out) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += a[r][k] * b[k][c];
            out[r][c] = sum;
        }
}

// Rounding toward zero into 32 bits; values out of range (or not a number,
// from a singular matrix) saturate.
int32_t TruncateToInt32(double v) {
    // NaN is the one value unequal to itself. This and the two range tests must come before the
    // cast, which is undefined for a value that does not fit.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The 32-bit product of the table calculation, wrapped as the 32-bit
// arithmetic it stands for, then shifted arithmetically.
int32_t ScaledProduct(int32_t linear, int32_t factor) {
    // Unsigned arithmetic wraps where signed overflow would be undefined. The 32768 is half of
    // 65536 and rounds the shift to nearest: linear 100 with factor 98304 (1.5) gives 9830400 +
    // 32768, and the shift yields 150.
    uint32_t product = static_cast<uint32_t>(linear) * static_cast<uint32_t>(factor) + 32768u;
    return static_cast<int32_t>(product) >> 16;
}

}  // namespace

void CalculateDisplayMatrix(const IpDisplayCharacteristics& d, double matrix[3][3]) {
    // Each column holds one primary's chromaticity, with z taken as 1 - x - y.
    const Matrix p = {{d.redX, d.greenX, d.blueX},
                      {d.redY, d.greenY, d.blueY},
                      {1.0 - d.redX - d.redY, 1.0 - d.greenX - d.greenY, 1.0 - d.blueX - d.blueY}};
    double xw, yw;
    DisplayWhitePoint(d.whiteTemperature, xw, yw);
    // The white point as XYZ, scaled so that Y is 100; yw must not be zero.
    const double w[3] = {xw / yw * 100.0, 100.0, (1.0 - xw - yw) / yw * 100.0};
    Matrix pInverse;
    Invert(p, pInverse);
    double s[3];
    // Solves p * s = w, so s says how much of each primary adds up to white. Scaling the columns
    // of p by it below makes equal full drive of the three channels give the white point.
    for (int r = 0; r < 3; ++r)
        s[r] = pInverse[r][0] * w[0] + pInverse[r][1] * w[1] + pInverse[r][2] * w[2];
    Matrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = p[r][c] * s[c];
    Matrix mInverse;
    Invert(m, mInverse);
    // Applied right to left: reference primaries to XYZ, then XYZ to display drive. Swapping the
    // operands would give a different matrix.
    Multiply(mInverse, kReferencePrimaries, matrix);
}

void CalculateColourLookup(const double display[3][3], const IpCameraColorMatrix& camera,
                           const int16_t linearisation[256], ColourLookup& out) {
    for (int c = 0; c < 3; ++c) {
        double combined[4];
        for (int j = 0; j < 4; ++j) {
            combined[j] = 0.0;
            // Column 0 of the camera matrix is a constant term and columns 1 to 3 weight the three
            // inputs, hence the separate handling of combined[0] below.
            for (int k = 0; k < 3; ++k) combined[j] += display[c][k] * camera.m[k][j];
        }
        out.offsets[c] = static_cast<int16_t>(TruncateToInt32(1023.0 * combined[0] + 0.5));
        int32_t factors[3];
        // Factors are fixed point with 16 fraction bits, so 1.5 becomes 98304; ScaledProduct
        // shifts those bits out again.
        for (int k = 0; k < 3; ++k) factors[k] = TruncateToInt32(65536.0 * combined[k + 1]);
        for (int v = 0; v < 256; ++v) {
            // A channel is the sum of one entry from each of its three tables, so the offset goes
            // into the first one alone and is counted once.
            out.colour[c][0][v] =
                static_cast<int16_t>(ScaledProduct(linearisation[v], factors[0]) + out.offsets[c]);
            out.colour[c][1][v] = static_cast<int16_t>(ScaledProduct(linearisation[v], factors[1]));
            out.colour[c][2][v] = static_cast<int16_t>(ScaledProduct(linearisation[v], factors[2]));
        }
    }
}

void CalculateToneTable(const uint8_t base[1024], double gamma, uint8_t tone[1024]) {
    // A gamma of 2.3 gives exponent 1 and reproduces the base table; 0 and 255 stay fixed for any
    // positive gamma. The range 0.1 to 4.0 accepted by IpSetDisplayCharacteristics keeps the
    // exponent between 0.575 and 23.
    const double exponent = 2.3 / gamma;
    for (int i = 0; i < 1024; ++i)
        tone[i] = static_cast<uint8_t>(
            TruncateToInt32(255.0 * std::pow(base[i] / 255.0, exponent) + 0.5));
}

const ColourLookup& DefaultColourTables() {
    static const ColourLookup tables = [] {
        ColourLookup lookup;
        double display[3][3];
        CalculateDisplayMatrix(kDefaultDisplay, display);
        CalculateColourLookup(display, kDefaultCameraMatrix, kLinearisation, lookup);
        // The colour entries already contain the offsets; this clears just the separate list, so a
        // context on default settings reports zeros there.
        std::memset(lookup.offsets, 0, sizeof lookup.offsets);
        return lookup;
    }();
    return tables;
}

void PackColourTables(ColourTables& tables) {
    for (int i = 0; i < kWideToneSize; ++i) {
        // Index i stands for the sum i - kWideToneOffset. Sums below 0 repeat the first tone and
        // sums above 1023 the last, so a lookup needs no clamp of its own.
        const int v = i - kWideToneOffset;
        tables.wideTone[i] = tables.tone[v < 0 ? 0 : v > 1023 ? 1023 : v];
    }
    // Each lane's biases keep every entry non-negative; where the sums allow,
    // they add up to the wide tone table's offset, so a lane is its index.
    int32_t bias[3][3];
    bool inRange = true;
    for (int c = 0; c < 3; ++c) {
        int low = 0, high = 0;
        for (int k = 0; k < 3; ++k) {
            const int16_t* entries = tables.colour[c][k];
            const int lowest = *std::min_element(entries, entries + 256);
            bias[c][k] = -lowest;
            low += lowest;
            high += *std::max_element(entries, entries + 256);
        }
        // The third bias takes whatever is left of the offset. With lowest entries -10, -20 and
        // -30 and an offset of 100, the biases are 10, 20 and 70; as long as low is not below
        // minus the offset, the remainder covers the third table's lowest entry.
        bias[c][2] = kWideToneOffset - bias[c][0] - bias[c][1];
        inRange = inRange && low >= -kWideToneOffset && high < kWideToneSize - kWideToneOffset;
    }
    tables.sumsInWideTone = inRange;
    // The total bias a lane holds after three words are added. One channel out of range puts all
    // three on the fixed bias, since the flag covers the whole table.
    tables.laneBias = inRange ? kWideToneOffset : 3 * kPackedBias;
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v) {
            uint64_t word = 0;
            // One word carries the entries of all three channels, so three additions produce three
            // sums. A negative entry would sign-extend in the cast and overwrite the lanes above
            // it, which is why the bias is added first.
            for (int c = 0; c < 3; ++c)
                word |= static_cast<uint64_t>(tables.colour[c][k][v] +
                                              (inRange ? bias[c][k] : kPackedBias))
                        << (kPackedLaneBits * c);
            tables.packed[k][v] = word;
        }
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            for (int v = 0; v < 256; ++v) {
                // Splits each entry into a table of low bytes and one of high bytes: -2 is stored
                // as 0xFE and 0xFF.
                const auto entry = static_cast<uint16_t>(tables.colour[c][k][v]);
                tables.colourBytes[c][k][0][v] = static_cast<uint8_t>(entry);
                tables.colourBytes[c][k][1][v] = static_cast<uint8_t>(entry >> 8);
            }
}

}  // namespace tarqip

using namespace tarqip;

IpResult IpCalculateColorTables(IpContext* context) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    IpmState* state = StateOf(context);
    ColourTables* tables = state->tables;
    if (state->displayChanged) {
        if (state->displayIsDefault)
            std::memcpy(tables->tone, BaseToneTable(), 1024);
        else
            CalculateToneTable(BaseToneTable(), state->display.gamma, tables->tone);
        CalculateDisplayMatrix(state->display, tables->displayMatrix);
    }
    // A changed camera matrix alone reuses the display matrix stored by an earlier call, so the
    // display step has to stay ahead of this one.
    if (state->displayChanged || state->matrixChanged) {
        if (state->displayIsDefault && state->matrixIsDefault) {
            const ColourLookup& defaults = DefaultColourTables();
            std::memcpy(tables->colour, defaults.colour, sizeof tables->colour);
            std::memcpy(state->offsets, defaults.offsets, sizeof state->offsets);
        } else {
            ColourLookup lookup;
            CalculateColourLookup(tables->displayMatrix, tables->cameraMatrix,
                                  tables->linearisation, lookup);
            std::memcpy(tables->colour, lookup.colour, sizeof tables->colour);
            std::memcpy(state->offsets, lookup.offsets, sizeof state->offsets);
        }
    }
    // Runs on each call, after both tone and colour are final, because the packed tables are
    // copies that do not follow later changes.
    PackColourTables(*tables);
    // Cleared last; while either flag is set, the RGB conversion answers IP_TABLES_STALE.
    state->displayChanged = state->matrixChanged = 0;
    return IP_OK;
}
