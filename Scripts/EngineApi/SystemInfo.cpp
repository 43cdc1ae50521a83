/*
 * Answers questions about the device by forwarding each one to the engine. Every method holds a
 * function-level static ScriptCallable, built from the script signature on the first call and
 * reused from then on. As the class has only static methods, the callables take no object
 * argument. Results are returned as the engine gives them, with no caching, conversion or checking
 * on this side, so repeated reads repeat the engine call.
 */
#include "Scripts/EngineApi/SystemInfo.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

ScriptString* SystemInfo::get_operatingSystem()
{
    // C++ initialises a function-level static once, even when several threads make the first call
    // together. The empty parentheses in the name match the empty parameter list of the template
    // type.
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_operatingSystem()");
    return call();
}

ScriptString* SystemInfo::get_processorType()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_processorType()");
    return call();
}

int32_t SystemInfo::get_processorCount()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_processorCount()");
    return call();
}

int32_t SystemInfo::get_systemMemorySize()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_systemMemorySize()");
    return call();
}

int32_t SystemInfo::get_graphicsMemorySize()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_graphicsMemorySize()");
    return call();
}

ScriptString* SystemInfo::get_graphicsDeviceName()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_graphicsDeviceName()");
    return call();
}

ScriptString* SystemInfo::get_graphicsDeviceVendor()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_graphicsDeviceVendor()");
    return call();
}

int32_t SystemInfo::get_graphicsDeviceID()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_graphicsDeviceID()");
    return call();
}

int32_t SystemInfo::get_graphicsDeviceVendorID()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_graphicsDeviceVendorID()");
    return call();
}

ScriptString* SystemInfo::get_graphicsDeviceVersion()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_graphicsDeviceVersion()");
    return call();
}

int32_t SystemInfo::get_graphicsShaderLevel()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_graphicsShaderLevel()");
    return call();
}

// The fixed answer comes from the engine call, not from a constant here. Callers have to test for
// it before using the result as a rate.
int32_t SystemInfo::get_graphicsPixelFillrate()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_graphicsPixelFillrate()");
    return call();
}

bool SystemInfo::get_supportsShadows()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsShadows()");
    return call();
}

bool SystemInfo::get_supportsRenderTextures()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsRenderTextures()");
    return call();
}

bool SystemInfo::get_supportsImageEffects()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsImageEffects()");
    return call();
}

bool SystemInfo::get_supports3DTextures()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supports3DTextures()");
    return call();
}

bool SystemInfo::get_supportsComputeShaders()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsComputeShaders()");
    return call();
}

bool SystemInfo::get_supportsInstancing()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsInstancing()");
    return call();
}

// Zero is a regular answer, so a caller must test for it before dividing by the count or taking
// count - 1 as an index.
int32_t SystemInfo::get_supportedRenderTargetCount()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_supportedRenderTargetCount()");
    return call();
}

// Three-valued, so it does not serve as a yes or no: a plain non-zero test would treat restricted
// support (1) like full support (2).
int32_t SystemInfo::get_npotSupport()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_npotSupport()");
    return call();
}

ScriptString* SystemInfo::get_deviceName()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_deviceName()");
    return call();
}

ScriptString* SystemInfo::get_deviceModel()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.SystemInfo::get_deviceModel()");
    return call();
}

bool SystemInfo::get_supportsAccelerometer()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsAccelerometer()");
    return call();
}

bool SystemInfo::get_supportsGyroscope()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsGyroscope()");
    return call();
}

bool SystemInfo::get_supportsLocationService()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsLocationService()");
    return call();
}

bool SystemInfo::get_supportsVibration()
{
    static ScriptCallable<bool()> call("OrvaneEngine.SystemInfo::get_supportsVibration()");
    return call();
}

// Comes back as a plain number, not as an enum type.
int32_t SystemInfo::get_deviceType()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_deviceType()");
    return call();
}

int32_t SystemInfo::get_maxTextureSize()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.SystemInfo::get_maxTextureSize()");
    return call();
}

// No range check is made on this side: a format of 21 is passed on unchanged, and the exception
// comes out of the engine call.
bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format)
{
    // The signature text names the enum type, while the value itself crosses as a 32-bit int;
    // hence the cast in the call.
    static ScriptCallable<bool(int32_t)> call(
        "OrvaneEngine.SystemInfo::SupportsRenderTextureFormat(OrvaneEngine.RenderTextureFormat)");
    return call(static_cast<int32_t>(format));
}

}  // namespace OrvaneEngine
