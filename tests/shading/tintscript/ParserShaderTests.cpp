/*
 * Exercises the pieces of the parse tree directly, without running the parser. It covers the
 * default render state, the platform filter for sub-programs, the ownership of passes and
 * programs, and the Add functions that fill property lists and sub-program parameters. State flows
 * from SetDefaults through FromState into a pass, which then hangs in a sub-shader of a shader.
 * The Add functions depend on call order, since a constant buffer changes where later parameters
 * land. Keyword bits come from a registry that every sub-program shares.
 */
#include <gtest/gtest.h>

#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/tintscript/ParserDeclarations.h"
#include "Runtime/shading/tintscript/ParserShader.h"

using namespace Tintscript;

namespace {

// A ParserValue is either a literal or a reference to a property; property -1 marks the literal.
// Checking both fields catches a default that has the right number but would still be looked up by
// property.
void ExpectLiteral(const ParserValue& value, float expected)
{
    EXPECT_EQ(value.value, expected);
    EXPECT_EQ(value.property, -1);
}

}  // namespace

TEST(ParserShader, SetDefaultsWritesTheBottomStateOfAParse)
{
    ParserState state;
    // Set before SetDefaults to show that the call resets the render state but leaves the name
    // alone.
    state.name = "KEPT";
    ParserState::SetDefaults(state);
    EXPECT_EQ(state.name, "KEPT");
    // 4 is the code the lexer gives LEqual, and a source factor of 1 with a destination of 0 is
    // what Blend Off restores.
    ExpectLiteral(state.zTest, 4);
    ExpectLiteral(state.zWrite, 1);
    ExpectLiteral(state.cull, 2);
    ExpectLiteral(state.blendSrc, 1);
    ExpectLiteral(state.blendDst, 0);
    ExpectLiteral(state.blendSrcAlpha, 1);
    ExpectLiteral(state.blendDstAlpha, 0);
    // 15 sets the bits of all four colour channels, the same value as "ColorMask rgba".
    ExpectLiteral(state.colorMask, 15);
    for (const ParserStencilGroup* group : {&state.stencil, &state.stencilFront, &state.stencilBack}) {
        ExpectLiteral(group->pass, 0);
        ExpectLiteral(group->fail, 0);
        ExpectLiteral(group->zFail, 0);
        ExpectLiteral(group->compare, 8);
    }
    ExpectLiteral(state.stencilReadMask, 255);
    ExpectLiteral(state.stencilWriteMask, 255);
    ExpectLiteral(state.color.components[3], 1);
    EXPECT_EQ(state.color.property, -1);
    // -1 is also the code of the fog mode Global, so a state without a Fog block and one with Mode
    // Global agree.
    EXPECT_EQ(state.fogMode, -1);
    EXPECT_EQ(state.gpuProgramID, -1);
    EXPECT_EQ(state.lod, 0);
    // Unlike the other defaults, the fog values refer to built-in properties. A literal here would
    // cut passes without a Fog block off from those names.
    EXPECT_EQ(state.fogStart.property, ShaderPropertyID::FromName("orvane_FogStart"));
    EXPECT_EQ(state.fogEnd.property, ShaderPropertyID::FromName("orvane_FogEnd"));
    EXPECT_EQ(state.fogDensity.property, ShaderPropertyID::FromName("orvane_FogDensity"));
    EXPECT_EQ(state.fogColor.property, ShaderPropertyID::FromName("orvane_FogColor"));
    // The property reference of a colour sits on the colour as a whole; its components stay
    // literals with property -1.
    EXPECT_EQ(state.fogColor.components[3].value, 0.0f);
    EXPECT_EQ(state.fogColor.components[0].property, -1);
    EXPECT_EQ(state.channelBindings.targetMask, 0u);
}

// A sub-program is kept or dropped by its label and the renderer number. The space in "gles "
// matters: renderer 8 keeps "gles " and "d3d9 gles " but drops "glesdesktop ", which also begins
// with gles. A null label is kept for renderer 8, and renderers 4, 11 and 16 drop nothing in this
// table.
TEST(ParserShader, PlatformFilterOfSubPrograms)
{
    struct Case {
        int renderer;
        const char* label;
        bool excluded;
    };
    const Case cases[] = {
        {8, "gles ", false},   {8, "glesdesktop ", true}, {8, "opengl", true}, {8, nullptr, false},
        {8, "d3d9 gles ", false}, {11, "opengl", false},  {11, "gles ", false}, {16, "d3d9", false},
        {4, "anything", false}, {1, "d3d9", false},      {1, "gles ", true},
    };
    // A null label is printed as "(none)", because streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(ShaderPlatformExcluded(c.renderer, c.label), c.excluded)
            << c.renderer << " " << (c.label != nullptr ? c.label : "(none)");
}

// One vector holds normal, use and grab passes through pointers to their base, so destroying the
// shader has to reach the destructor of each derived type. The pass in turn has to free its
// program, and the program its sub-program.
TEST(ParserShader, PassesAreBuiltFromTheStateAndFreedThroughTheirBase)
{
    ParserState state;
    ParserState::SetDefaults(state);
    state.name = "BASE";
    ParserPass* pass = ParserPass::FromState(state);
    EXPECT_EQ(pass->kind, kPassNormal);
    EXPECT_EQ(pass->state.name, "BASE");
    // FromState leaves every program slot null, so a slot that is set always means a program was
    // attached later.
    for (ParserProgram* program : pass->programs)
        EXPECT_EQ(program, nullptr);
    pass->programs[kProgramFragment] = new ParserProgram;
    pass->programs[kProgramFragment]->subPrograms.push_back(new ParserSubProgram);
    // The shader lives on the stack; its destructor at the end of the test releases the whole
    // tree.
    ParserShader shader;
    shader.subShaders.push_back(new ParserSubShader);
    shader.subShaders.back()->passes.push_back(pass);
    shader.subShaders.back()->passes.push_back(new ParserUsePass("Other/PASS"));
    shader.subShaders.back()->passes.push_back(new ParserGrabPass);
    // The leak checker of the sanitizer build sees anything the tree loses.
}

// Attribute names that stand for flags are matched in any case, turned into bits and taken out of
// the attribute list; other names stay there as text. So {"HideInInspector", "Toggle"} leaves one
// flag and one attribute.
TEST(ParserDeclarations, PropertyFlagsValuesAndAttributes)
{
    ParserPropertyList list;
    AddFloatProperty(list, "_A", "A", {"HideInInspector", "Toggle"}, 2.5f);
    AddFloatProperty(list, "_B", "B", {"PerRendererData", "hideininspector"}, 1);
    // Two spellings of the same flag set one bit, and neither is left behind as an attribute.
    AddRangeProperty(list, "_C", "C", {"hideininspector", "HIDEININSPECTOR"}, 3, 0, 10);
    AddColorProperty(list, "_D", "D", {}, 1, 0, 0, 1);
    ParserTextureProperty texture;
    texture.defaultTexture = "white";
    texture.dimension = 2;
    AddTextureProperty(list, "_E", "E", {"NoScaleOffset"}, texture);
    ASSERT_EQ(list.size(), 5u);

    EXPECT_EQ(list[0].flags, kPropertyHideInInspector);
    ASSERT_EQ(list[0].attributes.size(), 1u);
    EXPECT_EQ(list[0].attributes[0], "Toggle");
    EXPECT_EQ(list[0].type, kPropertyFloat);
    EXPECT_EQ(list[0].value[0], 2.5f);
    EXPECT_EQ(list[0].value[1], 0.0f);

    EXPECT_EQ(list[1].flags, kPropertyHideInInspector | kPropertyPerRendererData);
    EXPECT_TRUE(list[1].attributes.empty());

    EXPECT_EQ(list[2].type, kPropertyRange);
    EXPECT_EQ(list[2].flags, kPropertyHideInInspector);
    EXPECT_TRUE(list[2].attributes.empty());
    // A range stores its default first, then the lower and upper bound: default 3 in 0 to 10
    // becomes 3, 0, 10, and the fourth slot is 0.
    const float range[4] = {3, 0, 10, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[2].value[i], range[i]);

    EXPECT_EQ(list[3].type, kPropertyColor);
    EXPECT_EQ(list[3].value[0], 1.0f);
    EXPECT_EQ(list[3].value[3], 1.0f);

    EXPECT_EQ(list[4].type, kPropertyTexture);
    EXPECT_EQ(list[4].texture.defaultTexture, "white");
    EXPECT_EQ(list[4].texture.dimension, 2);
    EXPECT_EQ(list[4].attributes[0], "NoScaleOffset");
}

// Before the first AddConstantBuffer, vector and matrix parameters belong to the sub-program
// itself; afterwards they go to the newest buffer. A and M therefore stay outside, B and N land in
// Second, and First remains empty.
TEST(ParserDeclarations, ParametersGoToTheLastConstantBufferOnceThereIsOne)
{
    ParserSubProgram subProgram;
    AddVectorParam(subProgram, 0, 0, 4, "A");
    AddMatrixParam(subProgram, 0, 4, "M", 4);
    AddConstantBuffer(subProgram, "First", 64);
    AddConstantBuffer(subProgram, "Second", 32);
    // The argument order differs between the two calls: a vector takes its count before the name,
    // a matrix after it.
    AddVectorParam(subProgram, 3, 16, 2, "B");
    AddMatrixParam(subProgram, 3, 0, "N", 3);
    // Textures, buffers and bindings are kept on the sub-program even when a constant buffer is
    // open.
    AddTextureParam(subProgram, 1, "_T", 2, 1);
    AddBuffer(subProgram, 2, "_Buf");
    AddConstantBufferBinding(subProgram, "Second", 1);

    ASSERT_EQ(subProgram.vectorParams.size(), 1u);
    EXPECT_EQ(subProgram.vectorParams[0].name, "A");
    ASSERT_EQ(subProgram.matrixParams.size(), 1u);
    ASSERT_EQ(subProgram.constantBuffers.size(), 2u);
    EXPECT_TRUE(subProgram.constantBuffers[0].vectorParams.empty());
    const ParserConstantBuffer& second = subProgram.constantBuffers[1];
    EXPECT_EQ(second.size, 32);
    ASSERT_EQ(second.vectorParams.size(), 1u);
    EXPECT_EQ(second.vectorParams[0].name, "B");
    EXPECT_EQ(second.vectorParams[0].kind, 3);
    EXPECT_EQ(second.vectorParams[0].count, 2);
    ASSERT_EQ(second.matrixParams.size(), 1u);
    EXPECT_EQ(second.matrixParams[0].count, 3);
    ASSERT_EQ(subProgram.textureParams.size(), 1u);
    EXPECT_EQ(subProgram.textureParams[0].unit, 1);
    ASSERT_EQ(subProgram.buffers.size(), 1u);
    EXPECT_EQ(subProgram.buffers[0].index, 2);
    ASSERT_EQ(subProgram.constantBufferBindings.size(), 1u);
    EXPECT_EQ(subProgram.constantBufferBindings[0].bindPoint, 1);
}

TEST(ParserDeclarations, KeywordsAreTheirBitsAndAFullRegistryAddsNone)
{
    ParserSubProgram subProgram;
    const int a = GetShaderKeywordIndex("A");
    SetSubProgramKeywords(subProgram, {"A", "SPOT", "A"});
    // SPOT owns bit 0, and naming A twice sets its bit only once.
    EXPECT_EQ(subProgram.keywords, (uint64_t{1} << a) | 1u);
    // Takes the remaining indices one by one, starting behind A, so that K63 gets index 63 and the
    // registry is full.
    for (int i = a + 1; i < kMaxShaderKeywords; ++i)
        GetShaderKeywordIndex(("K" + std::to_string(i)).c_str());
    // A name past the 64 registered ones has index 64, which is no bit.
    SetSubProgramKeywords(subProgram, {"OVERFLOW", "K63"});
    // Only bit 63 is set: OVERFLOW adds nothing, and the bits of A and SPOT are gone because each
    // call replaces the mask. The empty list below clears it for the same reason.
    EXPECT_EQ(subProgram.keywords, uint64_t{1} << 63);
    SetSubProgramKeywords(subProgram, {});
    EXPECT_EQ(subProgram.keywords, 0u);
}
