// The script-callable functions behind the script-side SystemInfo: what the
// device and its graphics hardware offer, read from the graphics capabilities
// and the platform's device facts. All are static.
#include <cstdint>
#include <string>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/rendering/ForwardShaderLoop.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

// Fetched anew on each call; no copy of the capabilities is kept here.
const GraphicsCaps& Caps() { return GetGraphicsCaps(); }

// Passes a C string, so the text ends at its first 0 byte.
ScriptString* NewString(const std::string& text) { return ScriptApi::NewStringUtf8(text.c_str()); }
// Passes the length along with the bytes, so the end of the text is not searched for.
ScriptString* NewStringOfLength(const std::string& text)
{
    return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
}

// Indexes the table without a range test, so the format must already be valid: one caller passes a
// constant, the other checks first. The table is not read at all when render textures are
// unsupported.
bool RenderTextureFormatSupported(int32_t format)
{
    return RenderTexturesSupported() && Caps().supportsRenderTextureFormat[format];
}

ScriptString* SystemInfo_get_operatingSystem() { return NewStringOfLength(OperatingSystemString()); }
ScriptString* SystemInfo_get_processorType() { return NewStringOfLength(ProcessorTypeString()); }
int32_t SystemInfo_get_processorCount() { return GetCPUCount(); }
int32_t SystemInfo_get_systemMemorySize() { return PhysicalMemoryMegabytes(); }
// Truncated toward zero: 255.9 MB reads 255.
int32_t SystemInfo_get_graphicsMemorySize() { return static_cast<int32_t>(Caps().videoMemoryMB); }
ScriptString* SystemInfo_get_graphicsDeviceName() { return NewString(Caps().rendererName); }
ScriptString* SystemInfo_get_graphicsDeviceVendor() { return NewString(Caps().vendorName); }
int32_t SystemInfo_get_graphicsDeviceID() { return Caps().deviceID; }
int32_t SystemInfo_get_graphicsDeviceVendorID() { return Caps().vendorID; }
ScriptString* SystemInfo_get_graphicsDeviceVersion() { return NewString(Caps().versionString); }
int32_t SystemInfo_get_graphicsShaderLevel() { return Caps().shaderLevel; }
// A fixed answer: no fill rate is measured, and -1 takes the place of a figure.
int32_t SystemInfo_get_graphicsPixelFillrate() { return -1; }

// Needs both a depth render texture to draw the shadow map into and the device's own consent; the
// second is asked only if the first holds.
bool SystemInfo_get_supportsShadows()
{
    return RenderTextureFormatSupported(GraphicsCaps::kRenderTextureFormatDepth) && ShadowsSupportedByDevice();
}

bool SystemInfo_get_supportsRenderTextures() { return RenderTexturesSupported(); }
// Stricter than supportsRenderTextures: a device that has render textures but an
// npotRenderTextures of 0 answers true there and false here.
bool SystemInfo_get_supportsImageEffects() { return RenderTexturesSupported() && Caps().npotRenderTextures > 0; }
bool SystemInfo_get_supports3DTextures() { return Caps().has3DTextures; }
bool SystemInfo_get_supportsComputeShaders() { return Caps().hasComputeShaders; }
bool SystemInfo_get_supportsInstancing() { return Caps().hasInstancing; }
// Gives 0 without render textures, whatever maxMRTs says, so scripts never see a target count they
// cannot use.
int32_t SystemInfo_get_supportedRenderTargetCount() { return RenderTexturesSupported() ? Caps().maxMRTs : 0; }

// Accepts 0 up to kRenderTextureFormatCount - 1 and raises for the rest before the table is
// indexed. As unsigned, -1 becomes 4294967295, so one comparison covers both ends of the range.
bool SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    // Taken unsigned, so every negative format is out of range too.
    if (static_cast<uint32_t>(format) >= static_cast<uint32_t>(GraphicsCaps::kRenderTextureFormatCount))
        ScriptApi::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return RenderTextureFormatSupported(format);
}

// Handed over as the raw number from the capabilities, not turned into a yes or no.
int32_t SystemInfo_get_npotSupport() { return Caps().npotSupport; }
ScriptString* SystemInfo_get_deviceName() { return NewString(DeviceName()); }
ScriptString* SystemInfo_get_deviceModel() { return NewString(HardwareModel()); }
// Fixed to true, as is the location service below; neither asks the device. The gyroscope, by
// contrast, is asked of the player on each call.
bool SystemInfo_get_supportsAccelerometer() { return true; }
bool SystemInfo_get_supportsGyroscope() { return PlayerApi::IsGyroAvailable(); }
bool SystemInfo_get_supportsLocationService() { return true; }
// Decided by the kind of device alone: an iPhone answers true, anything else false.
bool SystemInfo_get_supportsVibration() { return DeviceIsIPhone(); }
// 1: a hand-held device.
int32_t SystemInfo_get_deviceType() { return 1; }
int32_t SystemInfo_get_maxTextureSize() { return Caps().maxTextureSize; }

}  // namespace

// Builds the script name and the function name from one word: get_deviceName gives
// "OrvaneEngine.SystemInfo::get_deviceName" and &SystemInfo_get_deviceName. A function must
// therefore carry the exact script member name after its SystemInfo_ prefix, or the row will not
// compile.
#define ORVANE_SYSTEM_INFO_CALLABLE(member) \
    ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SystemInfo::" #member, &SystemInfo_##member)

// A new function above is out of reach for scripts until it has a row here.
ORVANE_SYSTEM_INFO_CALLABLE(get_operatingSystem);
ORVANE_SYSTEM_INFO_CALLABLE(get_processorType);
ORVANE_SYSTEM_INFO_CALLABLE(get_processorCount);
ORVANE_SYSTEM_INFO_CALLABLE(get_systemMemorySize);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsMemorySize);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsDeviceName);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsDeviceVendor);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsDeviceID);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsDeviceVendorID);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsDeviceVersion);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsShaderLevel);
ORVANE_SYSTEM_INFO_CALLABLE(get_graphicsPixelFillrate);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsShadows);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsRenderTextures);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsImageEffects);
ORVANE_SYSTEM_INFO_CALLABLE(get_supports3DTextures);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsComputeShaders);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsInstancing);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportedRenderTargetCount);
// The one row that is a method with an argument; the others are property getters.
ORVANE_SYSTEM_INFO_CALLABLE(SupportsRenderTextureFormat);
ORVANE_SYSTEM_INFO_CALLABLE(get_npotSupport);
ORVANE_SYSTEM_INFO_CALLABLE(get_deviceName);
ORVANE_SYSTEM_INFO_CALLABLE(get_deviceModel);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsAccelerometer);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsGyroscope);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsLocationService);
ORVANE_SYSTEM_INFO_CALLABLE(get_supportsVibration);
ORVANE_SYSTEM_INFO_CALLABLE(get_deviceType);
ORVANE_SYSTEM_INFO_CALLABLE(get_maxTextureSize);
