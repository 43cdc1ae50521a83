#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/rendering/PrePassRenderLoop.h"

class Camera;
class ChannelAssigns;
class GfxDevice;
class Material;
class Mesh;
struct LightShadowFade;

// What the light pre-pass's base and final passes (PrePassRenderLoop.cpp)
// and its light drawing (PrePassLights.cpp) share. Internal to the two.
namespace prepass_detail {

constexpr int32_t kColorFormatARGB32 = 0;
constexpr int32_t kColorFormatDepth = 1;
constexpr int32_t kFilterPoint = 0;
constexpr int32_t kLinearReadWrite = 1;  // pool temporaries read and written without sRGB conversion
// Render-target flags: keep the bound depth surface's contents.
constexpr uint32_t kTargetKeepDepth = 4;
constexpr uint32_t kHideAndDontSave = 13;

// One run of the pre-pass: the loop, its opaque objects, the bounds of the
// shadow receivers and the light layers' stencil slots.
struct PrePassContext {
    CameraRenderLoop& loop;
    RenderObjectList& objects;
    MinMaxAABB receivers;
    LightLayerSlots slots;
};

// The kept materials and meshes of the pass, made on first use.
struct PrePassResources {
    PPtr<Material> lighting;
    PPtr<Material> collect;
    PPtr<Material> combine;
    PPtr<Mesh> fineSphere;
    PPtr<Mesh> coarseSphere;
    PPtr<Mesh> pyramid;
};

// The light buffer being drawn: made by the first light, bound with the
// camera target's depth and stencil.
struct LightBufferState {
    RenderTexture* buffer = nullptr;
    RenderSurfaceHandle depth = nullptr;
    bool hdr = false;
};

PrePassResources& KeptResources();
// The kept material of a hidden shader, made again when it is gone; null
// without the shader.
Material* HiddenMaterial(PPtr<Material>& kept, const char* shaderName);
// A built-in vector's index (-1 unknown) and setting it on the device.
int BuiltinVector(const char* name);
void SetBuiltinVector(GfxDevice& device, int index, const Vector4f& value);
// A pass of the material's active sub-shader.
const ChannelAssigns* ApplyMaterialPass(Material& material, int pass);
// The quality level's "shadows" (0 without quality settings).
int QualityShadowSetting();
bool DualLightmaps();
// The camera's pixel size, at least 1 x 1.
void CameraPixelSize(const Camera& camera, int& width, int& height);
// The depth surface the camera draws with.
RenderSurfaceHandle CameraDepthSurface(const Camera& camera, GfxDevice& device);
// A created pool temporary kept in the loop's temporaries until the
// camera's render ends.
RenderTexture* Temporary(CameraRenderLoop& loop, int width, int height, int32_t depthFormat, int32_t colorFormat,
                         uint32_t flags);
// Binds a colour texture with another target's depth surface.
void BindWithDepth(RenderTexture* color, RenderSurfaceHandle depth, uint32_t flags);
void ClearColor(GfxDevice& device, const ColorRGBA& color, uint32_t mask = 1);
// No scale, front-facing winding.
void ResetTransformState(GfxDevice& device);
const DeviceStencilState* DisabledStencil(GfxDevice& device);

// Draws every on-screen light (the main light last) into the light buffer,
// making a 16 x 16 one of no light when none drew; the main light's
// screen-space shadow texture, when it has one.
RenderTexture* RenderPrePassLights(PrePassContext& context, const ActiveLights& lights, RenderTexture* normals,
                                   RenderTexture* depthSource, LightBufferState& state, const LightShadowFade& fade);

}  // namespace prepass_detail
