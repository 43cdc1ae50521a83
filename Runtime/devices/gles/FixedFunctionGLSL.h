#pragma once

#include <cstdint>
#include <string>

#include "Runtime/devices/gles/FixedFunctionState.h"

// GLSL ES shaders that do what a fixed-function record describes: lighting
// with up to four lights in the shader, texture stages with their combiners,
// texture-coordinate generation, fog and alpha testing. version is 200
// (OpenGL ES 2.0) or 300 (OpenGL ES 3.0). Generation never fails: what the
// shaders cannot do is reported and replaced.

std::string GenerateFixedFunctionVertexGLSL(const FixedFunctionState& state, int version);
std::string GenerateFixedFunctionFragmentGLSL(const FixedFunctionState& state, int version);

// One combiner line of a stage; target 0 writes all four channels, 1 the
// colour channels, 2 alpha.
void EmitCombinerGLSL(std::string& out, int stage, uint32_t word, int target);
// One operand: the source with its modifier and the target's swizzle.
void EmitOperandGLSL(std::string& out, int stage, int target, int modifier, int source);
