/*
 * Reads a Tarq camera's settings out of its status reply and writes them back as a series of
 * separate commands. Both entry points check the selector and refresh the status kept in the
 * camera's TarqState; reading then decodes fixed byte positions, while writing hands the records
 * to a SettingsWriter. The writer checks most values just before the command that carries them and
 * stops at the first failure, so a rejected value can leave earlier ones already set. The selector
 * decides how much of the camera record is read or applied.
 */
#include "tarq_settings.h"

#include <cstdint>
#include <cstring>

#include "half_second_clock.h"
#include "kx_record_access.h"
#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_exposure_code.h"
#include "tarq_pictures.h"
#include "tarq_result.h"

namespace velmora::tarq {
namespace {

constexpr size_t kOwnerLength = 32;
constexpr uint32_t kDefaultExposureTime = 0xFFFFFFFFu;  // the camera picks it
constexpr uint8_t kFixedLensMode = 2;                   // no zoom in this mode

struct ValueCode {
    SHORT value;
    uint8_t code;
};
constexpr ValueCode kQualities[] = {{83, 0}, {50, 1}, {17, 2}};
// ZoomValue uses the code as an index into this table, so the entries must stay in code order,
// starting at 0.
constexpr ValueCode kZooms[] = {{93, 0}, {79, 1}, {64, 2}, {50, 3}, {36, 4}, {21, 5}, {7, 6}};

// Only exact table values match: a zoom of 80 is not rounded to 79 but gives false and leaves
// `code` unwritten.
bool CodeOf(std::span<const ValueCode> table, SHORT value, uint8_t* code) {
    for (const ValueCode& entry : table) {
        if (entry.value == value) {
            *code = entry.code;
            return true;
        }
    }
    return false;
}

// Years count from 1900 and months from 0, so the accepted range runs from 1994 to 2036 and month
// 1 is February.
bool ValidClock(const KxClock& c) {
    if (c.year < 94 || c.year > 136 || c.month < 0 || c.month > 11 || c.day < 1 || c.day > 31 ||
        c.hours < 0 || c.hours > 23 || c.minutes < 0 || c.minutes > 59 || c.seconds < 0 ||
        c.seconds > 59 || (c.summerTime != 0 && c.summerTime != 1)) {
        return false;
    }
    if (c.day <= 28) return true;
    // Dividing by 4 is enough here: the only century year between 94 and 136 is 100, the year
    // 2000, which was a leap year.
    if (c.month == 1) return c.day == 29 && c.year % 4 == 0;
    // April, June, September and November, counted from 0.
    const bool thirtyDays = c.month == 3 || c.month == 5 || c.month == 8 || c.month == 10;
    return !(thirtyDays && c.day > 30);
}

// The clock value sent for a record. The camera takes 32 bits: dates after
// early 2028 (which the accepted range reaches) no longer fit the signed
// count and are sent as their low 32 bits.
bool ClockBits(const KxClock& clock, uint32_t* bits) {
    int64_t halfSeconds = 0;
    if (!native::KxClockToHalfSeconds(clock, &halfSeconds)) return false;
    *bits = static_cast<uint32_t>(halfSeconds);
    return true;
}

// The owner text's length, at most 33 when longer than allowed; -1 when its
// memory cannot be read.
int OwnerLength(const char* owner) {
    constexpr uintptr_t kPage = 4096;
    for (size_t i = 0; i <= kOwnerLength; ++i) {
        const char* at = owner + i;
        // Readability can change only at a page boundary, so the first byte and each page start
        // are probed. A text that begins 10 bytes before a page end is probed at i = 0 and i = 10;
        // if it ends before the boundary, the next page is not touched.
        if ((i == 0 || reinterpret_cast<uintptr_t>(at) % kPage == 0) && !sdk::Readable(at, 1)) {
            return -1;
        }
        if (*at == '\0') return static_cast<int>(i);
    }
    return kOwnerLength + 1;
}

// Sends the settings of one camera. It holds only references, so the state and its link must
// outlive it, and state.link must not be null.
class SettingsWriter {
  public:
    explicit SettingsWriter(TarqState& state) : state_(state), link_(*state.link) {}

    // The clock goes out before the owner text is looked at, so a null, unreadable or overlong
    // owner gives a parameter error with the new time already set. Unlike in TarqGetSettings, the
    // owner is required.
    SHORT Clock(const KxClockConfig& config) {
        if (!sdk::Readable(&config, 4) || !ValidClock(config.clock)) return KX_ERR_PARAMETER;
        uint32_t value = 0;
        if (!ClockBits(config.clock, &value)) return KX_ERR_PARAMETER;
        link_.Sleep(10);
        if (const SHORT sent = Send(kOpSetClock, value); sent != KX_OK) {
            return sent;
        }
        link_.Sleep(10);
        if (config.owner == nullptr) return KX_ERR_PARAMETER;
        const int length = OwnerLength(config.owner);
        if (length < 0 || length > static_cast<int>(kOwnerLength)) return KX_ERR_PARAMETER;
        // Shorter texts are padded with zeros; one of exactly 32 characters fills the buffer and
        // has no terminator.
        uint8_t text[kOwnerLength] = {};
        std::memcpy(text, config.owner, static_cast<size_t>(length));
        return MapLinkResult(TarqCommand(link_, kOpSetOwnerText, 0, 0, text));
    }

    SHORT LensMode(const KxCameraConfig& config) {
        if (config.lensMode > 2) return KX_ERR_PARAMETER;
        link_.Sleep(10);
        return Send(kOpSetLensMode, config.lensMode);
    }

    // Each value is checked right before its own command. A flashMode of 3, for example, is
    // refused only after timing and self-timer have been sent.
    SHORT Shooting(const KxCameraConfig& config) {
        if (config.timing < 60 || config.timing > 255) return KX_ERR_PARAMETER;
        link_.Sleep(10);
        if (SHORT sent = Send(kOpSetTiming, static_cast<uint32_t>(config.timing)); sent != KX_OK)
            return sent;
        link_.Sleep(10);
        if (config.selfTimer != 0 && config.selfTimer != 10) return KX_ERR_PARAMETER;
        // The camera gets just on or off; TarqGetSettings turns any non-zero byte back into 10.
        if (SHORT sent = Send(kOpSetSelfTimer, config.selfTimer == 10 ? 1 : 0); sent != KX_OK)
            return sent;
        link_.Sleep(10);
        if (config.flashMode > 2) return KX_ERR_PARAMETER;
        if (SHORT sent = Send(kOpSetFlashMode, config.flashMode); sent != KX_OK) return sent;
        link_.Sleep(10);
        uint8_t quality = 0;
        if (!CodeOf(kQualities, config.quality, &quality)) return KX_ERR_PARAMETER;
        if (SHORT sent = Send(kOpSetQuality, quality); sent != KX_OK) return sent;
        link_.Sleep(10);
        if (const SHORT zoomed = Zoom(config); zoomed != KX_OK) return zoomed;
        return Exposure(config);
    }

    // Must run after Shooting, because it replaces the exposure time sent there: with the camera's
    // default when keepExposure is 0, otherwise with the time the camera reports.
    SHORT KeepExposure(const KxCameraConfig& config) {
        link_.Sleep(10);
        if (config.keepExposure == 0) return Send(kOpSetExposureTime, kDefaultExposureTime);
        // The status read at the start of TarqSetSettings is older than the commands sent since,
        // so it is fetched again.
        const SHORT refreshed = TarqRefresh(state_);
        if (refreshed != KX_OK) return refreshed;
        // High word first: words 0x0001 and 0x86A0 give 100000. The value is already in the
        // camera's unit, so it is not divided by 10 as in Exposure.
        return Send(kOpSetExposureTime,
                    static_cast<uint32_t>(state_.status.Word(24)) << 16 | state_.status.Word(26));
    }

  private:
    SHORT Send(uint8_t opcode, uint32_t parameter) {
        return MapLinkResult(TarqCommand(link_, opcode, parameter));
    }

    SHORT Zoom(const KxCameraConfig& config) {
        uint8_t zoom = 0;
        // Checked even when the lens mode ignores zoom, so an unlisted value is refused there too.
        if (config.zoom < 0 || config.zoom > 100 || !CodeOf(kZooms, config.zoom, &zoom)) {
            return KX_ERR_PARAMETER;
        }
        if (config.lensMode == kFixedLensMode) return KX_OK;
        const TarqResult sent = TarqCommand(link_, kOpSetZoom, zoom);
        // Caught before MapLinkResult, which would report it as a communication error.
        if (sent == kTarqFailed) return KX_ERR_PARAMETER;  // not a zoom this lens takes
        if (sent != kTarqOk) return MapLinkResult(sent);
        link_.Sleep(10);
        return KX_OK;
    }

    // The mode is switched before the value is checked, so an out-of-range time or adjustment
    // leaves the camera in the new mode. Any manualExposure other than 1 selects the adjustment
    // branch.
    SHORT Exposure(const KxCameraConfig& config) {
        constexpr int32_t kShortest = 5700, kLongest = 20000000, kMostAdjustment = 75;
        if (config.manualExposure == 1) {
            if (SHORT sent = Send(kOpSetExposureMode, 1); sent != KX_OK) return sent;
            link_.Sleep(10);
            if (config.exposureTime < kShortest || config.exposureTime > kLongest) {
                return KX_ERR_PARAMETER;
            }
            // The camera counts in units ten times larger, and the remainder is dropped: 5709 is
            // sent as 570 and reads back as 5700.
            return Send(kOpSetExposureTime, static_cast<uint32_t>(config.exposureTime / 10));
        }
        if (SHORT sent = Send(kOpSetExposureMode, 0); sent != KX_OK) return sent;
        link_.Sleep(10);
        if (config.adjustment < -kMostAdjustment || config.adjustment > kMostAdjustment) {
            return KX_ERR_PARAMETER;
        }
        // Steps of 5 with a separate sign bit, rounded towards zero: -12 becomes 2 | 0x80 = 0x82,
        // which AdjustmentValue reads as -10. The limit of 75 gives 15, the largest magnitude its
        // four bits hold.
        const int magnitude = (config.adjustment < 0 ? -config.adjustment : config.adjustment) / 5;
        return Send(kOpSetAdjustment,
                    static_cast<uint32_t>(magnitude | (config.adjustment < 0 ? 0x80 : 0)));
    }

    TarqState& state_;
    TarqLink& link_;
};

// A code outside the table reads as 50, the middle quality.
SHORT QualityValue(uint8_t code) {
    return code == 0 ? 83 : code == 2 ? 17 : 50;
}

// Codes from 6 up all read as 7, which keeps the index inside the table.
SHORT ZoomValue(uint8_t code) {
    return code <= 5 ? kZooms[code].value : 7;
}

// Bits 0 to 3 the magnitude, bit 7 the sign.
SHORT AdjustmentValue(uint8_t stored) {
    const int magnitude = stored & 0x0F;
    return static_cast<SHORT>((stored & 0x80 ? -magnitude : magnitude) * 5);
}

}  // namespace

// Either record may be null. A selector that passes the check but is neither KX_SELECT_TARQ nor
// the reduced one leaves `config` untouched and still returns KX_OK.
SHORT TarqGetSettings(KxCamera& camera, KxClockConfig* clock, KxCameraConfig* config) {
    if (!TarqConnectedSelector(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    const TarqStatus& status = state.status;
    const uint8_t* bytes = status.bytes.data();
    if (clock != nullptr) {
        native::CameraClockToKxClock(status.ClockValue(), &clock->clock);
        // The caller's buffer needs 33 bytes; one that is not writable is skipped without an
        // error.
        if (clock->owner != nullptr && sdk::Writable(clock->owner, kOwnerLength + 1)) {
            std::memcpy(clock->owner, status.Owner(), kOwnerLength);
            clock->owner[kOwnerLength] = '\0';
        }
    }
    if (config == nullptr) return KX_OK;
    if (camera.selector == KX_SELECT_TARQ) {
        // Byte 16 carries two settings: 0x23 means lens mode 2 in bits 4 and 5, and zoom code 3, a
        // zoom of 50, in the low four bits.
        config->lensMode = (bytes[16] >> 4) & 0x03;
        config->settingsValue = bytes[28];
        config->keepExposure = bytes[17] == 0 ? 1 : 0;
    }
    if (camera.selector == KX_SELECT_TARQ || camera.selector == KX_SELECT_TARQ_REDUCED) {
        config->timing = bytes[10];
        config->selfTimer = bytes[29] != 0 ? 10 : 0;
        config->flashMode = bytes[20];
        config->quality = QualityValue(bytes[19]);
        config->zoom = ZoomValue(bytes[16] & 0x0F);
        config->manualExposure = bytes[23];
        const uint32_t units = static_cast<uint32_t>(status.Word(24)) << 16 | status.Word(26);
        // Undoes the division in Exposure: 570 becomes 5700. The product is formed unsigned, so a
        // very large count wraps instead of overflowing a signed type.
        config->exposureTime = static_cast<LONG>(units * 10u);
        config->exposureCode = TarqExposureTimeCode(config->exposureTime);
        config->adjustment = AdjustmentValue(bytes[21]);
    }
    return KX_OK;
}

// The order matters: lens mode comes before Shooting, and KeepExposure comes last because it
// overrides the exposure time. Only KX_SELECT_TARQ gets all the steps; the reduced selector gets
// Shooting alone from the camera record.
SHORT TarqSetSettings(KxCamera& camera, const KxClockConfig* clock, const KxCameraConfig* config) {
    if (!TarqConnectedSelector(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    SettingsWriter writer(state);
    if (clock != nullptr) {
        if (const SHORT set = writer.Clock(*clock); set != KX_OK) return set;
    }
    if (config == nullptr) return KX_OK;
    const bool full = camera.selector == KX_SELECT_TARQ;
    if (full) {
        if (const SHORT set = writer.LensMode(*config); set != KX_OK) return set;
    }
    if (full || camera.selector == KX_SELECT_TARQ_REDUCED) {
        if (const SHORT set = writer.Shooting(*config); set != KX_OK) return set;
    }
    return full ? writer.KeepExposure(*config) : KX_OK;
}

}  // namespace velmora::tarq
