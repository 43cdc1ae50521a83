#include "Runtime/devices/GfxDevice.h"

#include <cstring>

#include "Runtime/player/PlayerHost.h"

namespace {

GfxDevice* g_InstalledDevice = nullptr;
bool g_NullDeviceCreated = false;

GfxDevice& NullDevice()
{
    static GfxDevice device;
    return device;
}

}  // namespace

void GfxDevice::PresentFrame()
{
    if (PlayerHost* host = PlayerHostInstance())
        host->Present();
}

bool GfxDevice::ReadbackImage(int /*x*/, int /*y*/, int width, int height, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || destination == nullptr)
        return false;
    std::memset(destination, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    return true;
}

GfxDevice& CurrentGfxDevice()
{
    if (g_InstalledDevice != nullptr)
        return *g_InstalledDevice;
    g_NullDeviceCreated = true;
    return NullDevice();
}

bool IsGfxDeviceCreated()
{
    return g_InstalledDevice != nullptr || g_NullDeviceCreated;
}

bool CreateGfxDeviceForRenderer(int /*apiLevel*/)
{
    g_NullDeviceCreated = true;
    return true;
}

void SetGfxDevice(GfxDevice* device)
{
    g_InstalledDevice = device;
}
