#pragma once
// Depth, stencil and raster state as both OpenGL ES devices make and apply
// it: the GL values of a state object are worked out once when it is made,
// and applying a state issues only the calls that change something.
#include <memory>

#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/gles/GLFunctions.h"

struct DepthStateGLES : DeviceDepthState {
    GLenum func;
};

struct StencilStateGLES : DeviceStencilState {
    // front function, fail, depth-fail, pass; back function, fail, depth-fail, pass
    GLenum gl[8];
};

// Compare code 0 means "disabled, behaves as always"; unknown codes too.
GLenum GLCompareFunction(int code);

std::unique_ptr<DepthStateGLES> MakeDepthStateGLES(const DepthSetup& desc);
std::unique_ptr<StencilStateGLES> MakeStencilStateGLES(const StencilSetup& desc);

// Moves the depth test and write from previous to state.
void ApplyDepthStateGLES(const DeviceDepthState& state, const DeviceDepthState& previous);
// Both faces separately where twoSided, else the front face alone.
void ApplyStencilStateGLES(const DeviceStencilState& state, int stencilRef, bool twoSided);
// Culling and polygon offset, against (and updating) the values last set.
void ApplyRasterStateGLES(const RasterSetup& desc, int& cullMode, float& offsetFactor, float& offsetUnits);
// Sampling of the texture bound to target: anisotropy (where the device has
// it), repeat or clamp, and filtering (0 point, 1 bilinear, 2 trilinear,
// which falls back to bilinear without mipmaps).
void ApplySamplerParamsGLES(GLenum target, int32_t filterMode, int32_t wrapMode, int anisoLevel, bool hasMipMap);
