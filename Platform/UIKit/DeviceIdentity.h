#pragma once

#include <string>

// Who the device says it is: the model, names and system version of the
// device profile (Platform/UIKit/DeviceProfile), as the graphics devices, the
// font table and the script API read them. Tests stand in another device with
// SetDeviceIdentityOverride. Main thread, after the profile is set.

// Answers as a device of this generation with this system version from now
// on; ResetDeviceIdentityOverride goes back to the profile's answers.
void SetDeviceIdentityOverride(int generation, const std::string& systemVersion);
void ResetDeviceIdentityOverride();

// The hardware model identifier ("iPhone7,2"; uname's machine on this host).
std::string HardwareModel();
// The name the user gave the device (this host's name).
std::string DeviceName();
// The system's name ("Linux") and version ("9.0").
std::string SystemName();
std::string SystemVersion();

// -1, 0 or 1 as the dot-separated version `a` is below, equal to or above
// `b`, comparing the numbers one by one (a missing number counts as 0, so
// "4.3" equals "4.3.0").
int CompareVersionTexts(const char* a, const char* b);

// Whether SystemVersion is at or above `from` and below `below`. False when
// the version is empty.
bool IsSystemVersionInRange(const char* from, const char* below);

// The system-version flags computed at launch: the running version is not
// older than 6.0, 7.0, 8.0, 8.1, 8.2 and 9.0 respectively.
struct SystemVersionFlags {
    bool systemAtLeast6 = true;
    bool systemAtLeast7 = true;
    bool systemAtLeast8 = true;
    bool systemAtLeast81 = true;
    bool systemAtLeast82 = true;
    bool systemAtLeast9 = true;
};

// The flags of SystemVersion; an empty version answers as the newest system
// (every flag set).
SystemVersionFlags GetSystemVersionFlags();

// Whether the hardware model is a phone's ("iPhone..."); computed once. The
// script API reports it as vibration support.
bool DeviceIsIPhone();

// The profile's vendor identifier, else one made on the first call (36
// upper-case hex digits and dashes, a random UUID) and kept for the process.
std::string VendorIdentifier();
