/*
 * Checks the GLSL text that the fixed-function generator writes for a given device state. A test
 * edits the fixture's state, lets Build turn it into a FixedFunctionState record and passes that
 * record to the vertex or fragment generator with 200 or 300 as the language version. Results are
 * compared as exact text, so spacing and line breaks in the generator count as behaviour. One test
 * calls EmitCombinerGLSL directly, and another compares records through the ordering functors that
 * serve as map comparators.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionGLSL.h"
#include "Runtime/devices/gles/FixedFunctionState.h"

namespace {

// Combiner words: operation, sources and modifiers of A and B, scale.
uint32_t Combiner(int operation, int sourceA, int sourceB, int scale = 1, int modifierA = 0, int modifierB = 0)
{
    // Source B sits in bits 0-1 with its modifier from bit 2, the operation from bit 8, source A
    // in bits 16-17 with its modifier from bit 18, and the scale from bit 24. Combiner(1, 1, 0) is
    // therefore 0x01010100. Nothing is masked, so an argument too wide for its field spills into
    // the next.
    return static_cast<uint32_t>(sourceB | modifierB << 2 | operation << 8 | sourceA << 16 | modifierA << 18 |
                                 scale << 24);
}

struct FixedFunctionFixture : ::testing::Test {
    FixedFunctionFixture()
    {
        // The caps outlive a test, so a flag such as hasQcomAlphaTest set by one would otherwise
        // change the shaders of the next.
        GetGraphicsCaps() = GraphicsCaps();
        for (TextureUnitStateGLES& unit : state.textureUnits) {
            ResetTextureUnitState(unit);
            unit.texGen = 0;
            unit.colorCombiner = unit.alphaCombiner = Combiner(1, 1, 0);
        }
    }
    FixedFunctionState Build(int fog = 0)
    {
        FixedFunctionState record;
        BuildFixedFunctionState(state, fog, record);
        return record;
    }
    static std::string MainBody(const std::string& text)
    {
        const size_t start = text.find("\nvoid main()\n{\n");
        return start == std::string::npos ? "" : text.substr(start + 15);
    }
    DeviceStateGLES state;
};

TEST_F(FixedFunctionFixture, PlainRecordGivesTheShortestShaders)
{
    const FixedFunctionState record = Build(-1);
    EXPECT_EQ(record.fogMode, 0);
    EXPECT_EQ(record.lightTypes, 0xFFFFFFFFu);
    EXPECT_EQ(record.colorCombiners[0], 0xFFFFFFFFu);
    EXPECT_EQ(GenerateFixedFunctionVertexGLSL(record, 200),
              "    uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\nattribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\nvarying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n    v_color = vertexColor;\n}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentGLSL(record, 200),
              "varying lowp vec4 v_color;\n\nvoid main()\n{\n    lowp vec4 color = v_color;\n"
              "    gl_FragColor = color;\n}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentGLSL(record, 300),
              "#version 300 es\nin lowp vec4 v_color;\nout lowp vec4 _glesFragColor;\n"
              "\nvoid main()\n{\n    lowp vec4 color = v_color;\n    _glesFragColor = color;\n}\n");
}

TEST_F(FixedFunctionFixture, FiveLightsEmitCodeForTheFirstFour)
{
    state.lightingEnabled = true;
    state.lightCount = 5;
    const int types[5] = {1, 0, 2, 1, 0};
    for (int i = 0; i < 5; ++i)
        state.lightTypes[i] = types[i];
    const FixedFunctionState record = Build();
    // Four bits a light, the first light lowest, and unused places left at F: the types 1, 0, 2,
    // 1, 0, read from the right, give 01201 under FFF.
    EXPECT_EQ(record.lightTypes, 0xFFF01201u);
    EXPECT_EQ(record.lightCount, 5);
    const std::string vertex = GenerateFixedFunctionVertexGLSL(record, 200);
    EXPECT_NE(vertex.find("    color += computeDirLight(light0, eyeNormal, vertexColor);\n"), std::string::npos);
    EXPECT_NE(vertex.find("    color += computeSpotLight(light1, eyePosition, eyeNormal, vertexColor);\n"),
              std::string::npos);
    EXPECT_NE(vertex.find("    color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);\n"),
              std::string::npos);
    EXPECT_NE(vertex.find("light3.atten = orvane_LightAtten3;\n"), std::string::npos);
    EXPECT_EQ(vertex.find("light4"), std::string::npos);
    EXPECT_NE(vertex.find("    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n"),
              std::string::npos);
}

TEST_F(FixedFunctionFixture, AlphaTestCodes)
{
    // The generated condition is the opposite of the comparison that keeps a pixel: code 2
    // discards on >= and code 7 on <. Codes 0 and 8 add no test, and code 1 discards without a
    // condition but still declares the reference uniform.
    const struct {
        int code;
        const char* test;
        bool reference;
    } cases[] = {
        {0, "", false},
        {8, "", false},
        {1, "        discard;\n", true},
        {2, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n", true},
        {7, "    if (color.a <_glesAlphaTestReference)\n        discard;\n", true},
    };
    for (const auto& c : cases) {
        state.alphaTest = c.code;
        const std::string fragment = GenerateFixedFunctionFragmentGLSL(Build(), 200);
        const std::string ending = std::string("    gl_FragColor = color;\n") + c.test + "}\n";
        EXPECT_EQ(fragment.substr(fragment.size() - ending.size()), ending) << c.code;
        // The semicolon makes this match the uniform's declaration and not its use inside the if,
        // where a bracket follows the name.
        EXPECT_EQ(fragment.find("_glesAlphaTestReference;") != std::string::npos, c.reference) << c.code;
    }
    GetGraphicsCaps().hasQcomAlphaTest = true;
    state.alphaTest = 2;
    EXPECT_EQ(Build().alphaTest, 0) << "the device tests alpha itself";
}

TEST_F(FixedFunctionFixture, CombinerLines)
{
    // Equal colour and alpha words give one rgba line, while differing words usually give an rgb
    // line and an alpha line; operation 6 writes both in one line even though the scales differ.
    // In the last row bit 15 selects the three-source form: bits 8-9 name source C (3 is v_color),
    // and the value 1 from bit 13 gives A * C.alpha + B.
    const struct {
        uint32_t color;
        uint32_t alpha;
        const char* lines;
    } cases[] = {
        {Combiner(1, 1, 0, 2), Combiner(1, 1, 0, 2), "        color = (texture).rgba * (prev).rgba * float(2.0);\n"},
        {Combiner(0, 1, 0), Combiner(5, 3, 0) | 0, "        color.rgb = (texture).rgb;\n"
                                                  "        color.a = mix((prev).a, (v_color).a, (prev).a);\n"},
        {Combiner(3, 2, 0, 1, 2, 1), Combiner(4, 0, 1, 1, 3, 5),
         "        color.rgb = ((vec4(1.0) - _glesTextureEnvColor0).rgb + (prev).aaa - vec3(0.5));\n"
         "        color.a = ((vec4(1.0) - prev).a - (texture));\n"},
        {Combiner(6, 1, 0), Combiner(6, 1, 0, 2),
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), (texture).a);\n"},
        {Combiner(7, 1, 0), Combiner(7, 1, 0),
         "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5)));\n"},
        {Combiner(0, 1, 0) | 0x8000u | 1u << 13 | 3u << 8, Combiner(0, 1, 0) | 0x8000u | 1u << 13 | 3u << 8,
         "        color = ((texture).rgba * (v_color).aaaa + (prev).rgba);\n"},
    };
    state.textureStageCount = 1;
    for (const auto& c : cases) {
        state.textureUnits[0].colorCombiner = c.color;
        state.textureUnits[0].alphaCombiner = c.alpha;
        const std::string fragment = GenerateFixedFunctionFragmentGLSL(Build(), 200);
        // The first stage has no earlier result, so prev starts as the vertex colour. The closing
        // brace rules out further lines after the combiner.
        const std::string expected = std::string("        lowp vec4 prev = v_color;\n") + c.lines + "    }\n";
        EXPECT_NE(fragment.find(expected), std::string::npos) << fragment;
    }
}

TEST_F(FixedFunctionFixture, UnsupportedCombinerFormsAreReportedAndReplaced)
{
    ConsoleCapture console;
    std::string line;
    // Bit 15 with the value 2 from bit 13 is a three-source function without a translation. Source
    // C is 0 here, so the fallback mixes by the alpha of prev.
    EmitCombinerGLSL(line, 0, Combiner(0, 1, 0) | 0x8000u | 2u << 13, 0);
    EXPECT_EQ(ConsoleCapture::Count("Combiner function not supported by OpenGLES, defaulting to LERP!"), 1u);
    EXPECT_EQ(line, "        color = mix((prev).rgba, (texture).rgba, (prev).a);\n");
    line.clear();
    EmitCombinerGLSL(line, 0, Combiner(12, 1, 0), 2);
    EXPECT_EQ(line, "        color.a = float(1.0);\n");
    EXPECT_EQ(ConsoleCapture::Count("Unsupported combiner operation 12"), 1u);
}

TEST_F(FixedFunctionFixture, Version300CubeStageWithMatrixAndTexture)
{
    state.textureStageCount = 2;
    state.textureUnits[0].dimension = kTextureDimensionCube;
    state.textureUnits[1].identityMatrix = 0;
    state.textureUnits[1].projected = 1;
    const FixedFunctionState record = Build();
    EXPECT_EQ(record.cubeStages, 1);
    // Two bits a stage: stage 1 has both its own matrix and projection, 3 << 2 = 0xC, and stage 0
    // has neither. The cube stage still gets a matrix multiply in the vertex shader below.
    EXPECT_EQ(record.textureMatrices, 0xCu);
    const std::string vertex = GenerateFixedFunctionVertexGLSL(record, 300);
    EXPECT_NE(vertex.find("uniform highp mat4 glstate_matrix_texture0;\nuniform highp mat4 glstate_matrix_texture1;\n"),
              std::string::npos);
    EXPECT_NE(vertex.find("    v_texCoord0 = vec3(glstate_matrix_texture0 * _glesMultiTexCoord0);\n"),
              std::string::npos);
    EXPECT_NE(vertex.find("    v_texCoord1 = tmpTexCoord1.xy / tmpTexCoord1.w;\n"), std::string::npos);
    EXPECT_NE(vertex.find("in highp vec4 _glesMultiTexCoord1;\nout mediump vec2 v_texCoord1;\n"), std::string::npos);
    const std::string fragment = GenerateFixedFunctionFragmentGLSL(record, 300);
    EXPECT_NE(fragment.find("out lowp vec4 _glesFragColor;\n"), std::string::npos);
    EXPECT_NE(fragment.find("texture = texture(u_sampler0, v_texCoord0);"), std::string::npos);
    EXPECT_NE(fragment.find("texture = texture(u_sampler1, v_texCoord1);"), std::string::npos);
    EXPECT_NE(fragment.find("uniform samplerCube u_sampler0;\n"), std::string::npos);
}

TEST_F(FixedFunctionFixture, UniformBlocksHoldTheMatrices)
{
    GetGraphicsCaps().builtinsInUniformBlocks = true;
    state.textureStageCount = 1;
    state.textureUnits[0].identityMatrix = 0;
    const std::string vertex = GenerateFixedFunctionVertexGLSL(Build(), 300);
    // 81 is the length of the expected prefix, so the number and the text must change together.
    EXPECT_EQ(vertex.substr(0, 81), "#version 300 es\nuniform _ffTransform {\n     highp mat4 glstate_matrix_mvp;\n};\nin ");
    EXPECT_NE(vertex.find("uniform _ffUVTransform {\n highp mat4 glstate_matrix_texture0;\n};\n"), std::string::npos);
}

TEST_F(FixedFunctionFixture, RecordOrderingSkipsUnusedStages)
{
    FixedFunctionState a = Build();
    FixedFunctionState b = a;
    b.colorCombiners[3] = 1;  // beyond the stage count
    b.alphaTest = 5;
    // Neither record is less than the other, which is how a map sees equal keys. The alpha test is
    // left to the fragment ordering, so records that differ only there can share a vertex shader.
    EXPECT_FALSE(FixedFunctionVertexLess()(a, b) || FixedFunctionVertexLess()(b, a));
    EXPECT_TRUE(FixedFunctionFragmentLess()(a, b));
    EXPECT_TRUE(FixedFunctionProgramLess()(a, b));
    std::map<FixedFunctionState, int, FixedFunctionProgramLess> programs;
    programs[a] = 1;
    programs[b] = 2;
    // The map holds its own copy of the key, so the lookup succeeds just because stage 5 lies past
    // the stage count.
    a.colorCombiners[5] = 7;
    EXPECT_EQ(programs.at(a), 1);
}

}  // namespace
