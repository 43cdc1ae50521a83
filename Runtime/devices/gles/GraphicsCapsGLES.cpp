/*
 * Fills a GraphicsCaps from the current GL context by asking for driver strings, integer limits
 * and extension names. InitCapsGLESShared reads hasMultiSample, maxSamplesQuery and
 * CurrentGlesEntryPoints, so its caller sets these first and may read the renderer name and family
 * flags afterwards. The texture format and limit setters are separate steps on the same struct,
 * built on a helper for alternative extension names and one for integer queries with a fallback.
 */
#include "Runtime/devices/gles/GraphicsCapsGLES.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Platform/System/SystemInfo.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

// A word's position is its index in gpuFamilyFlags, so the order is fixed: InitCapsGLES30Device
// reads entry 2 as Adreno.
const char* const kGpuFamilyWords[6] = {"PowerVR", "Mali", "Adreno", "Tegra", "Intel", "Vivante"};

std::string DriverString(GLenum name)
{
    const GLubyte* text = GL().glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "<unknown>";
}

// The text after "OpenGL<...> ES<...> <digit...> ", or "n/a" when the version
// string is not of that form or nothing follows the number.
std::string DriverVersionFrom(const std::string& version)
{
    // For "OpenGL ES 3.0 build 1.2" the three spaces are at 6, 9 and 13, and the result is "build
    // 1.2"; a bare "OpenGL ES 3.0" has no third space and gives "n/a".
    const size_t second = version.find(' ');
    if (version.compare(0, 6, "OpenGL") != 0 || second == std::string::npos)
        return "n/a";
    const size_t third = version.find(' ', second + 1);
    if (version.compare(second + 1, 2, "ES") != 0 || third == std::string::npos)
        return "n/a";
    const size_t rest = version.find(' ', third + 1);
    const unsigned char first = static_cast<unsigned char>(third + 1 < version.size() ? version[third + 1] : 0);
    if (first < '0' || first > '9' || rest == std::string::npos)
        return "n/a";
    return version.substr(rest + 1);
}

// Rounds the physical memory up to a power of two and takes a quarter: 3000 becomes 4096 and gives
// 1024, while 2048 stays and gives 512.
float VideoMemoryEstimate(int physicalMB)
{
    int power = 1;
    while (power < physicalMB)
        power *= 2;
    return static_cast<float>(power / 4);
}

}  // namespace

void InitCapsGLESShared(GraphicsCaps& caps)
{
    caps.vendorID = 0;
    caps.rendererName = DriverString(GL_RENDERER);
    caps.vendorName = DriverString(GL_VENDOR);
    caps.versionString = DriverString(GL_VERSION);
    caps.driverVersion = DriverVersionFrom(caps.versionString);
    caps.deviceVersion = caps.versionString;
    caps.videoMemoryMB = VideoMemoryEstimate(PhysicalMemoryMegabytes());

    GL().glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &caps.maxVertexAttribs);
    GL().glGetIntegerv(GL_MAX_VARYING_VECTORS, &caps.maxVaryingVectors);
    GL().glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &caps.maxVertexTextureUnits);
    // An enum the caller has already chosen is kept; 0 selects the core one. Without
    // hasMultiSample, maxSamples keeps its earlier value.
    if (caps.maxSamplesQuery == 0)
        caps.maxSamplesQuery = GL_MAX_SAMPLES;
    if (caps.hasMultiSample)
        GL().glGetIntegerv(caps.maxSamplesQuery, &caps.maxSamples);

    // A case-sensitive substring match: "Adreno (TM) 530" sets entry 2. Entry 0 is overwritten
    // just below, so it does not tell a PowerVR GPU from others.
    for (int family = 0; family < 6; ++family)
        caps.gpuFamilyFlags[family] = caps.rendererName.find(kGpuFamilyWords[family]) != std::string::npos;
    // Every GPU is driven as a tile-based one that wants its targets cleared.
    caps.gpuFamilyFlags[0] = true;
    caps.clearAtFrameStart = true;

    static const GlesEntryPointTable kNoEntries;
    // The flags below need the function pointers as well as the listed extension. With no current
    // table, a default-constructed one is read instead of following a null pointer.
    const GlesEntryPointTable& entries = CurrentGlesEntryPoints != nullptr ? *CurrentGlesEntryPoints : kNoEntries;
    caps.hasDebugMarkers = HasGLExtension("GL_EXT_debug_marker") && entries.pushGroupMarker != nullptr &&
                           entries.popGroupMarker != nullptr;
    caps.hasQcomAlphaTest = HasGLExtension("GL_QCOM_alpha_test") && entries.alphaFuncQCOM != nullptr;
    caps.hasKhrDebug = HasGLExtension("GL_KHR_debug") && entries.debugMessageControl != nullptr &&
                       entries.debugMessageCallback != nullptr;

    ConsolePrint("Renderer: %s\n", caps.rendererName.c_str());
    ConsolePrint("Vendor:   %s\n", caps.vendorName.c_str());
    ConsolePrint("Version:  %s\n", caps.versionString.c_str());
    // Only the extension list may follow this return; other set-up placed after it would be
    // skipped whenever printExtensions is off.
    if (!caps.printExtensions)
        return;
    if (const GLubyte* extensions = GL().glGetString(GL_EXTENSIONS))
        PrintLongText(reinterpret_cast<const char*>(extensions));
    else
        ConsolePrint("glGetString(GL_EXTENSIONS) - failure");
}

bool HasAnyGLExtension(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (HasGLExtension(name))
            return true;
    return false;
}

// glGetIntegerv leaves its output alone when it rejects an enum, so the preset fallback survives.
GLint QueryGLInteger(GLenum name, GLint fallback)
{
    GLint value = fallback;
    GL().glGetIntegerv(name, &value);
    return value;
}

void SetExtensionTextureFormatsGLES(GraphicsCaps& caps)
{
    bool* formats = caps.supportsTextureFormat;
    // The full S3TC extension turns on entries 10, 11 and 12 together; with only the dxt1
    // extension, 10 is true and the other two are false.
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    formats[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    formats[11] = s3tc || HasAnyGLExtension({"GL_CHROMIUM_texture_compression_dxt3",
                                             "GL_ANGLE_texture_compression_dxt3"});
    formats[12] = s3tc || HasAnyGLExtension({"GL_CHROMIUM_texture_compression_dxt5",
                                             "GL_ANGLE_texture_compression_dxt5"});
    formats[14] = HasAnyGLExtension({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                                     "GL_IMG_texture_format_BGRA8888"});
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int format = 30; format <= 33; ++format)
        formats[format] = pvrtc;
    const bool atc = HasAnyGLExtension({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc"});
    formats[35] = atc;
    formats[36] = atc;
}

void SetTextureLimitsGLES(GraphicsCaps& caps)
{
    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    // The enum belongs to the extension, so it is queried only when that is listed; level 1 means
    // no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? QueryGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // A driver reporting 96 units gives 32, and one reporting 0 gives 1.
    const int units = std::clamp(QueryGLInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32), 1, 32);
    caps.maxTexUnits = units;
    caps.maxTexImageUnits = units;
    caps.maxTexCoords = units;
    // The current value is the fallback, so a failed query leaves each size as the caller had it.
    caps.maxTextureSize = QueryGLInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = QueryGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = QueryGLInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
}
