/*
 * Translates between the SDK's configuration records and lists of key and value texts. Reading
 * fetches the clock record and the record of the connected model, then formats their fields.
 * Writing fetches the same records first, changes the named fields in memory and sends back just
 * the records that were touched. The clock record carries the owner text through a pointer, which
 * has to be aimed at the settings object in use before the SDK sees it.
 */
#include "sdk_config.h"

#include <charconv>
#include <cstring>
#include <set>

#include "camera_time.h"

namespace velmora::cli {

// One list serves both models. The keys here have to agree with the two key sets in
// WriteSdkConfig; "timing" and "power-off-delay" are absent because they can be read but not
// changed.
const char* const kSdkConfigHelp =
    "  clock=now|YYYY-MM-DDTHH:MM[:SS]   camera clock (local time)\n"
    "  owner=TEXT                        Tarq: owner text (32 characters at most)\n"
    "  id=NUMBER                         Zolk: identification number\n"
    "  quality=83|50|17                  Tarq: picture quality; Zolk: quality=0|1 (standard, "
    "fine)\n"
    "  flash=auto|off|on                 Tarq: flash mode\n"
    "  zoom=93|79|64|50|36|21|7          Tarq: zoom position in percent\n"
    "  exposure=auto|MICROSECONDS        manual exposure time, or automatic exposure\n"
    "  aperture=CODE                     Zolk: aperture code with manual exposure\n"
    "  self-timer=0|10                   Tarq: self-timer seconds\n";

namespace {

// Room for the 32 characters an owner text may have, plus its terminating zero.
constexpr size_t kOwnerBytes = 33;

// Accepts a number only if it fills the whole text: "10" gives 10, while "10s" fails because
// parsing stops at the "s". Empty text, a leading "+" or space, and values too large for a long
// fail too; "-5" is accepted.
std::optional<long> ParseLong(const std::string& text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

CliError BadValue(const std::string& key, const std::string& value) {
    return {kExitUsage, "config: bad value '" + value + "' for " + key};
}

// The reverse of the flash names in WriteSdkConfig, where auto is 0, off is 1 and on is 2. A mode
// outside these also shows as "auto".
const char* FlashName(ULONG mode) {
    switch (mode) {
        case 1:
            return "off";
        case 2:
            return "on";
        default:
            return "auto";
    }
}

// The current settings, as the SDK records of either model.
struct SdkSettings {
    // Its owner member is a pointer, so a copied SdkSettings still points at the text buffer of
    // the object it was copied from.
    KxClockConfig clock{};
    char owner[kOwnerBytes + 1] = {};
    KxCameraConfig tarq{};
    KxZolkCameraConfig zolk{};
};

// Fills the clock record and one model record; the other model's record stays zeroed.
Outcome<SdkSettings> ReadSettings(SdkSession& session, bool zolk) {
    SdkSettings settings;
    settings.clock.owner = settings.owner;
    // The SDK takes the model record as an untyped pointer, so the choice must match the connected
    // camera.
    void* model = zolk ? static_cast<void*>(&settings.zolk) : static_cast<void*>(&settings.tarq);
    SHORT rc = KxGetConfig(session.camera(), &settings.clock, model);
    if (rc != 0) return SdkSession::Failure("reading the camera settings", rc);
    // The buffer is one byte longer than kOwnerBytes, so this zero ends the text even if the SDK
    // filled all 33 bytes.
    settings.owner[kOwnerBytes] = 0;
    return settings;
}

// Zolk configuration words: offset 50 is the quality flag, 54 manual
// exposure (see KxZolkCameraConfig).
constexpr int kZolkQualityWord = 12;
// Both offsets fit four-byte words counted from offset 2: 2 + 12 * 4 = 50 and 2 + 13 * 4 = 54.
constexpr int kZolkManualWord = 13;

}  // namespace

Outcome<ConfigValues> ReadSdkConfig(SdkSession& session) {
    bool zolk = session.cameraType() == KX_CAMERA_TYPE_ZOLK;
    auto read = ReadSettings(session, zolk);
    if (auto* error = std::get_if<CliError>(&read)) return *error;
    const SdkSettings& s = std::get<SdkSettings>(read);
    ConfigValues values;
    values.emplace_back("clock", FormatCameraTime(FromKxClock(s.clock.clock)));
    if (zolk) {
        // The Zolk identification number travels in the same text field as the Tarq owner, hence
        // the shared buffer.
        values.emplace_back("id", s.owner);
        values.emplace_back("quality", std::to_string(s.zolk.configBytes[kZolkQualityWord]));
        // The stored exposure time counts only in manual mode; otherwise the value shown is
        // "auto", which WriteSdkConfig accepts back.
        bool manual = s.zolk.configBytes[kZolkManualWord] == 1;
        values.emplace_back("exposure", manual ? std::to_string(s.zolk.exposureTime) : "auto");
        values.emplace_back("aperture", std::to_string(s.zolk.apertureCode));
        values.emplace_back("power-off-delay", std::to_string(s.zolk.powerOffDelay));
    } else {
        values.emplace_back("owner", s.owner);
        values.emplace_back("quality", std::to_string(s.tarq.quality));
        values.emplace_back("flash", FlashName(s.tarq.flashMode));
        values.emplace_back("zoom", std::to_string(s.tarq.zoom));
        values.emplace_back(
            "exposure", s.tarq.manualExposure == 1 ? std::to_string(s.tarq.exposureTime) : "auto");
        values.emplace_back("self-timer", std::to_string(s.tarq.selfTimer));
        values.emplace_back("timing", std::to_string(s.tarq.timing));
    }
    return values;
}

// Checks each change before the single KxSetConfig call, so a bad key or value anywhere in the
// list leaves the camera as it was. If a key comes twice, the later value wins.
Outcome<Done> WriteSdkConfig(SdkSession& session, const ConfigValues& changes) {
    bool zolk = session.cameraType() == KX_CAMERA_TYPE_ZOLK;
    auto read = ReadSettings(session, zolk);
    if (auto* error = std::get_if<CliError>(&read)) return *error;
    SdkSettings s = std::get<SdkSettings>(read);
    // The copy above still points at the owner text inside the read result; aim it at this copy,
    // which the loop edits.
    s.clock.owner = s.owner;
    // Mark which records to send. Clock and owner share one record, the other settings sit in the
    // model record.
    bool clockRecord = false, modelRecord = false;
    const std::set<std::string> tarqKeys = {"clock", "owner",    "quality",   "flash",
                                            "zoom",  "exposure", "self-timer"};
    const std::set<std::string> zolkKeys = {"clock", "id", "quality", "exposure", "aperture"};

    for (const auto& [key, value] : changes) {
        if (!(zolk ? zolkKeys : tarqKeys).count(key))
            return CliError{kExitUsage, "config: '" + key + "' is not a setting of this camera"};
        if (key == "clock") {
            auto time = ParseCameraTime(value);
            if (!time) return BadValue(key, value);
            s.clock.clock = ToKxClock(*time);
            clockRecord = true;
        } else if (key == "owner" || key == "id") {
            // The limit counts bytes, not characters, and leaves at least two zero bytes at the
            // end of the 34-byte buffer.
            if (value.size() > 32) return BadValue(key, value);
            // Clears the old text first, or a shorter new one would keep its tail.
            std::memset(s.owner, 0, sizeof s.owner);
            std::memcpy(s.owner, value.data(), value.size());
            clockRecord = true;
        } else if (key == "exposure") {
            // The 0 for "auto" merely passes the check below; it is not stored, and the record
            // keeps its previous exposure time.
            std::optional<long> micros =
                value == "auto" ? std::optional<long>(0) : ParseLong(value);
            if (!micros) return BadValue(key, value);
            if (zolk) {
                s.zolk.configBytes[kZolkManualWord] = value == "auto" ? 0 : 1;
                if (value != "auto") s.zolk.exposureTime = static_cast<LONG>(*micros);
            } else {
                s.tarq.manualExposure = value == "auto" ? 0 : 1;
                if (value != "auto") s.tarq.exposureTime = static_cast<LONG>(*micros);
            }
            modelRecord = true;
        } else if (key == "flash") {
            if (value == "auto") {
                s.tarq.flashMode = 0;
            } else if (value == "off") {
                s.tarq.flashMode = 1;
            } else if (value == "on") {
                s.tarq.flashMode = 2;
            } else {
                return BadValue(key, value);
            }
            modelRecord = true;
        } else {
            // The remaining keys take plain numbers. Their ranges are not checked here; a refusal
            // by the SDK is reported after the call below.
            auto number = ParseLong(value);
            if (!number) return BadValue(key, value);
            if (key == "quality" && zolk) {
                s.zolk.configBytes[kZolkQualityWord] = static_cast<LONG>(*number);
            } else if (key == "quality") {
                s.tarq.quality = static_cast<SHORT>(*number);
            } else if (key == "zoom") {
                s.tarq.zoom = static_cast<SHORT>(*number);
            } else if (key == "self-timer") {
                s.tarq.selfTimer = static_cast<SHORT>(*number);
            } else if (key == "aperture") {
                s.zolk.apertureCode = static_cast<SHORT>(*number);
            }
            modelRecord = true;
        }
    }
    // A null pointer stands for a record without changes.
    void* model = nullptr;
    if (modelRecord) model = zolk ? static_cast<void*>(&s.zolk) : static_cast<void*>(&s.tarq);
    SHORT rc = KxSetConfig(session.camera(), clockRecord ? &s.clock : nullptr, model);
    // A refused value is the user's to correct, so it ends as a usage error and not as a camera
    // failure.
    if (rc == KX_ERR_PARAMETER)
        return CliError{kExitUsage, "config: the camera refuses one of these values"};
    if (rc != 0) return SdkSession::Failure("changing the camera settings", rc);
    return Done{};
}

}  // namespace velmora::cli
