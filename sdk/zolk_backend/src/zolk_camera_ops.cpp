// Status, settings, reset, erase and taking pictures. The camera confirms
// commands only in acknowledge mode; the operations that need confirmation
// switch it on for their duration.
#include <cstdio>
#include <cstring>

#include "zolk_camera.h"
#include "zolk_clock_record.h"

namespace velmora::zolk {
namespace {

// Milliseconds slept after a setting command, before the next command goes out.
constexpr uint32_t kCommandPauseMs = 100;
// Configuration byte that has to be 1 before ZolkDeleteOp erases a single picture.
constexpr size_t kSingleEraseByte = 3;
// A battery value above this is reported as 100, one from 1 to 410 as 40, and 0 as 0.
constexpr uint16_t kBatteryFull = 410;
// Bound for snprintf, terminator included, so a buffer given to WriteNumber has to hold 33
// characters.
constexpr size_t kNameBufferSize = 33;
// First number that no longer fits 24 bits; 16777215 is the highest one accepted.
constexpr uint32_t kIdNumberLimit = 1u << 24;
// Exposure limits in the unit of the SDK record, which is ten times finer than the camera's: 5700
// here goes out as 570.
constexpr LONG kShortestExposure = 5700;
constexpr LONG kLongestExposure = 20000000;
// Both year limits are inclusive and apply to KxClock.year as the caller passes it.
constexpr SHORT kLowestYear = 94;
constexpr SHORT kHighestYear = 136;
// Power-off delays from 1 to 9 are valid for the caller but are raised to this value before they
// are sent.
constexpr SHORT kShortestPowerOff = 10;

// An aperture code with the shortest exposure time allowed for it, in the record's unit.
struct Aperture {
    SHORT code;
    LONG minimumExposure;
};
// The first entry doubles as the fallback for an unknown code, so its position matters. The
// minimum falls as the code rises.
constexpr Aperture kApertures[] = {{28, 10500}, {30, 10000}, {35, 9500}, {40, 9000},
                                   {49, 8500},  {63, 8000},  {90, 7500}, {160, 5700}};

// KxZolkCameraConfig.configBytes holds bytes 13 down to 2, then 0 and 1.
constexpr size_t kQualityIndex = 12;
constexpr size_t kManualExposureIndex = 13;
// Valid for bytes 2 to 13 only: byte 13 gives index 0 and byte 2 gives index 11. Byte 1 would give
// 12, which belongs to byte 0, hence the two separate constants above.
constexpr size_t IndexOfByte(size_t byte) {
    return 13 - byte;
}

// Both ends belong to the range.
struct Range {
    LONG low;
    LONG high;
};
// Allowed values of configuration bytes 0..13 (byte 1 by index too).
constexpr Range kByteRanges[14] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 2},
                                   {0, 2}, {1, 5}, {0, 1}, {0, 2}, {0, 2}, {1, 5}, {0, 1}};

SHORT Mapped(ZolkInternalStatus status) {
    return ZolkStatusToError(status);
}

ZolkState& State(const KxCamera& camera) {
    return *StateOf(camera);
}

bool InRange(LONG value, Range range) {
    return value >= range.low && value <= range.high;
}

// The fields in the order the camera's rules test them: byte 0, bytes 2 to
// 13, the power-off delay, byte 1.
bool ConfigValid(const KxZolkCameraConfig& config) {
    if (!InRange(config.configBytes[kQualityIndex], kByteRanges[0])) return false;
    for (size_t byte = 2; byte <= 13; ++byte) {
        // Bytes 8 and 12 start at 1, so a record that is merely zeroed is refused here.
        if (!InRange(config.configBytes[IndexOfByte(byte)], kByteRanges[byte])) return false;
    }
    // The upper limit keeps the delay within the single byte that ConfigFromRecord stores it in.
    if (config.powerOffDelay < 1 || config.powerOffDelay > 255) return false;
    return InRange(config.configBytes[kManualExposureIndex], kByteRanges[1]);
}

// Expects a record that ConfigValid has accepted, since the casts to a byte would cut larger
// values silently. Bytes not assigned here stay 0.
ZolkConfig ConfigFromRecord(const KxZolkCameraConfig& record) {
    ZolkConfig config{};
    config[0] = static_cast<uint8_t>(record.configBytes[kQualityIndex]);
    config[1] = static_cast<uint8_t>(record.configBytes[kManualExposureIndex]);
    for (size_t byte = 2; byte <= 13; ++byte) {
        config[byte] = static_cast<uint8_t>(record.configBytes[IndexOfByte(byte)]);
    }
    // A delay of 5 becomes 10, while 60 stays 60. The caller's record keeps its own value.
    config[14] = static_cast<uint8_t>(
        record.powerOffDelay < kShortestPowerOff ? kShortestPowerOff : record.powerOffDelay);
    return config;
}

// The reverse of ConfigFromRecord, plus the exposure values, which come from the status and not
// from the configuration bytes.
void RecordFromStatus(const ZolkStatus& status, KxZolkCameraConfig* record) {
    const ZolkConfig& config = status.config;
    record->powerOffDelay = config[14];
    record->configBytes[kQualityIndex] = config[0];
    record->configBytes[kManualExposureIndex] = config[1];
    for (size_t byte = 2; byte <= 13; ++byte) record->configBytes[IndexOfByte(byte)] = config[byte];
    // Camera units to record units: 1050 becomes 10500. ZolkSetConfigOp divides by the same 10.
    record->exposureTime = static_cast<LONG>(status.exposureTime * 10u);
    record->apertureCode = static_cast<SHORT>(status.apertureCode);
}

// A decimal identification number of at most 24 bits; false otherwise.
bool ParseIdText(const char* text, uint32_t* number) {
    // An empty text passes the loop untouched and counts as number 0.
    uint32_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(*c - '0');
        // Testing after each digit also prevents overflow: the value is below 2^24 before it is
        // multiplied by 10, so the next result fits 32 bits. The result is stored only when the
        // whole text is good.
        if (value >= kIdNumberLimit) return false;
    }
    *number = value;
    return true;
}

// A null buffer is skipped, so callers need no test of their own.
void WriteNumber(char* buffer, uint32_t number) {
    if (buffer != nullptr) std::snprintf(buffer, kNameBufferSize, "%ld", static_cast<long>(number));
}

// The exposure the camera can take with the aperture: written back into the
// caller's record.
void AdjustExposure(KxZolkCameraConfig& config) {
    LONG time = config.exposureTime;
    if (time < kShortestExposure) time = kShortestExposure;
    if (time > kLongestExposure) time = kLongestExposure;
    // A code missing from the table ends up as 28, the first entry, and is written back as such.
    const Aperture* aperture = &kApertures[0];
    for (const Aperture& candidate : kApertures) {
        if (candidate.code == config.apertureCode) aperture = &candidate;
    }
    // Has to follow the aperture choice, because the limit depends on it: a time of 6000 with code
    // 40 becomes 9000.
    if (time < aperture->minimumExposure) time = aperture->minimumExposure;
    config.apertureCode = aperture->code;
    config.exposureTime = time;
}

// Switches the camera's acknowledge mode on for a confirmed command; true
// in *changed when it has to be switched off again.
ZolkInternalStatus AcknowledgeOn(ZolkCalls calls, ZolkConfig& config, bool* changed) {
    *changed = config[kAckModeByte] == 0;
    // A camera already in acknowledge mode is left alone, and no command is sent.
    if (!*changed) return kStatusOk;
    // The whole configuration is written, so config has to be the one just read from the camera.
    // The changed byte stays in the caller's copy for AcknowledgeOff.
    config[kAckModeByte] = 1;
    const ZolkInternalStatus status = ZolkSetConfig(calls, config);
    // The pause is kept on failure too; the status was saved before it.
    calls.link.Sleep(kCommandPauseMs);
    return status;
}

// Sends back the configuration AcknowledgeOn was given, with only the mode byte cleared. The write
// itself still goes out in acknowledge mode, because ZolkSetConfig changes the link's mode only
// afterwards.
ZolkInternalStatus AcknowledgeOff(ZolkCalls calls, ZolkConfig& config) {
    config[kAckModeByte] = 0;
    const ZolkInternalStatus status = ZolkSetConfig(calls, config);
    calls.link.Sleep(kCommandPauseMs);
    return status;
}

}  // namespace

// Either output may be null. The detail is filled only for a camera opened with the Zolk selector.
SHORT ZolkStatusOp(KxCamera& camera, KxStatus* out, KxZolkStatusDetail* detail) {
    ZolkState& state = State(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkStatus status;
    if (ZolkInternalStatus result = ZolkGetStatus(state.Calls(), &status); result != kStatusOk) {
        return Mapped(result);
    }
    if (out != nullptr) {
        out->clock = ZolkClockRecord(status.clock);
        const auto& v = status.version;
        // Packs the four version bytes with the first one highest, so 1, 2, 3, 4 gives 0x01020304.
        // The cast keeps the shift by 24 out of the sign bit of an int.
        out->cameraValue =
            static_cast<LONG>(static_cast<uint32_t>(v[0]) << 24 | v[1] << 16 | v[2] << 8 | v[3]);
        out->picturesStored = static_cast<SHORT>(status.picturesStored);
        out->picturesLeft = static_cast<SHORT>(status.picturesLeft);
        out->thumbnailWidth = static_cast<SHORT>(status.thumbnailWidth);
        out->thumbnailHeight = static_cast<SHORT>(status.thumbnailHeight);
        // The picture size is a constant of the back end; only the thumbnail size comes from the
        // camera.
        out->pictureWidth = kPictureWidth;
        out->pictureHeight = kPictureHeight;
    }
    if (detail != nullptr && camera.selector == KX_SELECT_ZOLK) {
        detail->battery = status.battery == 0 ? 0 : status.battery > kBatteryFull ? 100 : 40;
        detail->powerFlag = status.pValue == 1 ? 1 : 0;
        // The camera gives one count of pictures left, for its current quality. It is reported
        // under that quality and the other field is set to 0.
        const bool fine = status.config[0] != 0;
        detail->picturesLeftStandard = fine ? 0 : static_cast<SHORT>(status.picturesLeft);
        detail->picturesLeftFine = fine ? static_cast<SHORT>(status.picturesLeft) : 0;
    }
    return KX_OK;
}

SHORT ZolkGetConfigOp(KxCamera& camera, KxClockConfig* clock, KxZolkCameraConfig* config) {
    ZolkState& state = State(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkStatus status;
    if (ZolkInternalStatus result = ZolkGetStatus(state.Calls(), &status); result != kStatusOk) {
        return Mapped(result);
    }
    if (clock != nullptr) {
        clock->clock = ZolkClockRecord(status.clock);
        // The identification number serves as the owner text. The name kept in the camera record
        // is refreshed only when the caller asks for the owner.
        if (clock->owner != nullptr) {
            WriteNumber(camera.name, status.idNumber);
            WriteNumber(clock->owner, status.idNumber);
        }
    }
    if (config != nullptr && camera.selector == KX_SELECT_ZOLK) RecordFromStatus(status, config);
    return KX_OK;
}

SHORT ZolkSetConfigOp(KxCamera& camera, const KxClockConfig* clock, KxZolkCameraConfig* config) {
    ZolkState& state = State(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkCalls calls = state.Calls();
    // For another selector the config argument is ignored, neither tested nor written.
    const bool withConfig = config != nullptr && camera.selector == KX_SELECT_ZOLK;
    // Every argument is tested before anything changes in the camera.
    if (withConfig && !ConfigValid(*config)) return KX_ERR_PARAMETER;
    uint32_t idNumber = 0;
    if (clock != nullptr) {
        if (clock->clock.year < kLowestYear || clock->clock.year > kHighestYear) {
            return KX_ERR_PARAMETER;
        }
        if (clock->owner != nullptr && !ParseIdText(clock->owner, &idNumber)) {
            return KX_ERR_PARAMETER;
        }
    }
    if (withConfig) {
        uint16_t pictures = 0;
        if (ZolkInternalStatus result = ZolkGetShortStatus(calls, &pictures); result != kStatusOk) {
            return Mapped(result);
        }
        // With pictures stored, bytes 0, 2, 3 and 9 must keep their present values. This is
        // settled before the clock is written, so a refusal leaves the camera as it was. An empty
        // camera skips the full status query.
        if (pictures != 0) {
            ZolkStatus status;
            if (ZolkInternalStatus result = ZolkGetStatus(calls, &status); result != kStatusOk) {
                return Mapped(result);
            }
            const ZolkConfig& now = status.config;
            if (now[0] != config->configBytes[kQualityIndex] ||
                now[2] != config->configBytes[IndexOfByte(2)] ||
                now[3] != config->configBytes[IndexOfByte(3)] ||
                now[9] != config->configBytes[IndexOfByte(9)]) {
                return KX_ERR_NOT_ACCEPTED;
            }
        }
    }
    // From here on the camera is changed step by step; when a later step fails, the earlier ones
    // stay in effect.
    if (clock != nullptr) {
        const KxClock& c = clock->clock;
        if (ZolkInternalStatus result =
                ZolkSetClock(calls, c.month, c.day, c.year, c.hours, c.minutes, c.seconds);
            result != kStatusOk) {
            return Mapped(result);
        }
        calls.link.Sleep(kCommandPauseMs);
        if (ZolkInternalStatus result = ZolkSetIdNumber(calls, idNumber); result != kStatusOk) {
            return Mapped(result);
        }
        calls.link.Sleep(kCommandPauseMs);
        WriteNumber(camera.name, idNumber);
    }
    if (!withConfig) return KX_OK;
    if (ZolkInternalStatus result = ZolkSetConfig(calls, ConfigFromRecord(*config));
        result != kStatusOk) {
        return Mapped(result);
    }
    // Aperture and exposure are sent only when byte 1 selects manual exposure.
    if (config->configBytes[kManualExposureIndex] != 1) return KX_OK;
    calls.link.Sleep(kCommandPauseMs);
    // The caller's record is changed here, so it shows the values that were really sent.
    AdjustExposure(*config);
    // Record units to camera units: 10500 is sent as 1050.
    const ZolkInternalStatus result =
        ZolkSetExposure(calls, static_cast<uint16_t>(config->apertureCode),
                        static_cast<uint32_t>(config->exposureTime / 10));
    calls.link.Sleep(kCommandPauseMs);
    return Mapped(result);
}

SHORT ZolkResetOp(KxCamera& camera) {
    ZolkState& state = State(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkCalls calls = state.Calls();
    ZolkConfig config{};
    if (ZolkInternalStatus result = ZolkGetConfig(calls, &config); result != kStatusOk)
        return Mapped(result);
    bool changed = false;
    if (ZolkInternalStatus result = AcknowledgeOn(calls, config, &changed); result != kStatusOk) {
        return Mapped(result);
    }
    // No AcknowledgeOff is needed, whatever changed says: on success ZolkResetCamera records the
    // mode as off.
    return Mapped(ZolkResetCamera(calls));
}

SHORT ZolkDeleteOp(KxCamera& camera, SHORT which) {
    ZolkState& state = State(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkCalls calls = state.Calls();
    ZolkConfig config{};
    if (ZolkInternalStatus result = ZolkGetConfig(calls, &config); result != kStatusOk)
        return Mapped(result);
    // -1 erases everything. Any other value asks for the single erase, which the camera's
    // configuration must allow.
    const bool all = which == -1;
    if (!all && config[kSingleEraseByte] != 1) return KX_ERR_PARAMETER;
    uint16_t pictures = 0;
    if (ZolkInternalStatus result = ZolkGetShortStatus(calls, &pictures); result != kStatusOk) {
        return Mapped(result);
    }
    // Nothing to erase counts as success, but a single erase that is not allowed has been refused
    // before this.
    if (pictures == 0) return KX_OK;
    bool changed = false;
    if (ZolkInternalStatus result = AcknowledgeOn(calls, config, &changed); result != kStatusOk) {
        return Mapped(result);
    }
    if (ZolkInternalStatus result = ZolkErase(calls, all); result != kStatusOk)
        return Mapped(result);
    // A camera that was in acknowledge mode beforehand stays in it.
    return changed ? Mapped(AcknowledgeOff(calls, config)) : KX_OK;
}

SHORT ZolkTakeOp(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info, KxZolkPictDetail* detail) {
    ZolkState& state = State(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkCalls calls = state.Calls();
    ZolkStatus status;
    if (ZolkInternalStatus result = ZolkGetStatus(calls, &status); result != kStatusOk)
        return Mapped(result);
    // Tested before the mode is switched, so a full camera is left unchanged.
    if (status.picturesLeft == 0) return KX_ERR_MEMORY_FULL;
    ZolkConfig config{};
    if (ZolkInternalStatus result = ZolkGetConfig(calls, &config); result != kStatusOk)
        return Mapped(result);
    bool changed = false;
    if (ZolkInternalStatus result = AcknowledgeOn(calls, config, &changed); result != kStatusOk) {
        return Mapped(result);
    }
    // Has to be confirmed before the picture command is sent; a failure here means no picture is
    // requested.
    if (ZolkInternalStatus result = ZolkCmdY(calls); result != kStatusOk) return Mapped(result);
    if (ZolkInternalStatus result = ZolkTakePicture(calls); result != kStatusOk)
        return Mapped(result);
    if (changed) {
        if (ZolkInternalStatus result = AcknowledgeOff(calls, config); result != kStatusOk)
            return Mapped(result);
    }
    // The count is read again after the exposure and used as the number of the new picture: with 7
    // stored now, the information of picture 7 is returned.
    uint16_t pictures = 0;
    if (ZolkInternalStatus result = ZolkGetShortStatus(calls, &pictures); result != kStatusOk) {
        return Mapped(result);
    }
    return ZolkPictInfoOp(camera, static_cast<SHORT>(pictures), wantThumbnail, info, detail);
}

}  // namespace velmora::zolk
