#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class WWW;

// The hardware statistics report: once per installation the player posts a
// short form describing the device and its graphics hardware to the
// statistics endpoint. The endpoint URL and the 28-character salt come from
// the environment ("ORVANE_STATS_URL", "ORVANE_STATS_SALT"); without both
// nothing is sent and one console line says so. Main thread, at start-up.

// What the report describes, gathered from the device, the graphics caps and
// the settings.
struct HardwareStatsFields {
    std::string os;
    std::string cpu;
    std::string gfxName;
    std::string gfxVendor;
    // The version text as the caps give it; the driver text is taken out
    // when the body and the hash are made.
    std::string gfxVersion;
    std::string gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    int vramMB = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int flags = 0;
    std::string appId;
    std::string uuid;
    std::string model;
    std::string engineVersion;
    std::string buildVersion = "0.0.0";
};

// The running request, null until a report is sent and after
// ReleaseStatsRequest.
WWW* StatsRequest();

// Sends the report unless the run is batch or automated, the player setting
// "enableHWStatistics" is off, or the preference "StatsDone" says it was sent
// already. "StatsDone" is stored before the report is built, so a failed
// attempt is never repeated; the request's answer is not read.
void HardwareStatsReport();

// Drops the player's reference to the running request, if any. Shutdown.
void ReleaseStatsRequest();

// The form fields in their order, "name=value" joined by "&", every text
// escaped with FormUrlEscape; the hash is made with `salt`.
std::string BuildHardwareStatsBody(const HardwareStatsFields& fields, std::string_view salt);

// 32 lower-case hex digits: the MD5 of the salt, the unique identifier, the
// system, processor, renderer and vendor texts and the version text without
// the driver.
std::string HardwareStatsHash(const HardwareStatsFields& fields, std::string_view salt);

// The version text with the driver text and the character before it taken
// out, when the driver is found at position 2 or later; else unchanged.
std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver);

// The flags word: the fixed bits with the two graphics feature bits.
int HardwareStatsFlags(bool renderToTexture, bool nativeDepthTexture);

// Form escaping byte by byte: a space becomes "+"; control bytes, bytes
// above 0x7E and @&;:<>=?"'/\!#%+ become "%" and two lower-case hex digits.
std::string FormUrlEscape(std::string_view text);

// The MD5 of the bytes into `out`. Always true.
bool MD5Digest(const void* bytes, size_t length, uint8_t out[16]);
