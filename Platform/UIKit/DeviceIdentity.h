#pragma once

#include <string>

// What the device model and system version tell the graphics devices about
// driver quirks. This host is no known device model: the generation is 0 and
// the system version empty, so no quirk applies. Tests stand in another
// device with SetDeviceIdentityOverride. Main thread, during start-up.

// Answers as a device of this generation with this system version from now
// on; ResetDeviceIdentityOverride goes back to the host's own answers.
void SetDeviceIdentityOverride(int generation, const std::string& systemVersion);
void ResetDeviceIdentityOverride();

// The system version, as "major.minor.patch"; empty when unknown.
std::string GetSystemVersion();

// Whether the system version is at or above `from` and below `below`,
// comparing the dot-separated numbers one by one (a missing number counts as
// 0, so "4.3" equals "4.3.0"). False when the version is unknown.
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

// The host's own version is unknown and answers as the newest system (every
// flag set); an overriding system version sets each flag it is not older than.
SystemVersionFlags GetSystemVersionFlags();

// The name the user gave the device: this host's name; empty when the system
// gives none.
std::string GetDeviceName();

// The hardware model: the machine's product name as the firmware reports it,
// "Unknown" when it reports none.
std::string GetDeviceModel();

// This host has no vibration motor.
bool DeviceSupportsVibration();
