#pragma once

#include "Runtime/devices/BuiltinShaderParamValues.h"

// The names of the built-in shader parameters the device supplies, and their
// lookups. Each kind has its own index space:
//   - matrices: the 15 per-draw matrices BuiltinShaderParamIndices takes
//     ("glstate_matrix_mvp" is 0);
//   - the inverse-scale vector ("orvane_Scale", index 0);
//   - vectors: the 118 vectors of BuiltinShaderParamValues, plus aliases
//     ("glstate_light0_diffuse" is the same vector as "orvane_LightColor0");
//   - other matrices: the 15 matrices of BuiltinShaderParamValues, plus
//     aliases ("orvane_World2Shadow" is "_World2Shadow", 5);
//   - textures: the 14 built-in textures ("white" is 0).
// Main thread.

// The vector, other-matrix and texture counts are kBuiltinVectorCount,
// kBuiltinMatrixCount and kBuiltinTextureCount of BuiltinShaderParamValues.
constexpr int kBuiltinPerDrawMatrixCount = 15;

// Builds the sorted lookup lists once; later calls do nothing. The lookups
// build them on first use as well.
void InitBuiltinShaderParamNames();
// Frees the lookup lists; a later lookup builds them again.
void CleanupBuiltinShaderParamNames();

// Each sets *outIndex (when not null) to the index of the name and answers
// true, or answers false for a name of another kind, an unknown or a null name.
bool FindBuiltinMatrixParam(const char* name, int* outIndex);
bool FindBuiltinScaleParam(const char* name, int* outIndex);
bool FindBuiltinVectorParam(const char* name, int* outIndex);
bool FindBuiltinOtherMatrixParam(const char* name, int* outIndex);
bool FindBuiltinTextureParam(const char* name, int* outIndex);

// The name at an index (the first name of that index, never an alias); null
// outside the kind's range.
const char* BuiltinVectorParamName(int index);
const char* BuiltinMatrixParamName(int index);
const char* BuiltinOtherMatrixParamName(int index);
const char* BuiltinTextureParamName(int index);
