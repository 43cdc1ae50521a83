#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/GfxDeviceTypes.h"

class ChannelAssigns;
class Shader;

namespace Tintscript {

class Program;
class PropertySheet;
class SubProgram;

// Number of program slots of a pass, indexed by program type (1 vertex,
// 2 fragment; 0 and 3-5 other types).
constexpr int kPassProgramSlots = 6;

// One value of a render state: the literal, or the shader property (not -1)
// whose float is read when the state is resolved.
struct StateValue {
    float value = 0.0f;
    int32_t property = -1;

    FloatPropertyRef AsRef() const { return std::bit_cast<FloatPropertyRef>(*this); }
};

// Four values (x, y, z, w or red, green, blue, alpha), or, with `property`
// not -1, one whole-vector property.
struct StateVector {
    StateValue components[4] = {{0.0f, -1}, {0.0f, -1}, {0.0f, -1}, {1.0f, -1}};
    int32_t property = -1;

    // The same layout as the device's reference: one copy, no per-field work.
    ColorPropertyRef AsRef() const { return std::bit_cast<ColorPropertyRef>(*this); }
    // No component and not the whole vector names a property.
    bool IsLiteral() const
    {
        return (property & components[0].property & components[1].property & components[2].property &
                components[3].property) == -1;
    }
};

// One stencil face: compare function, then pass, fail and depth-fail
// operations.
struct StencilFace {
    StateValue compare{8.0f, -1};
    StateValue pass;
    StateValue fail;
    StateValue zFail;
};

// The device state objects of one state key.
struct PassDeviceStates {
    int32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// A value code resolved from a float: truncated toward zero (saturating, NaN
// gives 0) and clamped into 0..maximum.
int32_t StateCode(float value, int32_t maximum);
// Truncated toward zero, saturating at the int32 limits; NaN gives 0.
int32_t TruncateStateValue(float value);

// The face keeps the stencil test's defaults: literal compare 8 (always)
// and keep, keep, keep.
bool StencilFaceIsDefault(const StencilFace& face);

// The render state of a pass: raster operations (blend, colour mask, alpha
// test, depth, cull, depth offset, stencil), fixed-function values (colours,
// lighting, fog) and the six program slots. Every value may name a shader
// property, resolved against the drawing material's sheet; the device state
// objects this gives are cached per state key. Main thread.
class PassState {
public:
    // Literal 0 everywhere except fog end and density (1), colours
    // (0, 0, 0, 1) but the fog colour (0, 0, 0, 0), stencil masks 255 and
    // faces compare 8 with keep operations; fog mode 0; nothing cached.
    PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;
    // Releases the programs.
    ~PassState();

    // Holds the program in its type's slot (retained) and answers the
    // vertex channels it reads. Null changes nothing; an invalid program is
    // not held and marks the state invalid. Both answer 0.
    uint32_t SetProgram(int type, Program* program);
    void ReleasePrograms();
    Program* GetProgram(int type) const { return type >= 0 && type < kPassProgramSlots ? programs[type] : nullptr; }
    bool HasProgram(int type) const { return GetProgram(type) != nullptr; }
    // Some slot holds a program.
    bool HasAnyProgram() const;

    // Lists the user properties the device states read (once each, also
    // into the shader's list) and notes whether one of them has no float in
    // the shader's defaults; those states then compute their key at each
    // apply.
    void CollectUsedProperties(const PropertySheet* shaderDefaults, LabeledArray<int32_t>& shaderUsedList);

    void BuildBlendSetup(const PropertySheet* sheet, BlendSetup& out) const;
    void BuildDepthSetup(const PropertySheet* sheet, DepthSetup& out) const;
    void BuildRasterSetup(const PropertySheet* sheet, RasterSetup& out) const;
    // The faces follow the generic face unless it is at its default, picked
    // by the cull mode; only faces not at their default enable the test.
    void BuildStencilSetup(const PropertySheet* sheet, int32_t cullMode, StencilSetup& out) const;
    // Makes the cache entry of the key when it is missing, resolving against
    // the sheet.
    void PrepareDeviceStates(int32_t key, const PropertySheet* sheet);
    const PassDeviceStates* FindDeviceStates(int32_t key) const;

    // No unusable program, and the key-0 blend state is one the device can
    // do.
    bool IsSupported();
    // A program in the slots has variants for the shadow keywords.
    bool HasShadowVariants() const;
    // For each slot with a program, its variant for the current keyword set
    // (null elsewhere).
    void ResolvePrograms(const Shader* shader, SubProgram* variants[kPassProgramSlots]) const;
    // Sets fog, programs, lighting, material, colour and the raster states of
    // the key (the key-0 states when it has none; a state reading undeclared
    // properties computes its own key). The channels of the vertex variant,
    // or null.
    const ChannelAssigns* Apply(int32_t key, const PropertySheet* sheet, const Shader* shader);

    std::vector<PassDeviceStates> deviceStates;
    StateValue alphaTestRef;
    StateValue shininess;
    StateVector color;
    StateVector diffuse;
    StateVector ambient;
    StateVector specular;
    StateVector emission;
    StateValue stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    StateValue fogStart;
    StateValue fogEnd{1.0f, -1};
    StateValue fogDensity{1.0f, -1};
    StateVector fogColor{{{0.0f, -1}, {0.0f, -1}, {0.0f, -1}, {0.0f, -1}}, -1};
    int32_t fogMode = 0;  // -1: the scene's fog mode
    int32_t colorMaterialMode = 0;
    Program* programs[kPassProgramSlots] = {};
    bool invalid = false;
    LabeledArray<int32_t> usedProperties{LabelAllocator<int32_t>(MemoryLabel::DynamicArray)};
    bool dependsOnUndeclared = false;

    StateValue srcBlend;
    StateValue dstBlend;
    StateValue srcBlendAlpha;
    StateValue dstBlendAlpha;
    StateValue blendOp;
    StateValue blendOpAlpha;
    StateValue colorMask;
    StateValue alphaTestFunc;
    StateValue alphaToMask;

    StateValue zWrite;
    StateValue zTest;

    StateValue cull;
    StateValue offsetUnits;
    StateValue offsetFactor;

    StateValue stencilReadMask{255.0f, -1};
    StateValue stencilWriteMask{255.0f, -1};
    StencilFace stencil;
    StencilFace stencilFront;
    StencilFace stencilBack;
};

// The scene's fog mode, used by passes whose fog mode is -1 (0 off).
int32_t GetSceneFogMode();
void SetSceneFogMode(int32_t mode);
// Whether passes set their stencil state; cleared while the rendering
// pipeline uses the stencil buffer itself.
bool PassStencilEnabled();
void SetPassStencilEnabled(bool enabled);

}  // namespace Tintscript
