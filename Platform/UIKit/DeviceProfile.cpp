/*
 * Holds the process's single device profile and builds profiles from the host or from a JSON file.
 * Reading a file starts from a base profile and passes each key to one checker, which either
 * stores the value or gives the reason for refusing it. Reading does not install anything: the
 * caller hands the result to SetDeviceProfile.
 */
#include "Platform/UIKit/DeviceProfile.h"

#include <fstream>
#include <sys/utsname.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

constexpr int kLargestScreenSide = 8192;

DeviceProfile& Profile()
{
    // Built from the host on first use, so there is a profile to answer with even when none was
    // set.
    static DeviceProfile profile = HostDeviceProfile(1280, 720);
    return profile;
}

std::string HostName()
{
    // The zeroed buffer is one byte longer than the length passed on, so a truncated name still
    // ends in a null character.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string MachineName()
{
    utsname names{};
    if (uname(&names) != 0)
        return std::string();
    return names.machine;
}

// Reads one key of the profile object; false with `error` set when its value
// has the wrong type or is out of range.
bool ReadKey(const std::string& key, const nlohmann::json& value, DeviceProfile& profile, std::string& error)
{
    // The helpers write only the tail of the message; ReadDeviceProfile puts the path and key in
    // front of it.
    const auto text = [&](std::string& field) {
        if (!value.is_string()) {
            error = "must be a text";
            return false;
        }
        field = value.get<std::string>();
        return true;
    };
    const auto side = [&](int& field) {
        // The type test must come first, as get throws on a value that is no number. The range is
        // checked as long long before narrowing: 4294967297 is refused here, where a 32-bit int
        // could have turned it into 1. A value written 1280.0 is a floating-point number and is
        // refused too.
        if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > kLargestScreenSide) {
            error = "must be a whole number from 1 to 8192";
            return false;
        }
        field = value.get<int>();
        return true;
    };
    const auto factor = [&](float& field) {
        // Whole numbers pass as well, so a scale of 2 need not be written 2.0.
        if (!value.is_number() || !(value.get<double>() > 0.0) || value.get<double>() > 16.0) {
            error = "must be a number above 0 and at most 16";
            return false;
        }
        field = value.get<float>();
        return true;
    };
    if (key == "model")
        return text(profile.model);
    if (key == "name")
        return text(profile.name);
    if (key == "systemName")
        return text(profile.systemName);
    if (key == "systemVersion")
        return text(profile.systemVersion);
    if (key == "vendorIdentifier")
        return text(profile.vendorIdentifier);
    if (key == "screenWidth")
        return side(profile.screenWidth);
    if (key == "screenHeight")
        return side(profile.screenHeight);
    if (key == "scale")
        return factor(profile.scale);
    if (key == "nativeScale")
        return factor(profile.nativeScale);
    if (key == "idiom") {
        // A value that is not a text simply compares unequal, so it gets the same message without
        // a type test.
        if (value == "phone")
            profile.idiom = DeviceProfile::kPhone;
        else if (value == "pad")
            profile.idiom = DeviceProfile::kPad;
        else {
            error = "must be \"phone\" or \"pad\"";
            return false;
        }
        return true;
    }
    // Refusing unknown keys makes a misspelled key an error instead of a setting silently left at
    // its base value.
    error = "is not a device profile key";
    return false;
}

}  // namespace

DeviceProfile HostDeviceProfile(int screenWidth, int screenHeight)
{
    // The scales stay at 1 and the vendor identifier stays empty from the struct's defaults.
    DeviceProfile profile;
    profile.model = MachineName();
    profile.name = HostName();
    profile.systemName = "Linux";
    profile.systemVersion = "9.0";
    profile.idiom = DeviceProfile::kPhone;
    profile.screenWidth = screenWidth;
    profile.screenHeight = screenHeight;
    return profile;
}

bool ReadDeviceProfile(const std::string& path, const DeviceProfile& base, DeviceProfile& profile, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": the device profile cannot be read";
        return false;
    }
    // The false turns exceptions off: a syntax error comes back as a discarded value, tested next.
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded()) {
        error = path + ": the device profile is not JSON";
        return false;
    }
    if (!document.is_object()) {
        error = path + ": the device profile must be a JSON object";
        return false;
    }
    // Keys go into a copy, so a refusal halfway leaves the caller's `profile` untouched, and
    // `base` and `profile` may be the same object.
    DeviceProfile read = base;
    for (const auto& [key, value] : document.items()) {
        std::string reason;
        if (!ReadKey(key, value, read, reason)) {
            error = path + ": key \"" + key + "\" " + reason;
            return false;
        }
    }
    profile = read;
    return true;
}

const DeviceProfile& GetDeviceProfile() { return Profile(); }

// Assigns in place, so references from GetDeviceProfile stay valid and show the new values.
void SetDeviceProfile(const DeviceProfile& profile) { Profile() = profile; }
