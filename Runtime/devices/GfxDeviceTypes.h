#pragma once

#include <compare>
#include <cstdint>

#include "Runtime/scene/TransformTypes.h"

// The codes and render-state descriptors every device maps onto its API.
// The numeric codes are part of the device interface.

enum CompareFunction : int32_t {
    kFuncDisabled = 0,  // behaves as always
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
};

enum BlendMode : int32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
};

// Codes 5-20 exist in the descriptor range; the OpenGL ES devices have no
// equivalent for them.
enum BlendOp : int32_t {
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
};

enum StencilOp : int32_t {
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
};

enum CullMode : int32_t {
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

enum ClearFlags : uint32_t {
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

// The same codes as a sub-mesh's topology.
enum class GfxPrimitiveType : int32_t {
    Triangles = 0,
    TriangleStrip = 1,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

// A device reads a TransformType (scene/TransformTypes.h) as: bits 0-1 the
// normal-normalisation mode, bit 2 odd negative scale (mirrored winding).
constexpr int kTransformNormalizationMask = 3;

// Blend state of a pass. renderTargetWriteMask: bit 3 red, bit 2 green, bit 1
// blue, bit 0 alpha.
struct BlendSetup {
    int32_t srcBlend = kBlendOne;
    int32_t dstBlend = kBlendZero;
    int32_t srcBlendAlpha = kBlendOne;
    int32_t dstBlendAlpha = kBlendZero;
    int32_t blendOp = kBlendOpAdd;
    int32_t blendOpAlpha = kBlendOpAdd;
    int32_t renderTargetWriteMask = 15;
    int32_t alphaTest = kFuncDisabled;
    int32_t alphaToMask = 0;  // bool

    auto operator<=>(const BlendSetup&) const = default;
};

struct DepthSetup {
    int32_t depthWrite = 1;  // bool
    int32_t depthFunc = kFuncLess;

    auto operator<=>(const DepthSetup&) const = default;
};

struct StencilSetup {
    int32_t stencilEnable = 0;  // bool
    int32_t readMask = 255;
    int32_t writeMask = 255;
    int32_t stencilFuncFront = kFuncAlways;
    int32_t stencilPassOpFront = kStencilOpKeep;
    int32_t stencilFailOpFront = kStencilOpKeep;
    int32_t stencilZFailOpFront = kStencilOpKeep;
    int32_t stencilFuncBack = kFuncAlways;
    int32_t stencilPassOpBack = kStencilOpKeep;
    int32_t stencilFailOpBack = kStencilOpKeep;
    int32_t stencilZFailOpBack = kStencilOpKeep;

    auto operator<=>(const StencilSetup&) const = default;
};

struct RasterSetup {
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;  // truncated from a float
    float slopeScaledDepthBias = 0.0f;

    auto operator<=>(const RasterSetup&) const = default;
};

// The state objects a device makes once per distinct descriptor and keeps
// for its lifetime; callers hold the pointers and never free them. Devices
// keep their API values beside the descriptor.
struct DeviceBlendState {
    BlendSetup sourceState;
};
struct DeviceDepthState {
    DepthSetup sourceState;
};
struct DeviceStencilState {
    StencilSetup sourceState;
};
struct DeviceRasterState {
    RasterSetup sourceState;
};

// A float argument that may come from a shader property: the literal value
// when index is -1, else the property reference in index.
struct FloatPropertyRef {
    float value = 0.0f;
    int32_t index = -1;
};

// A colour argument: four float references, or with index other than -1 a
// reference to a whole vector property.
struct ColorPropertyRef {
    FloatPropertyRef components[4];
    int32_t index = -1;
};

// Fixed-function fog as EnableFog receives it.
struct GfxFogParams {
    int32_t mode = 0;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

enum ImmediateShapeType : int32_t {
    kShapeCube = 0,
    kShapeDodecahedron = 1,
};

// Handles of device-made objects the callers keep; a null object: none.
struct TextureCombinersHandle {
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};
struct ComputeProgramHandle {
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};
struct ConstantBufferHandle {
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};

// The tile size CreateSparseTexture answers with.
struct SparseTextureInfo {
    int tileWidth = 1;
    int tileHeight = 1;
};

// Bits of ReloadGraphicsResources, run from the highest to the lowest.
enum GraphicsResourceReloadFlags : uint32_t {
    kReleaseRenderTextures = 1,  // bind the back buffer, release every render texture
    kReloadShaders = 2,
    kReloadTextures = 4,
};
