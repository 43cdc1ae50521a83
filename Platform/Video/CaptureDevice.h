#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Video/MediaTime.h"

namespace media {

// The capture framework's stand-in: synthetic cameras. The host has none
// until a test or the input script installs them; each is described by its
// name, position, the session presets it can deliver and the frame-rate
// ranges of its active format. Main thread.

enum class CapturePosition : int { kUnspecified = 0, kBack = 1, kFront = 2 };

// Authorization of a kind of media, numbered as the framework numbers it.
enum class CaptureAuthorization : int { kNotDetermined = 0, kRestricted = 1, kDenied = 2, kAuthorized = 3 };

enum class MediaType : int { kVideo = 1, kAudio = 2 };

// Session presets by name.
inline constexpr const char* kPreset352x288 = "352x288";
inline constexpr const char* kPreset640x480 = "640x480";
inline constexpr const char* kPreset1280x720 = "1280x720";
inline constexpr const char* kPreset1920x1080 = "1920x1080";
// The device's best: its largest listed preset (640 x 480 when it lists none).
inline constexpr const char* kPresetHigh = "high";

struct FrameRateRange {
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    // 1 / maxFrameRate and 1 / minFrameRate, in steps of 1 / 600 s.
    Time MinFrameDuration() const;
    Time MaxFrameDuration() const;
};

struct CaptureDeviceDescription {
    std::string name;
    CapturePosition position = CapturePosition::kBack;
    // Of the five preset names above (kPresetHigh aside).
    std::vector<std::string> presets;
    std::vector<FrameRateRange> frameRateRanges;
};

// The width and height a preset name delivers (false for an unknown name;
// kPresetHigh is a device's and answers false here).
bool PresetSize(const std::string& preset, int& width, int& height);

class CaptureDevice {
public:
    explicit CaptureDevice(CaptureDeviceDescription description);

    const std::string& localizedName() const { return m_Desc.name; }
    CapturePosition position() const { return m_Desc.position; }
    bool supportsSessionPreset(const std::string& preset) const;
    // kPresetHigh made concrete for this device.
    std::string ResolvePreset(const std::string& preset) const;
    // The active format's frame-rate ranges, in the description's order.
    const std::vector<FrameRateRange>& supportedFrameRateRanges() const { return m_Desc.frameRateRanges; }

    // The active frame durations change only while the device is locked.
    bool lockForConfiguration();
    void unlockForConfiguration();
    bool IsLockedForConfiguration() const { return m_Locked; }
    bool setActiveMinFrameDuration(Time duration);
    bool setActiveMaxFrameDuration(Time duration);
    Time activeMinFrameDuration() const { return m_ActiveMinFrameDuration; }
    Time activeMaxFrameDuration() const { return m_ActiveMaxFrameDuration; }

    // Frames made by the device so far; the next frame is numbered one more.
    uint32_t FramesMade() const { return m_FramesMade; }
    uint32_t NextFrameNumber() { return ++m_FramesMade; }

private:
    CaptureDeviceDescription m_Desc;
    bool m_Locked = false;
    Time m_ActiveMinFrameDuration = Time::Invalid();
    Time m_ActiveMaxFrameDuration = Time::Invalid();
    uint32_t m_FramesMade = 0;
};

using CaptureDeviceRef = std::shared_ptr<CaptureDevice>;

// The installed cameras, in installation order (the platform's order).
std::vector<CaptureDeviceRef> CaptureDevicesWithMediaType(MediaType type);
CaptureDeviceRef InstallCaptureDevice(CaptureDeviceDescription description);
// Removes every camera and sets the authorizations back to authorized.
void RemoveAllCaptureDevices();

// Authorized for both kinds of media until set otherwise.
CaptureAuthorization AuthorizationStatusForMediaType(MediaType type);
void SetAuthorizationStatusForMediaType(MediaType type, CaptureAuthorization status);

}  // namespace media
