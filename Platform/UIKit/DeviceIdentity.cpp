#include "Platform/UIKit/DeviceIdentity.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "Platform/System/SystemInfo.h"

namespace {

std::string s_SystemVersion;

std::vector<long> VersionNumbers(const char* text)
{
    std::vector<long> numbers;
    while (text != nullptr && *text != '\0') {
        char* end = nullptr;
        numbers.push_back(std::strtol(text, &end, 10));
        if (end == text || *end != '.')
            break;
        text = end + 1;
    }
    return numbers;
}

// -1, 0 or 1 as a is below, equal to or above b.
int CompareVersions(const char* a, const char* b)
{
    const std::vector<long> left = VersionNumbers(a);
    const std::vector<long> right = VersionNumbers(b);
    for (size_t i = 0; i < left.size() || i < right.size(); ++i) {
        const long l = i < left.size() ? left[i] : 0;
        const long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

}  // namespace

void SetDeviceIdentityOverride(int generation, const std::string& systemVersion)
{
    SetDeviceGenerationOverride(generation);
    s_SystemVersion = systemVersion;
}

void ResetDeviceIdentityOverride()
{
    SetDeviceGenerationOverride(-1);
    s_SystemVersion.clear();
}

std::string GetSystemVersion()
{
    return s_SystemVersion;
}

bool IsSystemVersionInRange(const char* from, const char* below)
{
    if (s_SystemVersion.empty())
        return false;
    return CompareVersions(s_SystemVersion.c_str(), from) >= 0 && CompareVersions(s_SystemVersion.c_str(), below) < 0;
}

SystemVersionFlags GetSystemVersionFlags()
{
    SystemVersionFlags flags;
    if (s_SystemVersion.empty())
        return flags;
    const char* version = s_SystemVersion.c_str();
    flags.systemAtLeast6 = CompareVersions(version, "6.0") >= 0;
    flags.systemAtLeast7 = CompareVersions(version, "7.0") >= 0;
    flags.systemAtLeast8 = CompareVersions(version, "8.0") >= 0;
    flags.systemAtLeast81 = CompareVersions(version, "8.1") >= 0;
    flags.systemAtLeast82 = CompareVersions(version, "8.2") >= 0;
    flags.systemAtLeast9 = CompareVersions(version, "9.0") >= 0;
    return flags;
}

std::string GetDeviceName()
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string GetDeviceModel()
{
    std::ifstream file("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    std::getline(file, model);
    while (!model.empty() && (model.back() == ' ' || model.back() == '\r'))
        model.pop_back();
    return model.empty() ? std::string("Unknown") : model;
}

bool DeviceSupportsVibration() { return false; }
