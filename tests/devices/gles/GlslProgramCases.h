/*
 * Test bodies shared by two programs, each taking the context version as its argument. A case
 * first builds a MesaGLES, which fills the entry table behind GL() and resets the capabilities, so
 * nothing may call GL before it. Text turns one pair of stage bodies into that version's dialect,
 * the program's constructor compiles, links and fills the CreateGpuProgramOutput, and the checks
 * compare that output with what the driver itself answers. Cases that count GL calls put a
 * RecordingGL on top later, once the calls they do not want counted are over.
 */
#pragma once

// Cases of the GLSL program object on a Mesa context, run by the OpenGL ES
// 2.0 and 3.0 test programs alike (each with its own context version).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
#include "Runtime/devices/gles/GLSLPatching.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace glsl_program_cases {

// A program text in the version's dialect: attribute/in, varying/out, the
// fragment output and texture sampling differ.
inline std::string Text(int version, const std::string& vertexBody, const std::string& fragmentBody)
{
    // Both stages travel in one text, and the VERTEX and FRAGMENT macros select the part to
    // compile. The bodies must end in a newline, or the #endif would join their last line.
    if (version == 2)
        return "#ifdef VERTEX\n" + vertexBody + "#endif\n#ifdef FRAGMENT\n" + fragmentBody + "#endif\n";
    std::string vertex = vertexBody;
    std::string fragment = fragmentBody;
    // Only these three spellings are translated. A varying passes through unchanged, so bodies
    // given to Text have to do without one.
    ReplaceAll(vertex, "attribute ", "in ", 0);
    ReplaceAll(fragment, "gl_FragColor", "_glesFragColor", 0);
    ReplaceAll(fragment, "texture2D(", "texture(", 0);
    // GLSL ES requires #version ahead of everything else, so it stands outside the stage sections.
    // The output is declared only for a fragment body that writes it, which leaves a body without
    // colour output truly without one.
    return "#version 300 es\n#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" +
           (fragment.find("_glesFragColor") != std::string::npos ? "out lowp vec4 _glesFragColor;\n" : "") +
           fragment + "#endif\n";
}

// The matrix is a built-in and is reflected apart from the plain values, so this stage adds one
// plain value, offset.
inline const char* kVertex =
    "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\nuniform highp vec4 offset;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex + offset;\n}\n";
// The constant coordinate avoids a varying between the stages, which Text could not translate.
inline const char* kFragment =
    "uniform lowp vec4 tint;\nuniform sampler2D _MainTex;\n"
    "void main() {\n  gl_FragColor = tint * texture2D(_MainTex, vec2(0.5));\n}\n";

// Searches by property id, not by text, and gives null when the program has no such value. Callers
// assert on the result before they read from it; UniformArrays uses null as the expected answer.
inline const ValueParameter* FindValue(const GpuProgramParameters& params, const char* name)
{
    const int32_t id = ShaderPropertyID::FromName(name);
    for (const ValueParameter& param : params.GetValueParams())
        if (param.propertyID == id)
            return &param;
    return nullptr;
}

// Checks a good program against the driver: plain values, the texture, the built-in matrix and the
// vertex channel each have to arrive in their own part of the output.
inline void LinksAndReflects(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(Text(version, kVertex, kFragment), output);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_NE(program.Program(0), 0u);
    EXPECT_EQ(program.implType, 6);
    EXPECT_EQ(output.outputKind, 1);
    const GpuProgramParameters& params = output.Params();
    ASSERT_NE(FindValue(params, "offset"), nullptr);
    ASSERT_NE(FindValue(params, "tint"), nullptr);
    // The index of a value is its GL uniform location, so it can be compared with the driver's own
    // answer.
    EXPECT_EQ(FindValue(params, "offset")->index, GL().glGetUniformLocation(program.Program(0), "offset"));
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].index, 0);
    EXPECT_EQ(params.GetTextureParams()[0].dimension, 2);
    EXPECT_GE(params.GetBuiltinIndices().matrices[0].gpuIndex, 0) << "the model-view-projection matrix";
    EXPECT_EQ(output.Channels().GetSourceForTarget(1), kChannelVertex);
    EXPECT_NE(std::string(program.sourceText.c_str()).find("gl"), std::string::npos);
}

// Breaks only the vertex stage, with an undeclared name, and expects an unsupported program and
// one report of each kind.
inline void FailureIsReported(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    // The capture has to exist before the program, because the constructor already compiles and
    // prints.
    ConsoleCapture console;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(Text(version, "void main() { gl_Position = undeclared; }\n", kFragment), output);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(ConsoleCapture::Count("-------- failed compiling vertex program:\n"), 1u);
    EXPECT_GE(ConsoleCapture::Count("gl_Position = undeclared; }"), 1u) << "the source is printed";
    EXPECT_EQ(ConsoleCapture::Count("-------- GLSL error: "), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Warning: Creation of shader '"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("' failed."), 1u);
}

// Covers three outcomes of attribute binding: a location beyond the limit, fixed locations, and a
// tangent that must find a free slot.
inline void AttributeLocations(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    const std::string vertex = "attribute highp vec4 _glesVertex;\nattribute highp vec4 _glesMultiTexCoord7;\n"
                               "void main() {\n  gl_Position = _glesVertex + _glesMultiTexCoord7;\n}\n";
    const std::string fragment = "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";
    {
        ConsoleCapture console;
        // Coordinate 7 belongs at location 10, which a limit of 8 cannot hold. The limit lives in
        // the capabilities, so it can be lowered without touching the driver.
        GetGraphicsCaps().maxVertexAttribs = 8;
        ChannelAssigns channels;
        const GLuint program = GL().glCreateProgram();
        // Binding is called directly on an empty program object, so the refusal is seen without
        // any compiling or linking.
        EXPECT_FALSE(BindAttributesFromSource(vertex, channels, program));
        EXPECT_EQ(ConsoleCapture::Count("Shader uses too many vertex attributes for this platform"), 1u);
        GL().glDeleteProgram(program);
    }
    // Locations run from 0 to the limit less one, so 11 is the smallest limit that admits location
    // 10.
    GetGraphicsCaps().maxVertexAttribs = 11;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(Text(version, vertex, fragment), output);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_EQ(GL().glGetAttribLocation(program.Program(0), "_glesMultiTexCoord7"), 10);
    EXPECT_EQ(GL().glGetAttribLocation(program.Program(0), "_glesVertex"), 0);

    // Slots 7 and 8 taken: the tangent goes to slot 9, location 7.
    const std::string tangent = "attribute highp vec4 _glesVertex;\nattribute highp vec4 _glesTANGENT;\n"
                                "void main() {\n  gl_Position = _glesVertex + _glesTANGENT;\n}\n";
    CreateGpuProgramOutput tangentOutput;
    // The slots are occupied before construction because the constructor assigns the tangent while
    // it binds the attributes.
    tangentOutput.Channels().Bind(kChannelUV, 7);
    tangentOutput.Channels().Bind(kChannelUV2, 8);
    GlslGpuProgramGLES tangentProgram(Text(version, tangent, fragment), tangentOutput);
    ASSERT_TRUE(tangentProgram.IsSupported());
    EXPECT_EQ(GL().glGetAttribLocation(tangentProgram.Program(0), "_glesTANGENT"), 7);
    EXPECT_EQ(tangentOutput.Channels().GetSourceForTarget(9), kChannelTangent);
}

// Reflection names the element lights[3] as lights3 and stops after 99 elements. Size 4 stays
// below that limit and size 120 passes it, while still fitting the 128 vertex uniform vectors that
// OpenGL ES 2.0 guarantees.
inline void UniformArrays(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    const std::string fragment = "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";
    for (int size : {4, 120}) {
        // The index depends on a vertex attribute, so the compiler cannot tell which elements are
        // used and has to keep the whole array active.
        const std::string vertex = "attribute highp vec4 _glesVertex;\nuniform highp vec4 lights[" +
                                   std::to_string(size) +
                                   "];\nvoid main() {\n  gl_Position = lights[int(_glesVertex.x)];\n}\n";
        ConsoleCapture console;
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(Text(version, vertex, fragment), output);
        ASSERT_TRUE(program.IsSupported()) << size;
        const GpuProgramParameters& params = output.Params();
        // For size 120 this gives 99, that is lights0 to lights98; for size 4 it gives lights0 to
        // lights3.
        const int registered = size > 99 ? 99 : size;
        EXPECT_EQ(ConsoleCapture::Count("GLSL: array sizes larger than 99 not supported"), size > 99 ? 1u : 0u);
        for (int k = 0; k < registered; ++k) {
            const ValueParameter* param = FindValue(params, ("lights" + std::to_string(k)).c_str());
            ASSERT_NE(param, nullptr) << k;
            EXPECT_EQ(param->index,
                      GL().glGetUniformLocation(program.Program(0), ("lights[" + std::to_string(k) + "]").c_str()));
        }
        EXPECT_EQ(FindValue(params, "lights99"), nullptr);
        EXPECT_EQ(params.GetValueParams().size(), static_cast<size_t>(registered));
    }
}

// The packed values of a program of vectors only: 16 bytes each.
inline std::vector<uint8_t> VectorValues(GpuProgramParameters& params, float base)
{
    // The parameters are made ready before their packed size is read. With base 0.5 and two
    // vectors the result is 32 bytes: (0.5, 1, 2, 3) and (1.5, 1, 2, 3).
    params.MakeReady();
    std::vector<uint8_t> values(params.GetValuesSize());
    // Each step writes a full 16 bytes, so the size must be a multiple of 16; a lone float among
    // the values would make the last copy run past the end.
    for (size_t i = 0; i * 16 < values.size(); ++i) {
        const float vector[4] = {base + i, 1.0f, 2.0f, 3.0f};
        std::memcpy(values.data() + 16 * i, vector, 16);
    }
    return values;
}

// Applies the same values three times: first to an empty cache, then unchanged, then through a fog
// variant. ApplyGLES returns the index of the variant it used, 0 being the program without fog.
inline void ValueCacheAndFogVariants(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES program(Text(version, kVertex, "uniform lowp vec4 tint;\nvoid main() {\n  gl_FragColor = tint;\n}\n"),
                               output);
    ASSERT_TRUE(program.IsSupported());
    GpuProgramParameters& params = output.Params();
    std::vector<uint8_t> values = VectorValues(params, 0.5f);
    DeviceStateGLES state;
    FogStateGLES fog;
    // With true the calls are recorded and still reach Mesa, which the later variant build needs.
    // Created after the program, the recorder does not see its compilation.
    RecordingGL gl(true);
    EXPECT_EQ(program.ApplyGLES(state, params, values.data(), fog), 0);
    EXPECT_EQ(gl.CallsTo("glUniform4fv").size(), 2u);
    gl.Calls().clear();
    program.ApplyGLES(state, params, values.data(), fog);
    EXPECT_TRUE(gl.Calls().empty()) << "unchanged values and program cost no call";

    fog.mode = 1;
    fog.density = 0.5f;
    fog.start = 10.0f;
    fog.end = 30.0f;
    // The variant is built before the calls are cleared, so the counts below hold only what
    // applying it costs.
    ASSERT_EQ(program.GetFogVariant(1, params, output.Channels()), 1);
    gl.Calls().clear();
    EXPECT_EQ(program.ApplyGLES(state, params, values.data(), fog), 1);
    EXPECT_EQ(gl.CallsTo("glUseProgram").size(), 1u);
    // Uniform values belong to a GL program object, so the variant starts without offset and tint
    // and both are sent again although they did not change.
    EXPECT_EQ(gl.CallsTo("glUniform4fv").size(), 4u) << "two values and the two fog uniforms";
    // A second request finds the existing variant; a rebuilt one would not come back as index 1.
    EXPECT_EQ(program.GetFogVariant(1, params, output.Channels()), 1);
}

// A failed patch has to be remembered: the request falls back to index 0, and a repeat must
// neither print nor compile.
inline void FailedFogVariantIsNeverTriedAgain(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    ConsoleCapture console;
    CreateGpuProgramOutput output;
    // A fragment stage that writes no colour cannot take the fog code.
    GlslGpuProgramGLES program(Text(version, kVertex, "uniform lowp vec4 tint;\nvoid main() {\n}\n"), output);
    ASSERT_TRUE(program.IsSupported());
    GpuProgramParameters& params = output.Params();
    EXPECT_EQ(program.GetFogVariant(2, params, output.Channels()), 0);
    EXPECT_EQ(ConsoleCapture::Count("failed to patch fog code into shader"), 1u);

    RecordingGL gl(true);
    EXPECT_EQ(program.GetFogVariant(2, params, output.Channels()), 0);
    EXPECT_TRUE(gl.Calls().empty()) << "nothing compiled again";
    std::vector<uint8_t> values = VectorValues(params, 0.0f);
    DeviceStateGLES state;
    FogStateGLES fog;
    fog.mode = 2;
    // Fog is switched on in the state, yet the base program is used and gets no fog uniforms. The
    // count is compared with the reflected values because the compiler may drop the unused tint.
    EXPECT_EQ(program.ApplyGLES(state, params, values.data(), fog), 0);
    EXPECT_EQ(gl.CallsTo("glUseProgram"), std::vector<std::string>{"glUseProgram(" + std::to_string(program.Program(0)) + ")"});
    EXPECT_EQ(gl.CallsTo("glUniform4fv").size(), params.GetValueParams().size()) << "no fog uniforms";
}


// A fixed-function program of one key with two lights and a textured stage,
// from the generated texts: it links, its sampler takes unit 0, Apply sends
// the built-in light colour once, and destruction leaves the shaders alive.
inline void FixedFunctionProgramAppliesBuiltins(int version)
{
    MesaGLES mesa(version);
    ASSERT_TRUE(mesa.started);
    std::vector<FixedFunctionState> table = FixedFunctionKeyTable();
    FixedFunctionState key = table[0];
    for (const FixedFunctionState& record : table) {
        // The last match wins. In the key table that is the two-light record of type 2, with both
        // light types 2 and colour material set to ambient and diffuse.
        if ((record.flags & FixedFunctionState::kLighting) != 0 && record.lightCount == 2)
            key = record;
    }
    // One stage: the lit colour times the texture (operand A the previous
    // colour, operation 1 multiply, operand B the texture, scale 1).
    key.stageCount = 1;
    key.texGen[0] = 0;
    key.textureMatrices = 0;
    // One byte per field from the low end, so the packed value is 0x01000101, used for colour and
    // alpha alike.
    key.colorCombiners[0] = key.alphaCombiners[0] = 1u | 1u << 8 | 0u << 16 | 1u << 24;
    const std::string fragment = GenerateFixedFunctionFragmentGLSL(key, version * 100);
    // A fragment stage has no default float precision, so one is put in front. For version 3 the
    // 16 characters of the version line, newline included, are cut off and written again first,
    // since nothing may precede #version.
    const std::string fragmentText = version == 2 ? "precision mediump float;\n" + fragment
                                                  : "#version 300 es\nprecision highp float;\n" + fragment.substr(16);
    const GLuint vertexShader = GL().glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = GL().glCreateShader(GL_FRAGMENT_SHADER);
    ASSERT_TRUE(CompileShader(vertexShader, 0, GenerateFixedFunctionVertexGLSL(key, version * 100).c_str()));
    ASSERT_TRUE(CompileShader(fragmentShader, 1, fragmentText.c_str()));

    // Starts after the shaders are compiled and before the program is built, so the sampler
    // assignment made by the constructor is recorded.
    RecordingGL gl(true);
    auto program = std::make_unique<FixedFunctionProgramGLES>(vertexShader, fragmentShader);
    ASSERT_NE(program->Program(), 0u);
    const GLint sampler = GL().glGetUniformLocation(program->Program(), "u_sampler0");
    ASSERT_NE(sampler, -1);
    EXPECT_EQ(gl.CallsTo("glUniform1i"), std::vector<std::string>{"glUniform1i(" + std::to_string(sampler) + ", 0)"});
    const ValueParameter* color = FindValue(program->Params(), "orvane_LightColor1");
    ASSERT_NE(color, nullptr);
    const GLint colorLocation = color->index;
    EXPECT_EQ(colorLocation, GL().glGetUniformLocation(program->Program(), "orvane_LightColor1"));
    EXPECT_EQ(FindValue(program->Params(), "u_sampler0"), nullptr) << "samplers are not parameters";

    BuiltinShaderParamValues builtins;
    // Index 1 is the second of the key's two lights and feeds orvane_LightColor1.
    builtins.GetWritableVector(kShaderVecLightColor0 + 1) = Vector4f(0.25f, 0.5f, 0.75f, 1.0f);
    DeviceStateGLES state;
    UniformBufferSetGLES buffers;
    gl.Calls().clear();
    program->Apply(state, builtins, buffers);
    EXPECT_EQ(gl.CallsTo("glUseProgram"),
              std::vector<std::string>{"glUseProgram(" + std::to_string(program->Program()) + ")"});
    const std::string sent = "glUniform4fv(" + std::to_string(colorLocation) + ", 1, [0.25 0.5 0.75 1])";
    const std::vector<std::string> vectors = gl.CallsTo("glUniform4fv");
    // Other built-in vectors may be sent in the same Apply, so only this exact call is counted.
    EXPECT_EQ(std::count(vectors.begin(), vectors.end(), sent), 1) << sent << " among " << ::testing::PrintToString(vectors);
    GLenum error = GL().glGetError();
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));

    gl.Calls().clear();
    program->Apply(state, builtins, buffers);
    EXPECT_TRUE(gl.CallsTo("glUseProgram").empty());
    EXPECT_TRUE(gl.CallsTo("glUniform4fv").empty()) << "unchanged built-in vectors are not sent again";

    // The name is read first because the object is gone after the reset. Comparing the whole call
    // list also proves that no shader was deleted.
    const GLuint name = program->Program();
    gl.Calls().clear();
    program.reset();
    EXPECT_EQ(gl.Calls(), std::vector<std::string>{"glDeleteProgram(" + std::to_string(name) + ")"});
    // The shaders still belong to the case, which created them.
    GL().glDeleteShader(vertexShader);
    GL().glDeleteShader(fragmentShader);
}

}  // namespace glsl_program_cases
