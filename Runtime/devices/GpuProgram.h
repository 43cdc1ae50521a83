#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/shading/ShaderErrors.h"

struct TexEnvDescription;

// A GPU program object a device made from a program text.
class GpuProgram {
public:
    virtual ~GpuProgram() = default;

    // Hands the values PrepareValues packed for params to the API.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valuesBuffer) = 0;
    // True unless notSupported is set.
    virtual bool IsSupported() const { return !notSupported; }

    int32_t implType = -1;  // set by the concrete program kind
    bool notSupported = false;  // set while the program is built, cleared when usable
};

// The base of the GLSL programs: the program text without its prefix, and
// two slots for the API objects of the OpenGL ES program.
class GpuProgramGL : public GpuProgram {
public:
    CoreString sourceText;
    uint64_t apiObjects[2] = {0, 0};
};

// What building a program reports back to its caller, who owns it: the
// parameter table, the errors and the channel assignment are made on demand
// and freed with the output.
struct CreateGpuProgramOutput {
    uint8_t outputKind = 0;  // 1 when an OpenGL ES program was made
    std::unique_ptr<GpuProgramParameters> params;
    std::unique_ptr<ShaderErrors> errors;
    std::unique_ptr<ChannelAssigns> channels;
    // When set, the ids of the non-built-in properties the program uses are
    // added here as well; not owned.
    PropertyNameSet* propertyNames = nullptr;

    GpuProgramParameters& Params();
    ShaderErrors& Errors();
    ChannelAssigns& Channels();
};

// Binds a texture stage's texture on the real device as a fragment texture
// (its dimension from bits 0-3 of the flags, its mip bias); units 0-7 also
// get the stage's texture transform (generation mode from bits 4-7, the
// identity flag from bit 8, the matrix). Nothing without a device.
void ApplyTextureBinding(int unit, int samplerUnit, const Tintscript::TexEnvData& texEnv);

// A fixed-function texture stage resolved from the properties: its texture
// record (no texture: a 2D stage with the identity flag; texGenOverride 0-14
// replaces the texture's generation mode) and its constant colour (the
// colour property, else each component's property or literal).
void ResolveTextureStage(const TexEnvDescription& stage, const Tintscript::PropertySheet* props, int texGenOverride,
                         Tintscript::TexEnvData& record, float color[4]);

// The kind of program a text's prefix selects, tested in this order.
enum class GpuProgramTextKind {
    Legacy,       // "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"
    GLES3,        // "!!GLES3"
    GLES,         // "!!GLES"
    ATIfs,        // "!!ATIfs1.0"
    OtherProfile,  // the profiles of other platforms ("vs_1_1", "ps_2_0", ...)
    Metal,        // "metal_vs", "metal_fs"
    Error,        // exactly "!!error"
    Unrecognized,  // anything else, not empty
    Empty,
};
GpuProgramTextKind ClassifyGpuProgramText(std::string_view text);

// Whether the current device can run a program of that text: always with
// renderer type 4 (and without a device); otherwise false for the legacy and
// other-platform kinds, the OpenGL ES kinds only on their renderers, Metal
// only on Metal, and true for an unknown prefix. An "!!ATIfs1.0" text prints
// the same notice as CreateGpuProgram.
bool IsGpuProgramSupported(const char* text);
