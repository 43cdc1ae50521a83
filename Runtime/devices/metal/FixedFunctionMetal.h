#pragma once

#include <cstdint>
#include <string>

#include "Runtime/devices/gles/FixedFunctionState.h"

class GpuProgramParameters;

// Metal Shading Language functions that do what a fixed-function record
// describes: the vertex function "ffpMtlVProgMain" (every enabled light when
// normals are present, texture-coordinate generation, fog) and the fragment
// function "ffpMtlFShaderMain" (texture stages and combiners, fog, alpha
// test), reading the uniform structures "ffpMtlVProgUniform" (1424 bytes)
// and "ffpMtlFShaderUniform" (80 bytes) at buffer 0. Generation never fails:
// what the text cannot do is reported and replaced.

// Both functions, with section comments.
std::string GenerateMetalFixedFunctionSource(const FixedFunctionState& state);
std::string GenerateMetalFixedFunctionVertexSource(const FixedFunctionState& state);
std::string GenerateMetalFixedFunctionFragmentSource(const FixedFunctionState& state);

// The layouts of the two uniform structures: where each built-in value goes.
void SetupMetalFixedFunctionParameters(GpuProgramParameters& vertexParams, GpuProgramParameters& fragmentParams);

// The stage is below the stage count and its colour or alpha combiner reads
// the texture with an operation the text can do.
bool StageReadsTexture(const FixedFunctionState& state, int stage);

// One combiner line (target 0 all channels, 1 colour, 2 alpha) and one
// operand.
void EmitCombinerMetal(std::string& out, int stage, uint32_t word, int target);
void EmitOperandMetal(std::string& out, int stage, int target, int modifier, int source);
