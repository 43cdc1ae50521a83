/*
 * Plays the system's part for capture: one shared state holds the installed devices and the
 * permission answers for video and sound. Installing, listing and resetting work on that state,
 * while each device carries its own description and frame durations. The durations can be changed
 * only between lockForConfiguration and unlockForConfiguration.
 */
#include "Platform/Video/CaptureDevice.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

struct CaptureHost {
    std::vector<CaptureDeviceRef> devices;
    CaptureAuthorization video = CaptureAuthorization::kAuthorized;
    CaptureAuthorization audio = CaptureAuthorization::kAuthorized;
};

CaptureHost& CaptureHostState()
{
    static CaptureHost host;
    return host;
}

struct PresetRow {
    const char* name;
    int width;
    int height;
};

constexpr PresetRow kPresets[] = {
    {kPreset352x288, 352, 288},
    {kPreset640x480, 640, 480},
    {kPreset1280x720, 1280, 720},
    {kPreset1920x1080, 1920, 1080},
};

// 600 divides evenly by 24, 25 and 30, so a frame at 30 per second lasts exactly 20 units.
constexpr int32_t kDurationTimescale = 600;

Time DurationOfRate(double rate)
{
    // A rate of zero or less has no frame duration, and the test also avoids dividing by zero.
    return rate > 0.0 ? Time::FromSeconds(1.0 / rate, kDurationTimescale) : Time::Invalid();
}

}  // namespace

Time FrameRateRange::MinFrameDuration() const
{
    // The bounds swap: the highest rate gives the shortest frame.
    return DurationOfRate(maxFrameRate);
}

Time FrameRateRange::MaxFrameDuration() const
{
    return DurationOfRate(minFrameRate);
}

bool PresetSize(const std::string& preset, int& width, int& height)
{
    // For a name not in the table, width and height keep the caller's values.
    for (const PresetRow& row : kPresets)
        if (preset == row.name) {
            width = row.width;
            height = row.height;
            return true;
        }
    return false;
}

CaptureDevice::CaptureDevice(CaptureDeviceDescription description) : m_Desc(std::move(description)) {}

bool CaptureDevice::supportsSessionPreset(const std::string& preset) const
{
    // Accepted whatever the device lists, because ResolvePreset turns it into a concrete preset.
    if (preset == kPresetHigh)
        return true;
    return std::find(m_Desc.presets.begin(), m_Desc.presets.end(), preset) != m_Desc.presets.end();
}

std::string CaptureDevice::ResolvePreset(const std::string& preset) const
{
    if (preset != kPresetHigh)
        return preset;
    // The answer when the device lists no preset of known size.
    std::string best = kPreset640x480;
    int bestArea = 0;
    for (const std::string& listed : m_Desc.presets) {
        int width = 0, height = 0;
        // Largest area wins: 640x480 (307200) gives way to 1280x720 (921600). Names without a
        // known size are passed over.
        if (PresetSize(listed, width, height) && width * height > bestArea) {
            best = listed;
            bestArea = width * height;
        }
    }
    return best;
}

bool CaptureDevice::lockForConfiguration()
{
    // A flag, not a count: a second call succeeds too, and one unlock ends both.
    m_Locked = true;
    return true;
}

void CaptureDevice::unlockForConfiguration()
{
    m_Locked = false;
}

bool CaptureDevice::setActiveMinFrameDuration(Time duration)
{
    if (!m_Locked)
        return false;
    m_ActiveMinFrameDuration = duration;
    return true;
}

bool CaptureDevice::setActiveMaxFrameDuration(Time duration)
{
    if (!m_Locked)
        return false;
    m_ActiveMaxFrameDuration = duration;
    return true;
}

std::vector<CaptureDeviceRef> CaptureDevicesWithMediaType(MediaType type)
{
    // The list is a copy, but its devices are shared with the host state.
    return type == MediaType::kVideo ? CaptureHostState().devices : std::vector<CaptureDeviceRef>{};
}

CaptureDeviceRef InstallCaptureDevice(CaptureDeviceDescription description)
{
    CaptureDeviceRef device = std::make_shared<CaptureDevice>(std::move(description));
    CaptureHostState().devices.push_back(device);
    return device;
}

void RemoveAllCaptureDevices()
{
    // Also puts both permissions back to authorized; devices that callers still hold live on.
    CaptureHostState() = CaptureHost{};
}

CaptureAuthorization AuthorizationStatusForMediaType(MediaType type)
{
    return type == MediaType::kAudio ? CaptureHostState().audio : CaptureHostState().video;
}

void SetAuthorizationStatusForMediaType(MediaType type, CaptureAuthorization status)
{
    (type == MediaType::kAudio ? CaptureHostState().audio : CaptureHostState().video) = status;
}

}  // namespace media
