#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/shading/ShaderKeywords.h"

namespace Tintscript {

class PropertySheet;
class TextureEnvironment;

// The shader runtime's process-wide state beside the registries: the global
// level-of-detail limit and the keyword set the render loops enable. Main
// thread.

// Sets the global LOD limit to the largest int32 and makes the global sheet.
void InitShaderGlobals();
// Frees the global sheet, the property names, the tag registry and the
// keyword registry, and empties the current shader name. Runs at runtime
// clean-up too.
void CleanupShaderGlobals();

// The level-of-detail limit of shaders without one of their own.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);

// The keywords enabled while passes are applied (lights, shadows, lightmaps,
// and a material's own while its pass is applied).
KeywordSet& CurrentKeywordSet();

// The float a property id names while a state is resolved: the sheet's (may
// be null), else the global sheet's, else the device's built-in vector (x),
// else 0. Never null.
const float* GetFloatPropertyValue(const PropertySheet* sheet, int32_t id);
// The texture environment of a texture property, whatever its dimension:
// the sheet's, else the global sheet's; null when neither has it.
TextureEnvironment* FindTexEnvForBinding(int32_t id, const PropertySheet* sheet);
// (dimension, coordinate generation mode) of a texture property by the same
// lookup; false and (-1, -1) when absent.
bool GetTexturePropertyInfo(const PropertySheet* sheet, int32_t id, int* dimension, int* texGenMode);

}  // namespace Tintscript
