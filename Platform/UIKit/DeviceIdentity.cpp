/*
 * Answers identity questions from the device profile, with an optional override laid over the
 * system version here and over the generation in SystemInfo. The version queries go through
 * SystemVersion, so they follow the override, and they compare texts number by number. The phone
 * check and the vendor identifier are instead fixed at their first call, so the profile must be
 * set before them.
 */
#include "Platform/UIKit/DeviceIdentity.h"

#include <cstdlib>
#include <uuid/uuid.h>
#include <vector>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceProfile.h"

namespace {

// The overriding system version; unset while tests stand in no device.
struct VersionOverride {
    // A separate flag, because an empty version is itself a valid override.
    bool set = false;
    std::string version;
};

VersionOverride& Override()
{
    static VersionOverride value;
    return value;
}

std::vector<long> VersionNumbers(const char* text)
{
    std::vector<long> numbers;
    while (text != nullptr && *text != '\0') {
        char* end = nullptr;
        numbers.push_back(std::strtol(text, &end, 10));
        // Stops at the first character that is neither digit nor dot: "8.4.1" gives 8, 4, 1 and
        // "9.0b2" gives 9, 0. Text without a leading number still yields one 0, as the push comes
        // before this test.
        if (end == text || *end != '.')
            break;
        text = end + 1;
    }
    return numbers;
}

}  // namespace

void SetDeviceIdentityOverride(int generation, const std::string& systemVersion)
{
    SetDeviceGenerationOverride(generation);
    Override() = {true, systemVersion};
}

void ResetDeviceIdentityOverride()
{
    SetDeviceGenerationOverride(-1);
    Override() = {};
}

// The override does not reach the model or the names; they stay the profile's.
std::string HardwareModel() { return GetDeviceProfile().model; }

std::string DeviceName() { return GetDeviceProfile().name; }

std::string SystemName() { return GetDeviceProfile().systemName; }

std::string SystemVersion()
{
    const VersionOverride& forced = Override();
    return forced.set ? forced.version : GetDeviceProfile().systemVersion;
}

int CompareVersionTexts(const char* a, const char* b)
{
    const std::vector<long> left = VersionNumbers(a);
    const std::vector<long> right = VersionNumbers(b);
    for (size_t i = 0; i < left.size() || i < right.size(); ++i) {
        // Numbers, not characters, are compared, so "8.10" is above "8.9".
        const long l = i < left.size() ? left[i] : 0;
        const long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool IsSystemVersionInRange(const char* from, const char* below)
{
    const std::string version = SystemVersion();
    if (version.empty())
        return false;
    return CompareVersionTexts(version.c_str(), from) >= 0 && CompareVersionTexts(version.c_str(), below) < 0;
}

SystemVersionFlags GetSystemVersionFlags()
{
    // Starts with every flag set, which is what the early return for an empty version hands out.
    SystemVersionFlags flags;
    const std::string version = SystemVersion();
    if (version.empty())
        return flags;
    const char* text = version.c_str();
    flags.systemAtLeast6 = CompareVersionTexts(text, "6.0") >= 0;
    flags.systemAtLeast7 = CompareVersionTexts(text, "7.0") >= 0;
    flags.systemAtLeast8 = CompareVersionTexts(text, "8.0") >= 0;
    flags.systemAtLeast81 = CompareVersionTexts(text, "8.1") >= 0;
    flags.systemAtLeast82 = CompareVersionTexts(text, "8.2") >= 0;
    flags.systemAtLeast9 = CompareVersionTexts(text, "9.0") >= 0;
    return flags;
}

bool DeviceIsIPhone()
{
    // Later changes of the profile no longer alter this answer.
    static const bool isPhone = HardwareModel().starts_with("iPhone");
    return isPhone;
}

std::string VendorIdentifier()
{
    static const std::string identifier = [] {
        if (!GetDeviceProfile().vendorIdentifier.empty())
            return GetDeviceProfile().vendorIdentifier;
        uuid_t bytes;
        uuid_generate_random(bytes);
        // 36 characters plus the terminating null.
        char text[37] = {};
        uuid_unparse_upper(bytes, text);
        return std::string(text);
    }();
    return identifier;
}
