#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/shading/ShaderKeywords.h"

struct TexEnvDescription;

namespace Tintscript {

class PropertySheet;
class TextureEnvironment;

// The shader runtime's process-wide state beside the registries: the global
// level-of-detail limit and the keyword set the render loops enable. Main
// thread.

// Once per process: sets the global LOD limit to the largest int32 and makes
// the global sheet and the default texture environments; later calls do
// nothing.
void InitShaderGlobals();
// Frees the global sheet and the default texture environments, forgets the
// property names, tags and keywords, and empties the current shader name.
// Runs at runtime clean-up too.
void CleanupShaderGlobals();

// The level-of-detail limit of shaders without one of their own.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);

// The keywords enabled while passes are applied (lights, shadows, lightmaps,
// and a material's own while its pass is applied).
KeywordSet& CurrentKeywordSet();

// The float a property id names (LookupShaderFloat). Never null.
const float* GetFloatPropertyValue(const PropertySheet* sheet, int32_t id);
// The texture environment of a texture property, whatever its dimension:
// the device's for a built-in id, else the sheet's, else the global sheet's;
// null when there is none.
TextureEnvironment* FindTexEnvForBinding(int32_t id, const PropertySheet* sheet);
// (dimension, coordinate generation mode) of a texture property by the same
// lookup; false and (-1, -1) when absent.
bool GetTexturePropertyInfo(const PropertySheet* sheet, int32_t id, int* dimension, int* texGenMode);

// What a fixed-function texture stage samples: the dimension and coordinate
// generation mode of its texture property; -1 each when none is found.
struct StageTextureInfo {
    int32_t dimension = -1;
    int32_t texGenMode = -1;
};
// The stage's texture property found as FindTexEnvForBinding finds it.
StageTextureInfo GetStageTextureInfo(const TexEnvDescription& stage, const PropertySheet* sheet);

}  // namespace Tintscript
