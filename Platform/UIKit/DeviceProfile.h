#pragma once

#include <string>

// The device the process answers as: the one record behind the identity,
// version and screen queries (DeviceIdentity, SystemInfo). The host sets it
// once at launch, from a profile file or from the host itself, before any of
// those queries runs; they keep what they read from it. Main thread.
struct DeviceProfile {
    enum Idiom : int { kPhone = 0, kPad = 1 };

    // The hardware model identifier ("iPhone7,2"); the device generation comes from it.
    std::string model;
    // The name the user gave the device.
    std::string name;
    std::string systemName;
    // Dot-separated numbers ("8.4.1").
    std::string systemVersion;
    int idiom = kPhone;
    // The main screen's size in points, and the pixels per point.
    int screenWidth = 0;
    int screenHeight = 0;
    float scale = 1.0f;
    float nativeScale = 1.0f;
    // The vendor identifier; empty for one made in the process.
    std::string vendorIdentifier;
};

// This host as a device: model uname's machine ("x86_64"), name the host
// name, system "Linux" "9.0", phone idiom, a screen of the given size at
// scale 1, no vendor identifier.
DeviceProfile HostDeviceProfile(int screenWidth, int screenHeight);

// The profile from a JSON file holding an object whose keys, all optional,
// are "model", "name", "systemName", "systemVersion" (texts), "idiom" ("phone"
// or "pad"), "screenWidth", "screenHeight" (whole numbers from 1 to 8192),
// "scale", "nativeScale" (numbers above 0) and "vendorIdentifier" (text);
// what a key leaves out keeps its value in `base`. A file that cannot be
// read, is not JSON, is not an object or holds an unknown key or a value of
// the wrong type is refused: false, with one line naming the file and the key
// in `error`.
bool ReadDeviceProfile(const std::string& path, const DeviceProfile& base, DeviceProfile& profile, std::string& error);

// The process's profile: the host's (at 1280 x 720) until SetDeviceProfile.
const DeviceProfile& GetDeviceProfile();
void SetDeviceProfile(const DeviceProfile& profile);
