#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/devices/GfxDevice.h"

// A null device that records the calls other subsystems make on it, and
// whose capabilities a test sets. Installed as the current device for its
// lifetime.
class RecordingGfxDevice : public GfxDevice {
public:
    RecordingGfxDevice() { SetGfxDevice(this); }
    ~RecordingGfxDevice() override { SetGfxDevice(nullptr); }

    void WaitForFence(uint32_t fence) override { fenceWaits.push_back(fence); }

    GraphicsCapabilities& Capabilities() { return m_Capabilities; }

    std::vector<uint32_t> fenceWaits;
};
