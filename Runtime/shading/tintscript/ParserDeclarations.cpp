/*
 * Turns the declarations the grammar reads into entries of the parse tree, appended in call order.
 * The property builders share AddProperty, which packs up to four floats into value; textures take
 * their own path because they carry a texture default instead. The sub-program builders append to
 * the lists of one ParserSubProgram. Their order matters for vector and matrix parameters:
 * AddConstantBuffer opens a buffer that receives those declared after it, until the next buffer is
 * added.
 */
#include "Runtime/shading/tintscript/ParserDeclarations.h"

#include "Runtime/shading/ShaderKeywords.h"

namespace Tintscript {

namespace {

void AddProperty(ParserPropertyList& list, const char* name, const char* description, int32_t type,
                 const ParserTextList& attributes, float x, float y, float z, float w)
{
    // The constructor turns the two special attributes into flags. The reference holds only until
    // the list grows again, so the values are written at once.
    ParserProperty& property = list.emplace_back(name, description, type, attributes);
    property.value[0] = x;
    property.value[1] = y;
    property.value[2] = z;
    property.value[3] = w;
}

std::vector<ParserProgramParam>& VectorParamsOf(ParserSubProgram& subProgram)
{
    // With buffers A and B added in that order, a parameter goes to B; A can no longer receive
    // one.
    return subProgram.constantBuffers.empty() ? subProgram.vectorParams
                                              : subProgram.constantBuffers.back().vectorParams;
}

std::vector<ParserProgramParam>& MatrixParamsOf(ParserSubProgram& subProgram)
{
    return subProgram.constantBuffers.empty() ? subProgram.matrixParams
                                              : subProgram.constantBuffers.back().matrixParams;
}

}  // namespace

void AddColorProperty(ParserPropertyList& list, const char* name, const char* description,
                      const ParserTextList& attributes, float r, float g, float b, float a)
{
    AddProperty(list, name, description, kPropertyColor, attributes, r, g, b, a);
}

void AddVectorProperty(ParserPropertyList& list, const char* name, const char* description,
                       const ParserTextList& attributes, float x, float y, float z, float w)
{
    AddProperty(list, name, description, kPropertyVector, attributes, x, y, z, w);
}

void AddFloatProperty(ParserPropertyList& list, const char* name, const char* description,
                      const ParserTextList& attributes, float value)
{
    AddProperty(list, name, description, kPropertyFloat, attributes, value, 0, 0, 0);
}

void AddRangeProperty(ParserPropertyList& list, const char* name, const char* description,
                      const ParserTextList& attributes, float defaultValue, float min, float max)
{
    // A default of 0.2 with limits 0 and 1 is stored as (0.2, 0, 1, 0); the default isn't clamped
    // to the limits.
    AddProperty(list, name, description, kPropertyRange, attributes, defaultValue, min, max, 0);
}

void AddTextureProperty(ParserPropertyList& list, const char* name, const char* description,
                        const ParserTextList& attributes, const ParserTextureProperty& textureDefault)
{
    // value stays at its four zeros here, as only texture describes the default.
    ParserProperty& property = list.emplace_back(name, description, kPropertyTexture, attributes);
    property.texture = textureDefault;
}

void SetSubProgramKeywords(ParserSubProgram& subProgram, const ParserTextList& keywordTexts)
{
    KeywordSet keywords = 0;
    for (const CoreString& text : keywordTexts)
        EnableKeyword(keywords, text.c_str());
    // Assigned, not merged: a second call replaces the earlier set, and an empty list leaves 0.
    subProgram.keywords = keywords;
}

void AddConstantBuffer(ParserSubProgram& subProgram, const char* name, int32_t size)
{
    ParserConstantBuffer& buffer = subProgram.constantBuffers.emplace_back();
    buffer.name = name;
    buffer.size = size;
}

void AddConstantBufferBinding(ParserSubProgram& subProgram, const char* name, int32_t bindPoint)
{
    subProgram.constantBufferBindings.push_back({CoreString(name), bindPoint});
}

void AddBuffer(ParserSubProgram& subProgram, int32_t index, const char* name)
{
    subProgram.buffers.push_back({CoreString(name), index});
}

void AddVectorParam(ParserSubProgram& subProgram, int32_t kind, int32_t index, int32_t count, const char* name)
{
    VectorParamsOf(subProgram).push_back({CoreString(name), kind, index, count});
}

void AddMatrixParam(ParserSubProgram& subProgram, int32_t kind, int32_t index, const char* name, int32_t rows)
{
    // The row count goes into the count field of the record shared with vector parameters.
    MatrixParamsOf(subProgram).push_back({CoreString(name), kind, index, rows});
}

void AddTextureParam(ParserSubProgram& subProgram, int32_t unit, const char* name, int32_t dimension,
                     int32_t sampler)
{
    // The record keeps sampler before dimension, the reverse of the parameter order.
    subProgram.textureParams.push_back({CoreString(name), unit, sampler, dimension});
}

}  // namespace Tintscript
