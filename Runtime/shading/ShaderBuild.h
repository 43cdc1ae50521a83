#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"

class Shader;
class ShaderErrors;

namespace Tintscript {

class CompiledShader;
class Pass;
class PassState;
class Program;
class SubProgram;
class SubShader;
struct ParserGrabPass;
struct ParserPass;
struct ParserProgram;
struct ParserShader;
struct ParserState;
struct ParserSubProgram;
struct ParserSubShader;

// The user properties one pass reads, each once, with the bytes their values
// take.
struct UsedPropertySet {
    std::set<int32_t> ids;
    uint32_t byteCount = 0;
};

// Byte sizes of recorded properties.
constexpr uint32_t kUsedFloatBytes = 4;
constexpr uint32_t kUsedColorBytes = 16;
constexpr uint32_t kUsedTextureMatrixBytes = 64;
constexpr uint32_t kUsedTextureBytes = 88;

// Turns a shader's Tintscript text into its runtime form for the current
// device: parses it (the tree goes to *treeOut when given; the caller
// destroys it), stops on errors, builds the defaults sheet, the sub-shaders
// with their passes and programs, appends the fallback's sub-shaders and
// drops what the device cannot run. Shader names resolve through
// `dependencies` (instance ids of shaders) when useDependencyList is set;
// otherwise the list is emptied and receives every shader found by name.
// Null on parse or build errors, or when nothing can run ("No subshaders can
// run on this graphics card" unless the shader says Fallback Off).
CompiledShader* BuildCompiledShader(const char* text, size_t length, std::vector<InstanceID>& dependencies,
                                    bool useDependencyList, ParserShader** treeOut, ShaderErrors& errors,
                                    int platform, Shader* shader);
// One sub-shader; null when a UsePass of it finds no pass.
SubShader* BuildRuntimeSubShader(const ParserSubShader& parsed, std::vector<InstanceID>& dependencies,
                                 bool useDependencyList, ShaderErrors& errors, Shader* shader);
// A normal pass (one reference, the caller's).
Pass* BuildRuntimePass(const ParserPass& parsed, ShaderErrors& errors, LabeledArray<int32_t>& subShaderUsed,
                       Shader* shader);
// A grab pass (one reference, the caller's).
Pass* BuildGrabPass(const ParserGrabPass& parsed);
// Copies every value of the parse state into the pass's state, records the
// fixed-function properties it reads and makes the state-key-0 device states
// against the global properties.
void CopyParserStateToPass(PassState& state, const ParserState& parsed, LabeledArray<int32_t>& subShaderUsed,
                           UsedPropertySet& used);
// A user property (not -1, not built-in) joins the pass's set (adding size
// when new) and the sub-shader's list (once).
void RecordUsedProperty(LabeledArray<int32_t>& subShaderUsed, UsedPropertySet& used, int32_t property,
                        uint32_t size);
// The program of one slot (one reference, the caller's): a variant per
// keyword set, the supported sub-programs preferred.
Program* BuildProgramWithVariants(const ParserProgram& parsed, int programType, int32_t gpuProgramID,
                                  ShaderErrors& errors, UsedPropertySet& used);
// One sub-program made on the device with its parameters registered.
SubProgram* BuildProgramVariant(const ParserSubProgram& parsed, ShaderErrors& errors, UsedPropertySet& used);

}  // namespace Tintscript
