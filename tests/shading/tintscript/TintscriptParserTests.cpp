/*
 * Parses whole shader texts and inspects the resulting tree, down to single packed combiner words
 * and parameter slots. Parse hands a text to ParseTintscriptSource and wraps the result; ParsePass
 * puts a body into the smallest valid shader, and OnlyPass digs the one pass out again. Every
 * parse in a test reports to the same m_Errors, so messages add up until ClearTransient. A null
 * tree means the parse failed, while messages can also accompany a valid tree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

using namespace Tintscript;

namespace {

// The parser returns a raw tree that DestroyParserShader has to free; unique_ptr calls this only
// for a tree that is not null.
struct TreeDeleter {
    void operator()(ParserShader* shader) const { DestroyParserShader(shader); }
};
using Tree = std::unique_ptr<ParserShader, TreeDeleter>;

class TintscriptParserTest : public testing::Test {
protected:
    // The renderer number decides which labelled sub-programs are kept. The default 8 is a
    // renderer that filters, see SubProgramsAreFilteredByPlatform.
    Tree Parse(const std::string& text, int renderer = 8)
    {
        return Tree(ParseTintscriptSource(text.data(), text.size(), renderer, &m_Errors));
    }

    // The text of a shader whose one sub-shader holds one pass with `body`.
    Tree ParsePass(const std::string& body, int renderer = 8)
    {
        return Parse("Shader \"T\" { SubShader { Pass { " + body + " } } }", renderer);
    }

    // The tree must not be null, and the reference belongs to it, so callers keep the tree in a
    // named variable while they look at the pass. The cast is right only for kPassNormal, hence
    // the check on kind before it.
    const ParserPass& OnlyPass(const Tree& tree)
    {
        EXPECT_EQ(tree->subShaders.size(), 1u);
        EXPECT_EQ(tree->subShaders[0]->passes.size(), 1u);
        EXPECT_EQ(tree->subShaders[0]->passes[0]->kind, kPassNormal);
        return static_cast<const ParserPass&>(*tree->subShaders[0]->passes[0]);
    }

    // Joins the messages as "text@line;" in the order they were reported. Warnings get no mark
    // here, unlike in the lexer tests.
    std::string Messages() const
    {
        std::string all;
        for (const ShaderError& error : m_Errors.GetEntries())
            all += std::string(error.message) + "@" + std::to_string(error.line) + ";";
        return all;
    }

    ShaderErrors m_Errors;
};

// Without a third argument this expects a literal, since property -1 means no reference. For a
// bracket name the tests pass value 0 and the ID of the name.
void ExpectValue(const ParserValue& value, float expected, int32_t property = -1)
{
    EXPECT_EQ(value.value, expected);
    EXPECT_EQ(value.property, property);
}

TEST_F(TintscriptParserTest, StructureAndNames)
{
    const Tree tree = Parse(
        "Shader \"Demo/Lit\" {\n"
        "  SubShader { Pass { Name \"Base\" } UsePass \"Other/Pass\" GrabPass { Name \"grab\" \"_Grab\" Tags { \"A\" = \"B\" } } }\n"
        "  Category { ZWrite Off SubShader { LOD 200.7 Pass { } } }\n"
        "  Fallback \"Diffuse\", 2 Fallback \"Last\" Dependency \"Base\" = \"Dep/Shader\" CustomEditor \"Ed\"\n"
        "}");
    ASSERT_NE(tree, nullptr) << Messages();
    EXPECT_TRUE(m_Errors.IsEmpty());
    EXPECT_EQ(tree->name, "Demo/Lit");
    // The name stays available from CurrentShaderName after the parse has returned.
    EXPECT_EQ(CurrentShaderName(), "Demo/Lit");
    // A repeated Fallback replaces the earlier one; the number after the comma is accepted as
    // well.
    EXPECT_EQ(tree->fallback, "Last");
    EXPECT_FALSE(tree->fallbackOff);
    EXPECT_EQ(tree->customEditor, "Ed");
    ASSERT_EQ(tree->dependencies.size(), 1u);
    EXPECT_EQ(tree->dependencies[0].second, "Dep/Shader");
    ASSERT_EQ(tree->subShaders.size(), 2u);
    const auto& passes = tree->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 3u);
    // Names of normal and grab passes are stored in upper case, so Base becomes BASE. The path of
    // a UsePass and the texture name of a GrabPass keep their spelling.
    EXPECT_EQ(static_cast<const ParserPass&>(*passes[0]).state.name, "BASE");
    ASSERT_EQ(passes[1]->kind, kPassUse);
    EXPECT_EQ(static_cast<const ParserUsePass&>(*passes[1]).name, "Other/Pass");
    ASSERT_EQ(passes[2]->kind, kPassGrab);
    const auto& grab = static_cast<const ParserGrabPass&>(*passes[2]);
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_Grab");
    // Tag IDs ignore case, so "a" finds the tag written as "A".
    EXPECT_EQ(grab.tags.at(ShaderTagRegistry::GetID("a")), ShaderTagRegistry::GetID("B"));
    // LOD takes a number with a fraction and cuts it off: 200.7 becomes 200, where rounding would
    // give 201.
    EXPECT_EQ(tree->subShaders[1]->lod, 200);
    const auto& categoryPass = static_cast<const ParserPass&>(*tree->subShaders[1]->passes[0]);
    // ZWrite Off is set on the Category and reaches the pass through the SubShader nested in it.
    // What the Category leaves alone, such as zTest, keeps its default.
    ExpectValue(categoryPass.state.zWrite, 0);
    ExpectValue(categoryPass.state.zTest, 4);
}

TEST_F(TintscriptParserTest, AByteOrderMarkIsSkipped)
{
    const std::string text = "Shader \"T\" { SubShader { Pass { Cull Front } } Fallback Off }";
    const Tree plain = Parse(text);
    // The three bytes of the UTF-8 mark would be high bytes to the lexer and end the token stream
    // at once, so they have to be skipped before scanning starts.
    const Tree marked = Parse("\xEF\xBB\xBF" + text);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->fallbackOff);
    ExpectValue(OnlyPass(marked).state.cull, 1);
    EXPECT_TRUE(m_Errors.IsEmpty());
}

TEST_F(TintscriptParserTest, SyntaxErrorsGiveNullAtTheLineOfTheOffendingToken)
{
    struct Case {
        std::string text;
        std::string errors;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF", "Parse error: syntax error@1;"},
        {"", "Parse error: syntax error@1;"},
        {"Shader \"T\" {\n SubShader {\n\n }\n}", "Parse error: syntax error@4;"},
        {"Shader \"T\" { SubShader { Pass { ZTest Always } } } extra", "Parse error: syntax error@1;"},
        {"Shader \"T\" { SubShader { Pass { Blend One } } }", "Parse error: syntax error@1;"},
        {"Shader \"T\" { SubShader { Pass { } } \xC3 }", "Parse error: syntax error@1;"},
        {"Shader \"T\" { /* open", "Parse error: Block comment not closed (EOF in comment)@1;Parse error: syntax error@1;"},
    };
    for (const Case& c : cases) {
        // Each case compares the full message string, so the messages of the case before have to
        // go.
        m_Errors.ClearTransient();
        EXPECT_EQ(Parse(c.text), nullptr) << c.text;
        EXPECT_EQ(Messages(), c.errors) << c.text;
    }
}

// The parser has to read on after the last brace to find the end of input, and that is where the
// lexer meets the directive. The error is recorded but does not undo the finished tree, so a
// caller cannot take a tree that is not null as proof of an error-free text. It also shows that a
// shader may be empty.
TEST_F(TintscriptParserTest, AScannerErrorAfterACompleteShaderKeepsTheTree)
{
    const Tree tree = Parse("Shader \"T\" { }\n#warning unterminated");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->subShaders.empty());
    EXPECT_EQ(Messages(), "Parse error: #warning not terminated@2;");
}

TEST_F(TintscriptParserTest, RenderStateCommands)
{
    {
        const Tree tree = ParsePass("ZTest On");
        // On gives the same 4 as the default and as LEqual; Off gives 0.
        ExpectValue(OnlyPass(tree).state.zTest, 4);
    }
    {
        const Tree tree = ParsePass("ZTest Off");
        ExpectValue(OnlyPass(tree).state.zTest, 0);
    }
    {
        const Tree tree = ParsePass("ZTest [_ZT]");
        // A property reference leaves the literal part at 0 and carries the ID of the name
        // instead.
        ExpectValue(OnlyPass(tree).state.zTest, 0, ShaderPropertyID::FromName("_ZT"));
    }
    {
        const Tree tree = ParsePass("Blend SrcAlpha OneMinusSrcAlpha");
        const ParserState& s = OnlyPass(tree).state;
        ExpectValue(s.blendSrc, 5);
        ExpectValue(s.blendDst, 10);
        // With only two factors, the alpha pair takes the same values as the colour pair.
        ExpectValue(s.blendSrcAlpha, 5);
        ExpectValue(s.blendDstAlpha, 10);
    }
    {
        // Factors after the comma go to alpha alone. BlendOp has a single value here, which sets
        // the alpha operation as well.
        const Tree tree = ParsePass("Blend One Zero, One One BlendOp Max");
        const ParserState& s = OnlyPass(tree).state;
        ExpectValue(s.blendDst, 0);
        ExpectValue(s.blendDstAlpha, 1);
        ExpectValue(s.blendOpAlpha, 4);
    }
    {
        // The later Blend Off puts the factors back to 1 and 0 for both pairs, so nothing of
        // "SrcAlpha One" remains. A colour of three numbers gets 1 as its fourth component.
        const Tree tree = ParsePass("Blend SrcAlpha One Blend Off Color (1,0,0) AlphaTest Greater [_Cut] Offset -1, -1");
        const ParserState& s = OnlyPass(tree).state;
        ExpectValue(s.blendSrc, 1);
        ExpectValue(s.blendDstAlpha, 0);
        ExpectValue(s.color.components[0], 1);
        ExpectValue(s.color.components[1], 0);
        ExpectValue(s.color.components[3], 1);
        ExpectValue(s.alphaTestFunc, 5);
        ExpectValue(s.alphaTestRef, 0, ShaderPropertyID::FromName("_Cut"));
        ExpectValue(s.offsetUnits, -1);
    }
    {
        const Tree tree = ParsePass(
            "ColorMask RB Lighting On SeparateSpecular On GpuProgramID 7.9 ColorMaterial AmbientAndDiffuse "
            "Material { Diffuse [_Color] Shininess 0.5 } Stencil { Ref 2 Comp Equal PassFront Replace } "
            "BindChannels { Bind \"texcoord\", texcoord0 Bind \"normal\", texcoord }");
        const ParserState& s = OnlyPass(tree).state;
        // The mask bits are R 8, G 4, B 2 and A 1, so RB is 8 + 2 = 10.
        ExpectValue(s.colorMask, 10);
        EXPECT_TRUE(s.lighting);
        EXPECT_TRUE(s.separateSpecular);
        // The fraction is cut off, so 7.9 gives 7.
        EXPECT_EQ(s.gpuProgramID, 7);
        EXPECT_EQ(s.colorMaterialMode, 2);
        EXPECT_EQ(s.diffuse.property, ShaderPropertyID::FromName("_Color"));
        ExpectValue(s.shininess, 0.5f);
        ExpectValue(s.stencilRef, 2);
        // Comp without a suffix changes only the general group, so the back group keeps its
        // default 8. PassFront reaches only the front group.
        ExpectValue(s.stencil.compare, 3);
        ExpectValue(s.stencilFront.pass, 2);
        ExpectValue(s.stencilBack.compare, 8);
        EXPECT_EQ(s.channelBindings.sources[5], 3);
        EXPECT_EQ(s.channelBindings.targetMask, 1u << 5);
        EXPECT_EQ(Messages(), "Invalid channel binding (1 to 4)@0;");
    }
}

// Fog values that a block does not mention must keep referring to the built-in properties. Were
// they reset to literals, a pass that only switches the mode would lose its link to those names.
TEST_F(TintscriptParserTest, AFogBlockWithOnlyModeChangesOnlyTheMode)
{
    const Tree tree = ParsePass("Fog { Mode Off }");
    const ParserState& s = OnlyPass(tree).state;
    ParserState defaults;
    ParserState::SetDefaults(defaults);
    EXPECT_EQ(s.fogMode, 0);
    EXPECT_EQ(s.fogStart.property, defaults.fogStart.property);
    EXPECT_EQ(s.fogDensity.property, defaults.fogDensity.property);
    EXPECT_EQ(s.fogColor.property, defaults.fogColor.property);
    const Tree ranged = ParsePass("Fog { Range 1, 20 Density 0.1 Color (1,1,1,1) }");
    const ParserState& r = OnlyPass(ranged).state;
    ExpectValue(r.fogStart, 1);
    ExpectValue(r.fogEnd, 20);
    // Setting a range and a density does not choose a mode; it stays at the default -1.
    EXPECT_EQ(r.fogMode, -1);
}

// A pass starts with the tags of its SubShader, and its own Tags block can add names but not
// change those already present. Queue therefore stays Geometry and LightMode is added. Names and
// values may be written with or without quotes.
TEST_F(TintscriptParserTest, InheritedTagsAreNeverReplaced)
{
    const Tree tree = Parse(
        "Shader \"T\" { SubShader { Tags { \"Queue\" = \"Geometry\" } LOD 100 "
        "Pass { Tags { Queue = Overlay LightMode = Always } } } }");
    ASSERT_NE(tree, nullptr) << Messages();
    const int32_t queue = ShaderTagRegistry::GetID("QUEUE");
    const ParserPass& pass = OnlyPass(tree);
    EXPECT_EQ(pass.state.tags.at(queue), ShaderTagRegistry::GetID("Geometry"));
    EXPECT_EQ(pass.state.tags.at(ShaderTagRegistry::GetID("LightMode")), ShaderTagRegistry::GetID("Always"));
    // The tags of the pass are not carried back: the SubShader still has Queue alone.
    EXPECT_EQ(tree->subShaders[0]->tags.size(), 1u);
    EXPECT_EQ(tree->subShaders[0]->lod, 100);
}

TEST_F(TintscriptParserTest, Properties)
{
    const Tree tree = Parse(
        "Shader \"T\" { Properties {\n"
        "  _Color (\"Tint\", Color) = (1,0.5,0,1)\n"
        "  _V (\"V\", Float) = (1,2,3)\n"
        "  [HideInInspector] [Toggle] _F (\"F\", Float) = 2\n"
        "  [PerRendererData] [hideininspector] _I (\"I\", Int) = 1\n"
        "  _R (\"R\", Range(0,10)) = 3\n"
        "  _Vec (\"Vec\", Vector) = (0,0,0,0)\n"
        "  _Main (\"Main\", 2D) = \"white\" { TexGen CubeReflect Matrix [_M] LightmapMode 3D }\n"
        "  _Cube (\"Cube\", Cube) = \"\" { }\n"
        "} }");
    ASSERT_NE(tree, nullptr) << Messages();
    const auto& p = tree->properties;
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0].type, kPropertyColor);
    EXPECT_EQ(p[0].description, "Tint");
    EXPECT_EQ(p[0].value[1], 0.5f);
    // The shape of the value decides here: a Float given a tuple becomes a vector property. Its
    // fourth component, left out of (1,2,3), is 1.
    EXPECT_EQ(p[1].type, kPropertyVector);
    const float v[4] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p[1].value[i], v[i]);
    EXPECT_EQ(p[2].flags, 1);
    ASSERT_EQ(p[2].attributes.size(), 1u);
    EXPECT_EQ(p[2].attributes[0], "Toggle");
    // 3 is hide-in-inspector 1 plus per-renderer-data 2. Both names became bits, so no attribute
    // is left, and the lower-case spelling works too.
    EXPECT_EQ(p[3].flags, 3);
    EXPECT_TRUE(p[3].attributes.empty());
    EXPECT_EQ(p[4].type, kPropertyRange);
    // Default first, then the two bounds, although the text gives the bounds before the default.
    const float r[4] = {3, 0, 10, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p[4].value[i], r[i]);
    EXPECT_EQ(p[6].type, kPropertyTexture);
    EXPECT_EQ(p[6].texture.defaultTexture, "white");
    // The dimension comes from the declared type 2D; the 3D after LightmapMode does not touch it.
    EXPECT_EQ(p[6].texture.dimension, 2);
    EXPECT_EQ(p[6].texture.texGenMode, 4);
    // A property keeps the name of its matrix as text, while a texture stage stores the property
    // ID.
    EXPECT_EQ(p[6].texture.matrixName, "_M");
    EXPECT_EQ(p[7].texture.dimension, 4);
}

TEST_F(TintscriptParserTest, TextureStagesAndCombiners)
{
    struct Case {
        const char* combine;
        int32_t color;
        int32_t alpha;
    };
    // Read a word as four bytes. The top byte is the scale: 1, or 2 for DOUBLE and 4 for QUAD. The
    // second is the first source, the lowest the last one, and the third holds the operator. So
    // texture (1) times primary (3) is 01 01 01 03. With three operands the third byte also
    // carries the middle source: Lerp by texture alpha is 0x80 + 5 = 0x85. "one - texture" adds 8
    // to the source, giving 9.
    const Case cases[] = {
        {"combine texture * primary", 0x01010103, 0x01010103},
        {"combine texture * primary, texture", 0x01010103, 0x01050004},
        {"combine one - texture", 0x01090000, 0x01090000},
        {"combine previous Lerp(texture alpha) constant", 0x01008502, 0x01008502},
        {"combine texture * primary DOUBLE", 0x02010103, 0x02010103},
        {"combine texture + previous QUAD", 0x04010200, 0x04010200},
        {"combine texture +- previous", 0x01010300, 0x01010300},
        {"combine texture * constant + previous", 0x0101A200, 0x0101A200},
        {"combine texture * constant +- previous", 0x0101C200, 0x0101C200},
        {"combine texture * constant - previous", 0x0101E200, 0x0101E200},
        {"combine texture dot3 primary", 0x01010603, 0x01010603},
        {"", 0x01010000, 0x01050004},
    };
    for (const Case& c : cases) {
        const Tree tree = ParsePass(std::string("SetTexture [_MainTex] { ") + c.combine + " }");
        ASSERT_NE(tree, nullptr) << c.combine << Messages();
        const ParserPass& pass = OnlyPass(tree);
        ASSERT_EQ(pass.textureStages.size(), 1u);
        EXPECT_EQ(pass.textureStages[0].colorCombiner, c.color) << c.combine;
        // A combine without a comma uses the same word for alpha. With ", texture", or with no
        // combine at all, alpha becomes 0x01050004, whose source 5 is texture alpha.
        EXPECT_EQ(pass.textureStages[0].alphaCombiner, c.alpha) << c.combine;
        EXPECT_EQ(pass.textureStages[0].texture, ShaderPropertyID::FromName("_MainTex"));
    }
    // A stage may come without a body, and stages are kept in the order of the text. The absent
    // ConstantColor shows in hasConstantColor and not in the colour itself.
    const Tree tree = ParsePass("SetTexture [_A] SetTexture [_B] { ConstantColor (1,1,1,0.5) Matrix [_Mat] }");
    const ParserPass& pass = OnlyPass(tree);
    ASSERT_EQ(pass.textureStages.size(), 2u);
    EXPECT_FALSE(pass.textureStages[0].hasConstantColor);
    EXPECT_TRUE(pass.textureStages[1].hasConstantColor);
    EXPECT_EQ(pass.textureStages[1].matrix, ShaderPropertyID::FromName("_Mat"));
    ExpectValue(pass.textureStages[1].constantColor.components[3], 0.5f);
}

// Neither mistake fails the parse. The unknown type "xp" is reported and its program fills no
// slot. A second "fp" is reported as a duplicate but still replaces the first, so the slot holds
// one sub-program with the text "second".
TEST_F(TintscriptParserTest, ProgramTypesAndRepeats)
{
    const Tree tree = ParsePass(
        "Program \"xp\" { SubProgram { \"!!GLES\" } }\n"
        "Program \"fp\" { SubProgram { \"first\" } }\n"
        "Program \"fp\" { SubProgram { \"second\" } }");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Messages(), "Shader program had errors@1;Shader program of type 'fp' already exists@3;");
    const ParserPass& pass = OnlyPass(tree);
    EXPECT_EQ(pass.programs[kProgramNone], nullptr);
    EXPECT_EQ(pass.programs[kProgramVertex], nullptr);
    ASSERT_NE(pass.programs[kProgramFragment], nullptr);
    ASSERT_EQ(pass.programs[kProgramFragment]->subPrograms.size(), 1u);
    EXPECT_EQ(pass.programs[kProgramFragment]->subPrograms[0]->text, "second");
}

// Filtering happens during the parse: for renderer 8 the "glesdesktop " sub-program and its Vector
// do not reach the tree, while renderer 11 keeps all three. The order stays the same, and one
// without a label is kept by both.
TEST_F(TintscriptParserTest, SubProgramsAreFilteredByPlatform)
{
    const std::string body =
        "Program \"vp\" { SubProgram \"gles \" { \"a\" } SubProgram \"glesdesktop \" { \"b\" Vector 0 [_X] } "
        "SubProgram { \"c\" } }";
    for (int renderer : {8, 11}) {
        const Tree tree = ParsePass(body, renderer);
        ASSERT_NE(tree, nullptr);
        const auto& subPrograms = OnlyPass(tree).programs[kProgramVertex]->subPrograms;
        ASSERT_EQ(subPrograms.size(), renderer == 8 ? 2u : 3u);
        EXPECT_EQ(subPrograms[0]->text, "a");
        EXPECT_EQ(subPrograms.back()->text, "c");
    }
}

TEST_F(TintscriptParserTest, SubProgramDeclarations)
{
    const Tree tree = ParsePass(
        "Program \"fp\" { SubProgram {\n"
        "  Keywords { \"A_ON\" \"B_ON\" }\n"
        "  Bind \"vertex\" Vertex Bind \"nosuch\" ATTR3\n"
        "  Vector 3 [_Color] 2.9 Float 1 [_F] ScalarInt 2 [_I] VectorHalf 4 [_H] 3\n"
        "  Matrix 0 [_M] MatrixHalf 8 [_N] 3\n"
        "  SetTexture [_A] 2D SetTexture [_B] 2D SetTexture 5 [_C] Cube 7 SetTexture 6 [_D] 3D\n"
        "  SetBuffer 2 [_Buf] BindCB \"Globals\" 1\n"
        "  ConstBuffer \"Globals\" 64 Vector 16 [_B2] Matrix 0 [_M2] 2\n"
        "  \"!!GLES\"\n"
        "} }");
    ASSERT_NE(tree, nullptr) << Messages();
    const ParserSubProgram& sub = *OnlyPass(tree).programs[kProgramFragment]->subPrograms[0];
    EXPECT_EQ(sub.text, "!!GLES");
    EXPECT_EQ(sub.keywords, (uint64_t{1} << GetShaderKeywordIndex("A_ON")) | (uint64_t{1} << GetShaderKeywordIndex("B_ON")));
    EXPECT_EQ(sub.channelBindings.sources[1], 0);
    // An unknown source name is not an error inside a sub-program; it sets bit 31. Its target
    // ATTR3 is 13 + 3 = 16.
    EXPECT_EQ(sub.channelBindings.sourceMask, 1u | (1u << 31));
    EXPECT_EQ(sub.channelBindings.targetMask, (1u << 1) | (1u << 16));
    // Four and not five: the Vector after ConstBuffer belongs to that buffer.
    ASSERT_EQ(sub.vectorParams.size(), 4u);
    EXPECT_EQ(sub.vectorParams[0].name, "_Color");
    EXPECT_EQ(sub.vectorParams[0].index, 3);
    // The number after the name is a count, and 2.9 is cut to 2.
    EXPECT_EQ(sub.vectorParams[0].count, 2);
    EXPECT_EQ(sub.vectorParams[2].kind, 1);
    EXPECT_EQ(sub.vectorParams[3].kind, 3);
    EXPECT_EQ(sub.vectorParams[3].count, 3);
    ASSERT_EQ(sub.matrixParams.size(), 2u);
    // A matrix without a count gets 4.
    EXPECT_EQ(sub.matrixParams[0].count, 4);
    EXPECT_EQ(sub.matrixParams[1].kind, 3);
    ASSERT_EQ(sub.textureParams.size(), 4u);
    // Textures without a unit are numbered in the order they appear, here 0 and 1, and their
    // sampler equals the unit. An explicit unit 5 with sampler 7 keeps both numbers, and unit 6
    // without a sampler uses 6 for it.
    EXPECT_EQ(sub.textureParams[0].unit, 0);
    EXPECT_EQ(sub.textureParams[1].unit, 1);
    EXPECT_EQ(sub.textureParams[1].sampler, 1);
    EXPECT_EQ(sub.textureParams[2].unit, 5);
    EXPECT_EQ(sub.textureParams[2].sampler, 7);
    EXPECT_EQ(sub.textureParams[2].dimension, 4);
    EXPECT_EQ(sub.textureParams[3].sampler, 6);
    ASSERT_EQ(sub.buffers.size(), 1u);
    // BindCB names the buffer before ConstBuffer declares it; the two lists are filled
    // independently.
    ASSERT_EQ(sub.constantBufferBindings.size(), 1u);
    ASSERT_EQ(sub.constantBuffers.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].size, 64);
    ASSERT_EQ(sub.constantBuffers[0].vectorParams.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].vectorParams[0].name, "_B2");
    ASSERT_EQ(sub.constantBuffers[0].matrixParams.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].matrixParams[0].count, 2);
}

// Each open Category takes room on the parser's stack, which has a limit. 6000 of them reach it
// before the text runs out, so the only message is the one about memory, with no syntax error for
// the unclosed braces, and the result is null like any failed parse.
TEST_F(TintscriptParserTest, DeepNestingEndsAtMemoryExhausted)
{
    std::string text = "Shader \"T\" { ";
    for (int i = 0; i < 6000; ++i)
        text += "Category { ";
    EXPECT_EQ(Parse(text), nullptr);
    EXPECT_EQ(Messages(), "Parse error: memory exhausted@1;");
}

TEST_F(TintscriptParserTest, AFailedParseFreesEverythingItBuilt)
{
    // Open scopes, a pending program, stages, properties and texts at the
    // syntax error: the leak checker of the sanitizer build sees any loss.
    const Tree tree = Parse(
        "Shader \"T\" { Properties { [A] _X (\"x\", Float) = 1 } Category { SubShader { Pass { "
        "Program \"vp\" { SubProgram \"gles \" { \"text\" } } Material { Diffuse (1,1,1,1) "
        "SetTexture");
    // With a null result TreeDeleter never runs, so all that was built up to the unfinished
    // SetTexture has to be freed by the parser itself.
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(Messages(), "Parse error: syntax error@1;");
}

}  // namespace
