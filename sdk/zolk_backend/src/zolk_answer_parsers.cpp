// Parsers of the camera's answers. Every read stays inside the answer; a
// field that is missing, too short or not camera hex where the camera must
// send digits makes the answer invalid.
#include <cmath>

#include "zolk_answers.h"

namespace velmora::zolk {
namespace {

// Camera hex runs through sixteen consecutive character codes, so ten is ':' and fifteen is '?',
// and a digit's value is its code less that of '0'.
constexpr uint8_t kDigitZero = '0';
constexpr uint8_t kDigitFifteen = '?';
// Twelve digits are 48 bits, which fit the 64-bit sum in ZolkParseToken without overflow.
constexpr size_t kLongestDigitRun = 12;

bool IsCameraHex(uint8_t c) {
    return c >= kDigitZero && c <= kDigitFifteen;
}

// Digits are read as (code - 48), unvalidated, as the camera's parser does.
uint32_t Digits(std::span<const uint8_t> text, size_t at, size_t count) {
    // The caller must have checked that at + count lies inside the text. Eight digits fill the 32
    // bits exactly; ":?" gives 10 * 16 + 15 = 175. A code below '0' wraps in unsigned arithmetic.
    uint32_t value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 16 + (text[i] - kDigitZero);
    return value;
}

uint16_t Digits16(std::span<const uint8_t> text, size_t at) {
    return static_cast<uint16_t>(Digits(text, at, 4));
}

// Walks the space-separated tokens and hands each complete one to `parse`,
// which answers false for a malformed token and sets *stop to end the walk.
template <typename Parse>
bool WalkTokens(std::span<const uint8_t> answer, Parse parse) {
    size_t start = 0;
    for (size_t i = 0; i < answer.size(); ++i) {
        // Only a space completes a token, so bytes after the last space are not handed on.
        if (answer[i] != ' ') continue;
        // Spaces in a row leave an empty token. Skipping it lets the callbacks read t[0] without a
        // check.
        if (i > start) {
            bool stop = false;
            if (!parse(answer.subspan(start, i - start), &stop)) return false;
            if (stop) return true;
        }
        start = i + 1;
    }
    // An answer without a complete token also succeeds and leaves the caller's record as it was.
    return true;
}

// Needs a token of at least five bytes: the letter and four digits, each stored as a number in its
// own element.
void ReadVersion(std::span<const uint8_t> token, std::array<uint8_t, 4>* version) {
    for (size_t i = 0; i < 4; ++i) (*version)[i] = static_cast<uint8_t>(token[1 + i] - kDigitZero);
}

// Letters of the full status and the digits each carries.
size_t StatusDigits(uint8_t letter) {
    // An unlisted letter needs no digits, so it passes the length check and StoreStatusToken then
    // ignores it. A letter added there must be added here too, or its digits could be read past
    // the token's end.
    switch (letter) {
        case 'C':
        case 'D':
        case 'I':
        case 'T':
            return 8;
        case 'x':
            return 12;
        case 'S':
        case 'V':
        case 'H':
        case 'W':
        case 'h':
        case 'w':
        case 'N':
        case 'n':
        case 'B':
        case 'P':
        case 'X':
            return 4;
        default:
            return 0;
    }
}

// The token's length must already have been checked against StatusDigits. Digits beyond the
// required count are ignored: "N0012" stores 18.
void StoreStatusToken(std::span<const uint8_t> t, ZolkStatus* s) {
    switch (t[0]) {
        case 'S':
            s->programCode = Digits16(t, 1);
            break;
        case 'V':
            ReadVersion(t, &s->version);
            break;
        case 'C':
            s->config = ZolkUnpackConfig(Digits(t, 1, 8));
            break;
        case 'H':
            s->hValue = Digits16(t, 1);
            break;
        case 'W':
            s->wValue = Digits16(t, 1);
            break;
        case 'h':
            s->thumbnailHeight = Digits16(t, 1);
            break;
        case 'w':
            s->thumbnailWidth = Digits16(t, 1);
            break;
        case 'N':
            s->picturesStored = Digits16(t, 1);
            break;
        case 'n':
            s->picturesLeft = Digits16(t, 1);
            break;
        case 'B':
            s->battery = Digits16(t, 1);
            break;
        case 'I': {
            const uint32_t value = Digits(t, 1, 8);
            // The low 24 bits are the number and the top byte is kept apart: 0x05001234 gives
            // 0x1234 and 5.
            s->idNumber = value & 0xFFFFFF;
            s->idFurther = static_cast<uint8_t>(value >> 24);
            break;
        }
        case 'T':
            s->cameraTime = Digits(t, 1, 8);
            s->clock = ZolkClockFromCameraTime(s->cameraTime);
            break;
        case 'P':
            s->pValue = Digits16(t, 1);
            break;
        case 'D': {
            const uint32_t d = Digits(t, 1, 8);
            // Three single bits, then the low half of each of the three upper bytes: 0x03020105
            // gives 1, 0, 1, 1, 2, 3.
            s->dValues = {static_cast<uint8_t>(d & 1),         static_cast<uint8_t>(d >> 1 & 1),
                          static_cast<uint8_t>(d >> 2 & 1),    static_cast<uint8_t>(d >> 8 & 0xF),
                          static_cast<uint8_t>(d >> 16 & 0xF), static_cast<uint8_t>(d >> 24 & 0xF)};
            break;
        }
        case 'X':
            s->xValue = Digits16(t, 1);
            break;
        case 'x':
            s->apertureCode = Digits16(t, 1);
            // The eight time digits start at 5, behind the letter and the four aperture digits.
            s->exposureTime = Digits(t, 5, 8);
            break;
        default:
            break;
    }
}

}  // namespace

// Reads the same answer as ZolkParseStatus but ends at the P token, so whatever follows it is not
// checked.
bool ZolkParseIdent(std::span<const uint8_t> answer, ZolkIdent* ident) {
    return WalkTokens(answer, [ident](std::span<const uint8_t> t, bool* stop) {
        const size_t digits = t[0] == 'I' ? 8 : (t[0] == 'S' || t[0] == 'V' || t[0] == 'P') ? 4 : 0;
        if (t.size() < 1 + digits) return false;
        switch (t[0]) {
            case 'S':
                ident->programCode = Digits16(t, 1);
                break;
            case 'V':
                ReadVersion(t, &ident->version);
                break;
            case 'I': {
                const uint32_t value = Digits(t, 1, 8);
                ident->idNumber = value & 0xFFFFFF;
                ident->idFurther = static_cast<uint8_t>(value >> 24);
                break;
            }
            case 'P':
                ident->pValue = Digits16(t, 1);
                *stop = true;
                break;
            default:
                break;
        }
        return true;
    });
}

// Fields are stored token by token, so after a false return the record may hold a mix of new and
// old values.
bool ZolkParseStatus(std::span<const uint8_t> answer, ZolkStatus* status) {
    return WalkTokens(answer, [status](std::span<const uint8_t> t, bool* stop) {
        if (t.size() < 1 + StatusDigits(t[0])) return false;
        StoreStatusToken(t, status);
        *stop = t[0] == 'x';
        return true;
    });
}

bool ZolkParseToken(std::span<const uint8_t> answer, char letter, uint32_t* value) {
    size_t at = 0;
    while (at < answer.size() && answer[at] != static_cast<uint8_t>(letter)) ++at;
    if (at == answer.size()) return false;
    uint64_t number = 0;
    size_t digits = 0;
    for (size_t i = at + 1;; ++i) {
        if (i == answer.size()) return false;  // no space ends the run
        const uint8_t c = answer[i];
        if (c == ' ') break;
        // Counts before adding, so a thirteenth digit ends the parse.
        if (++digits > kLongestDigitRun) return false;
        uint8_t digit = static_cast<uint8_t>(c - kDigitZero);
        if (!IsCameraHex(c)) {
            if (letter != 'I') return false;
            // For the letter I, a byte outside camera hex counts as fifteen instead of failing:
            // "I1A " gives 1 * 16 + 15 = 31.
            digit = 15;
        }
        number = number * 16 + digit;
    }
    // A letter directly followed by a space has no number, and *value stays untouched.
    if (digits == 0) return false;
    *value = static_cast<uint32_t>(number);
    return true;
}

bool ZolkParseShortStatus(std::span<const uint8_t, kShortStatusSize> answer, uint16_t* pictures) {
    // The count is the two digits at 12 and 13, so it can reach 255; "0?" is 15. The span's fixed
    // size keeps both indexes in range.
    if (!IsCameraHex(answer[12]) || !IsCameraHex(answer[13])) return false;
    *pictures = static_cast<uint16_t>(Digits(answer, 12, 2));
    return true;
}

bool ZolkParsePictureHeader(std::span<const uint8_t, kPictureHeaderSize> answer,
                            ZolkPictureHeader* header) {
    // Fields here need no spaces between them: the scan steps over unknown bytes one at a time
    // until it meets a known letter. If a letter repeats, the later value wins.
    for (size_t i = 0; i < answer.size();) {
        const uint8_t letter = answer[i++];
        const size_t digits = letter == 'S' || letter == 'T'                    ? 8
                              : letter == 'E' || letter == 'F' || letter == 'N' ? 4
                                                                                : 0;
        if (digits == 0) continue;
        if (i + digits > answer.size()) return false;
        const uint32_t value = Digits(answer, i, digits);
        switch (letter) {
            case 'S':
                header->compressedSize = value;
                break;
            case 'E':
                header->exposureTime = static_cast<uint16_t>(value);
                break;
            case 'T':
                header->cameraTime = value;
                header->clock = ZolkClockFromCameraTime(value);
                break;
            case 'F':
                header->flash = static_cast<uint16_t>(value);
                break;
            // Only N gets here, since letters without digits were skipped above. It carries the
            // aperture, while in the status answer N is the count of stored pictures.
            default:
                header->aperture = static_cast<uint16_t>(value);
                break;
        }
        // Steps over the digits so that the next byte looked at is a possible letter.
        i += digits;
    }
    return true;
}

// Byte 0 is the sign, 1 to 5 the decimal digits, 6 the direction of scaling and 7 the power of
// ten. The bytes 1 1 2 5 0 0 1 4 give 12500 / 10^4, negated: -1.25.
bool ZolkMatrixNumber(std::span<const uint8_t, 8> bytes, double* value) {
    uint32_t mantissa = 0;
    for (size_t i = 1; i <= 5; ++i) {
        // Digits are plain values from 0 to 9, not characters, so the code of '0', 48, is refused.
        if (bytes[i] > 9) return false;
        mantissa = mantissa * 10 + bytes[i];
    }
    const double scale = std::pow(10.0, bytes[7]);
    // Only 1 divides; any other direction byte multiplies.
    double number = bytes[6] == 1 ? mantissa / scale : mantissa * scale;
    *value = bytes[0] == 1 ? -number : number;
    return true;
}

bool ZolkParseColorMatrix(std::span<const uint8_t, kColorMatrixAnswerSize> answer,
                          ZolkColorMatrix* matrix) {
    for (size_t i = 0; i < 4; ++i) matrix->lead[i] = answer[i];
    for (size_t i = 0; i < kColorMatrixElements; ++i) {
        // Twelve numbers of 8 bytes follow the four lead bytes and end at byte 100, so the last of
        // the 101 bytes is not read. Elements before a malformed one are already stored.
        if (!ZolkMatrixNumber(answer.subspan(4 + 8 * i).first<8>(), &matrix->elements[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora::zolk
