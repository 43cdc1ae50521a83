#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/RenderTextureFormat.h"

namespace OrvaneEngine {

// What the device and its graphics hardware offer. All static; strings come
// back as new script strings.
class SystemInfo {
public:
    // The system's name and version.
    static ScriptString* get_operatingSystem();
    // The processor architecture; "UNKNOWN" when the system gives none.
    static ScriptString* get_processorType();
    // Number of processors.
    static int32_t get_processorCount();
    // Physical memory in megabytes.
    static int32_t get_systemMemorySize();
    // Video memory in whole megabytes (the fraction dropped).
    static int32_t get_graphicsMemorySize();
    // The graphics renderer's name.
    static ScriptString* get_graphicsDeviceName();
    // The graphics vendor's name.
    static ScriptString* get_graphicsDeviceVendor();
    // The renderer id.
    static int32_t get_graphicsDeviceID();
    // The vendor id.
    static int32_t get_graphicsDeviceVendorID();
    // The graphics API version text.
    static ScriptString* get_graphicsDeviceVersion();
    // The shader level (20, 30, ...).
    static int32_t get_graphicsShaderLevel();
    // Always -1: the fill rate is not known.
    static int32_t get_graphicsPixelFillrate();
    // Render textures, the depth format and shadows on this device.
    static bool get_supportsShadows();
    // Whether the device draws into textures.
    static bool get_supportsRenderTextures();
    // Render textures of any size.
    static bool get_supportsImageEffects();
    static bool get_supports3DTextures();
    static bool get_supportsComputeShaders();
    static bool get_supportsInstancing();
    // Simultaneous render targets; 0 without render textures.
    static int32_t get_supportedRenderTargetCount();
    // Non-power-of-two textures: 0 none, 1 restricted, 2 full.
    static int32_t get_npotSupport();
    // The device's user-visible name.
    static ScriptString* get_deviceName();
    // The hardware model.
    static ScriptString* get_deviceModel();
    // Always true.
    static bool get_supportsAccelerometer();
    static bool get_supportsGyroscope();
    // Always true.
    static bool get_supportsLocationService();
    static bool get_supportsVibration();
    // Always 1: a hand-held device.
    static int32_t get_deviceType();
    // The largest texture side in pixels.
    static int32_t get_maxTextureSize();
    // Whether render textures of this format can be made; raises
    // ArgumentException for a format outside 0 to 20.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
};

}  // namespace OrvaneEngine
