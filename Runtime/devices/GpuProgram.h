#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Runtime/shading/ShaderErrors.h"

// A GPU program object a device made from a program text.
class GpuProgram {
public:
    virtual ~GpuProgram() = default;

    int32_t implType = -1;  // set by the concrete program kind
    bool notSupported = false;
};

// What building a program reports back to its caller.
struct CreateGpuProgramOutput {
    uint8_t outputKind = 0;  // 1 when an OpenGL ES program was made
    std::unique_ptr<ShaderErrors> errors;  // made on the first error

    ShaderErrors& Errors();
};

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
