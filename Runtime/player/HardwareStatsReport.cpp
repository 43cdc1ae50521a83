/*
 * Sends one form-encoded report about the hardware and the build to an address taken from the
 * environment. HardwareStatsReport first goes through the conditions that forbid sending, then
 * gathers the fields, builds the body with a salted hash and starts the request. A stored
 * preference keeps later runs from sending again. The running request is held in one global
 * pointer until ReleaseStatsRequest lets it go.
 */
#include "Runtime/player/HardwareStatsReport.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/PreferenceFlags.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"

namespace {

constexpr const char* kStatsDoneKey = "StatsDone";
constexpr size_t kSaltLength = 28;
// The platform number the endpoint knows this player by.
constexpr int kStatsPlatform = 8;

constexpr char kHexDigits[] = "0123456789abcdef";

// Holds one reference to the request, dropped by ReleaseStatsRequest; null when there is none.
WWW* g_StatsRequest = nullptr;

void AppendHexByte(std::string& text, unsigned char byte)
{
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
}

bool IsFormReserved(unsigned char byte)
{
    // '%' and '+' are in the set because the escaping itself uses them: a literal plus must become
    // "%2B" or it would read back as a space. Bytes above 0x7E, such as those of UTF-8 text, are
    // escaped one by one. The range test also catches the zero byte, which strchr would match at
    // the terminator.
    return byte < 0x20 || byte > 0x7E || std::strchr("@&;:<>=?\"'/\\!#%+", byte) != nullptr;
}

// Adds the value as it stands, so free text has to go through FormUrlEscape first. The separator
// is written before every field but the first.
void AppendField(std::string& body, const char* name, std::string_view value)
{
    if (!body.empty())
        body += '&';
    body += name;
    body += '=';
    body += value;
}

void AppendField(std::string& body, const char* name, int value)
{
    AppendField(body, name, std::to_string(value));
}

HardwareStatsFields GatherFields()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    HardwareStatsFields fields;
    fields.os = OperatingSystemString();
    fields.cpu = ProcessorTypeString();
    fields.gfxName = caps.rendererName;
    fields.gfxVendor = caps.vendorName;
    fields.gfxVersion = caps.versionString;
    fields.gfxDriver = caps.driverVersion;
    fields.cpuCount = GetCPUCount();
    fields.ramMB = PhysicalMemoryMegabytes();
    fields.vramMB = int(caps.videoMemoryMB);
    const ScreenManager& screen = ScreenManagerInstance();
    fields.screenWidth = unsigned(screen.GetWidth());
    fields.screenHeight = unsigned(screen.GetHeight());
    fields.flags = HardwareStatsFlags(caps.hasRenderToTexture, caps.hasNativeDepthTexture);
    fields.appId = PlayerSettingsInstance().iPhoneBundleIdentifier.c_str();
    fields.uuid = VendorIdentifier();
    fields.model = HardwareModel();
    fields.engineVersion = EngineVersionString();
    // The build settings are optional here: without them the version stays empty and the field is
    // sent with no value. The test is needed because BuildSettingsInstance requires a filled slot.
    if (HasManagerInSlot(kBuildSettingsSlot))
        fields.buildVersion = BuildSettingsInstance().GetVersion().c_str();
    return fields;
}

}  // namespace

// Adds no reference for the caller, so the pointer should not be kept beyond a call to
// ReleaseStatsRequest.
WWW* StatsRequest()
{
    return g_StatsRequest;
}

void HardwareStatsReport()
{
    if (IsBatchModeRun() || IsAutomatedRun())
        return;
    // The slot is tested first because the settings can be read only once they are loaded.
    if (!HasManagerInSlot(kPlayerSettingsSlot) || !PlayerSettingsInstance().enableHWStatistics)
        return;
    if (GetPrefFlag(kStatsDoneKey, false))
        return;
    const char* url = std::getenv("ORVANE_STATS_URL");
    const char* salt = std::getenv("ORVANE_STATS_SALT");
    // Leaving here happens before the preference is set, so a later run with both variables in
    // place can still send the report.
    if (url == nullptr || *url == '\0' || salt == nullptr || std::strlen(salt) != kSaltLength) {
        ConsolePrint("Hardware statistics not sent: ORVANE_STATS_URL and a 28-character ORVANE_STATS_SALT "
                     "are not both set\n");
        return;
    }
    // Set before the request starts, so the attempt is what counts: a request that fails later is
    // not repeated by the next run.
    SetPrefFlag(kStatsDoneKey, true);
    const std::string body = BuildHardwareStatsBody(GatherFields(), salt);
    WWWHeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    // Drops the reference to an earlier request before the pointer is overwritten, as it could not
    // be released afterwards.
    ReleaseStatsRequest();
    g_StatsRequest = MakeWWWRequest(url, body.data(), int(body.size()), headers, false, 0, 0);
}

void ReleaseStatsRequest()
{
    if (g_StatsRequest == nullptr)
        return;
    g_StatsRequest->DropReference();
    // Clearing the pointer makes a second call harmless and lets StatsRequest report that nothing
    // is running.
    g_StatsRequest = nullptr;
}

std::string BuildHardwareStatsBody(const HardwareStatsFields& fields, std::string_view salt)
{
    char screen[32];
    // Two 32-bit numbers of up to 10 digits, the 3 characters between them and the terminator need
    // 24 bytes, so the buffer of 32 is enough. Escaping then turns "1920 x 1080" into
    // "1920+x+1080".
    std::snprintf(screen, sizeof(screen), "%u x %u", fields.screenWidth, fields.screenHeight);
    std::string body;
    AppendField(body, "os", FormUrlEscape(fields.os));
    AppendField(body, "cpu", FormUrlEscape(fields.cpu));
    AppendField(body, "gfxname", FormUrlEscape(fields.gfxName));
    AppendField(body, "gfxvendor", FormUrlEscape(fields.gfxVendor));
    AppendField(body, "gfxversion", FormUrlEscape(RemoveDriverFromVersion(fields.gfxVersion, fields.gfxDriver)));
    AppendField(body, "gfxdriver", FormUrlEscape(fields.gfxDriver));
    AppendField(body, "cpucount", fields.cpuCount);
    AppendField(body, "ram", fields.ramMB);
    AppendField(body, "vram", fields.vramMB);
    AppendField(body, "screen", FormUrlEscape(screen));
    AppendField(body, "platform", kStatsPlatform);
    AppendField(body, "flags", fields.flags);
    AppendField(body, "hash", HardwareStatsHash(fields, salt));
    AppendField(body, "appId", FormUrlEscape(fields.appId));
    // Texts from the device and the build are escaped too: a "&" or "=" in
    // them would otherwise add fields of its own.
    AppendField(body, "uuid", FormUrlEscape(fields.uuid));
    AppendField(body, "model", FormUrlEscape(fields.model));
    AppendField(body, "orvane", FormUrlEscape(fields.engineVersion));
    AppendField(body, "build", FormUrlEscape(fields.buildVersion));
    return body;
}

// Hashes the salt followed by six fields joined without separators, so their order is part of the
// result. The values go in unescaped, and the version is trimmed just as in the body. The salt
// itself is not among the fields sent.
std::string HardwareStatsHash(const HardwareStatsFields& fields, std::string_view salt)
{
    std::string hashed(salt);
    hashed += fields.uuid;
    hashed += fields.os;
    hashed += fields.cpu;
    hashed += fields.gfxName;
    hashed += fields.gfxVendor;
    hashed += RemoveDriverFromVersion(fields.gfxVersion, fields.gfxDriver);
    uint8_t digest[16];
    MD5Digest(hashed.data(), hashed.size(), digest);
    std::string text;
    text.reserve(32);
    // Each of the 16 bytes gives two lower-case digits, the high half first, for a text of 32
    // characters.
    for (uint8_t byte : digest)
        AppendHexByte(text, byte);
    return text;
}

std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t position = version.find(driver);
    if (position == std::string::npos || position < 2)
        return version;
    std::string trimmed = version;
    // The character before the driver text goes with it, as the separator: in "2.1 ABC" with
    // driver "ABC" the position is 4, and erasing 4 characters from index 3 leaves "2.1". A match
    // at position 0 or 1 is left alone, since nothing would remain in front of the separator.
    trimmed.erase(position - 1, driver.size() + 1);
    return trimmed;
}

int HardwareStatsFlags(bool renderToTexture, bool nativeDepthTexture)
{
    uint32_t flags = (1u << 6) | (1u << 7) | (1u << 11) | (1u << 30) | (1u << 31);
    if (renderToTexture)
        flags |= 0x1000000u;
    if (nativeDepthTexture)
        flags |= 0x2000000u;
    // Bit 31 is always set, so the signed result is negative and is sent with a minus sign. With
    // neither capability the bits are 0xC00008C0, sent as -1073739584.
    return int(flags);
}

std::string FormUrlEscape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        // Spaces become '+' and reserved bytes a percent sign with two hex digits, so "a b&c"
        // turns into "a+b%26c".
        if (byte == ' ') {
            escaped += '+';
        } else if (IsFormReserved(byte)) {
            escaped += '%';
            AppendHexByte(escaped, byte);
        } else {
            escaped += character;
        }
    }
    return escaped;
}

bool MD5Digest(const void* bytes, size_t length, uint8_t out[16])
{
    unsigned int size = 16;
    // An MD5 digest has 128 bits, the 16 bytes that out must have room for.
    EVP_Digest(bytes, length, out, &size, EVP_md5(), nullptr);
    return true;
}
