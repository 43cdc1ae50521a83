#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/shading/tintscript/ParserShader.h"

// Builders the grammar calls for the declarations of a shader: one property
// per line of a Properties block, and the keyword set and parameter, texture,
// buffer and constant-buffer declarations of a sub-program. They store what
// they are given without validation.

namespace Tintscript {

using ParserPropertyList = std::vector<ParserProperty>;

void AddColorProperty(ParserPropertyList& list, const char* name, const char* description,
                      const ParserTextList& attributes, float r, float g, float b, float a);
void AddVectorProperty(ParserPropertyList& list, const char* name, const char* description,
                       const ParserTextList& attributes, float x, float y, float z, float w);
void AddFloatProperty(ParserPropertyList& list, const char* name, const char* description,
                      const ParserTextList& attributes, float value);
// value = (default, min, max, 0)
void AddRangeProperty(ParserPropertyList& list, const char* name, const char* description,
                      const ParserTextList& attributes, float defaultValue, float min, float max);
void AddTextureProperty(ParserPropertyList& list, const char* name, const char* description,
                        const ParserTextList& attributes, const ParserTextureProperty& textureDefault);

// keywords = union of the keyword bits of the texts; a name the full keyword
// registry cannot number adds no bit.
void SetSubProgramKeywords(ParserSubProgram& subProgram, const ParserTextList& keywordTexts);
void AddConstantBuffer(ParserSubProgram& subProgram, const char* name, int32_t size);
void AddConstantBufferBinding(ParserSubProgram& subProgram, const char* name, int32_t bindPoint);
void AddBuffer(ParserSubProgram& subProgram, int32_t index, const char* name);
// Vector and matrix parameters go to the last constant buffer once the
// sub-program has one, else to its own lists.
void AddVectorParam(ParserSubProgram& subProgram, int32_t kind, int32_t index, int32_t count, const char* name);
void AddMatrixParam(ParserSubProgram& subProgram, int32_t kind, int32_t index, const char* name, int32_t rows);
void AddTextureParam(ParserSubProgram& subProgram, int32_t unit, const char* name, int32_t dimension,
                     int32_t sampler);

}  // namespace Tintscript
