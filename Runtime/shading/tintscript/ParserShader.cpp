/*
 * Fills in and tears down the parse tree, and holds two small text helpers. SetDefaults prepares
 * the bottom state; the copy methods carry the values of an inner block back to its enclosing
 * state, one group of fields at a time, and leave the rest alone. Ownership runs downwards through
 * raw pointers: deleting a ParserShader deletes its sub-shaders, their passes, the programs of
 * those passes and finally the sub-programs. A node must therefore sit under one parent only.
 */
#include "Runtime/shading/tintscript/ParserShader.h"

#include <cstring>

#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace Tintscript {

namespace {

// Property -1 marks the value as a literal rather than a property reference.
ParserValue Literal(float value) { return ParserValue{value, -1}; }

void SetStencilDefaults(ParserStencilGroup& group)
{
    group.pass = Literal(0);
    group.fail = Literal(0);
    group.zFail = Literal(0);
    group.compare = Literal(8);
}

ParserColorValue OpaqueBlack()
{
    // The components start as literal zeros, so setting alpha alone gives (0, 0, 0, 1).
    ParserColorValue color;
    color.components[3] = Literal(1);
    return color;
}

}  // namespace

void ParserState::SetDefaults(ParserState& state)
{
    state.zTest = Literal(4);
    state.zWrite = Literal(1);
    state.alphaTestFunc = Literal(0);
    state.alphaTestRef = Literal(0);
    state.shininess = Literal(0);
    state.cull = Literal(2);
    state.offsetFactor = Literal(0);
    state.offsetUnits = Literal(0);
    state.lighting = false;
    state.alphaToMask = Literal(0);
    state.blendSrc = Literal(1);
    state.blendDst = Literal(0);
    state.blendSrcAlpha = Literal(1);
    state.blendDstAlpha = Literal(0);
    state.blendOp = Literal(0);
    state.blendOpAlpha = Literal(0);
    state.colorMask = Literal(15);
    state.color = OpaqueBlack();
    state.diffuse = OpaqueBlack();
    state.ambient = OpaqueBlack();
    state.specular = OpaqueBlack();
    state.emission = OpaqueBlack();
    state.separateSpecular = false;
    SetStencilDefaults(state.stencil);
    SetStencilDefaults(state.stencilFront);
    SetStencilDefaults(state.stencilBack);
    state.stencilReadMask = Literal(255);
    state.stencilWriteMask = Literal(255);
    state.stencilRef = Literal(0);
    // Only the property ids of the fog slots are set; an id other than -1 makes the slot a
    // reference, so its literal value is left as it was.
    state.fogStart.property = ShaderPropertyID::FromName("orvane_FogStart");
    state.fogEnd.property = ShaderPropertyID::FromName("orvane_FogEnd");
    state.fogDensity.property = ShaderPropertyID::FromName("orvane_FogDensity");
    state.fogColor.property = ShaderPropertyID::FromName("orvane_FogColor");
    state.fogMode = -1;
    state.gpuProgramID = -1;
    state.colorMaterialMode = 0;
    state.lod = 0;
}

void ParserState::CopyMaterialFrom(const ParserState& block)
{
    diffuse = block.diffuse;
    ambient = block.ambient;
    specular = block.specular;
    emission = block.emission;
    shininess = block.shininess;
}

void ParserState::CopyFogFrom(const ParserState& block)
{
    fogColor = block.fogColor;
    fogMode = block.fogMode;
    fogStart = block.fogStart;
    fogEnd = block.fogEnd;
    fogDensity = block.fogDensity;
}

void ParserState::CopyStencilFrom(const ParserState& block)
{
    stencil = block.stencil;
    stencilFront = block.stencilFront;
    stencilBack = block.stencilBack;
    stencilReadMask = block.stencilReadMask;
    stencilWriteMask = block.stencilWriteMask;
    stencilRef = block.stencilRef;
}

ParserProperty::ParserProperty(const char* propertyName, const char* propertyDescription, int32_t propertyType,
                               const ParserTextList& propertyAttributes)
    : name(propertyName), description(propertyDescription), type(propertyType)
{
    attributes.reserve(propertyAttributes.size());
    for (const CoreString& attribute : propertyAttributes) {
        // A result of 0 means equal. For example, the attributes hideininspector and Toggle give
        // flags 1 and leave only Toggle in the list.
        if (CompareIgnoreCaseAscii(attribute.c_str(), "HideInInspector") == 0)
            flags |= kPropertyHideInInspector;
        else if (CompareIgnoreCaseAscii(attribute.c_str(), "PerRendererData") == 0)
            flags |= kPropertyPerRendererData;
        else
            attributes.push_back(attribute);
    }
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* subProgram : subPrograms)
        delete subProgram;
}

ParserPass::~ParserPass()
{
    // Slots without a program are null, and deleting null does nothing.
    for (ParserProgram* program : programs)
        delete program;
}

// The caller owns the new pass until it is put into a sub-shader's passes.
ParserPass* ParserPass::FromState(const ParserState& state) { return new ParserPass(state); }

ParserSubShader::~ParserSubShader()
{
    // The passes are of different types, so this relies on the virtual destructor of
    // ParserBasePass.
    for (ParserBasePass* pass : passes)
        delete pass;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* subShader : subShaders)
        delete subShader;
}

bool ShaderPlatformExcluded(int renderer, const char* label)
{
    if (label == nullptr)
        return false;
    const char* platform = nullptr;
    switch (renderer) {
    case 0: platform = "opengl"; break;
    case 1: platform = "d3d9"; break;
    case 2: platform = "d3d11"; break;
    case 3: platform = "ps3"; break;
    case 6: platform = "xbox360"; break;
    case 8: platform = "gles "; break;
    case 9: platform = "flash"; break;
    case 10: platform = "glesdesktop "; break;
    case 12: platform = "psp2"; break;
    case 13: platform = "ps4"; break;
    case 14: platform = "xboxone"; break;
    default: return false;
    }
    // The match is by substring. The trailing space in "gles " keeps it from matching a
    // "glesdesktop " label, while "d3d11" is also found in a label such as "d3d11_9x".
    return std::strstr(label, platform) == nullptr;
}

CoreString ToUpperAscii(const char* text)
{
    // Works on a copy, byte by byte and without the locale, so the bytes of non-ASCII UTF-8
    // characters pass through unchanged.
    CoreString upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace Tintscript
