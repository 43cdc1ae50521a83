/*
 * Checks which OpenGL ES uniform calls come out when shader parameters take their values from the
 * built-in table or from a property override. RecordingGL turns the GL calls into text, and the
 * tests compare that text, so location, count and components are pinned together. The fixture
 * fills a parameter layout, creates a cache from it and sets the built-in values; SetUniformValues
 * then works on the three together. The override tests call the setters directly, and the texture
 * one uses a recording device because textures go to the device rather than to GL.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

using Calls = std::vector<std::string>;

// Built-in parameters of each kind the fixed-function programs take, and a
// user property that has no built-in value.
struct BuiltinUniformValues : ::testing::Test {
    void SetUp() override
    {
        // The number after each name is the uniform location, which comes back as the first number
        // of the expected call text: 2 to 4 for the vectors, 5 and 6 for the matrices.
        params.AddVectorParam("orvane_LightColor1", 2, GL_FLOAT_VEC4, 4, -1, nullptr);
        params.AddVectorParam("glstate_lightmodel_ambient", 3, GL_FLOAT_VEC3, 3, -1, nullptr);
        params.AddVectorParam("_Tint", 4, GL_FLOAT_VEC4, 4, -1, nullptr);
        params.AddMatrixParam("glstate_matrix_projection", 5, GL_FLOAT_MAT4, 4, 4, -1, nullptr);
        params.AddMatrixParam("_World2Shadow", 6, GL_FLOAT_MAT3, 3, 3, -1, nullptr);
        cache.Create(params, -1, -1);
        builtins.GetWritableVector(kShaderVecLightColor0 + 1) = Vector4f(1, 2, 3, 4);
        int ambient = 0;
        int shadow = 0;
        // These two indices are looked up by name. If a name is unknown, the assertion ends the
        // set-up before an index is used.
        ASSERT_TRUE(FindBuiltinVectorParam("glstate_lightmodel_ambient", &ambient));
        ASSERT_TRUE(FindBuiltinOtherMatrixParam("_World2Shadow", &shadow));
        builtins.GetWritableVector(ambient) = Vector4f(5, 6, 7, 8);
        // Sixteen different numbers per matrix make a swapped, transposed or wrongly cut element
        // visible in the call text.
        for (int i = 0; i < 16; ++i) {
            builtins.GetWritableMatrix(kShaderMatProj).GetPtr()[i] = static_cast<float>(i);
            builtins.GetWritableMatrix(shadow).GetPtr()[i] = static_cast<float>(100 + i);
        }
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    RecordingGL gl;
    GpuProgramParameters params;
    UniformValueCacheGLES cache;
    BuiltinShaderParamValues builtins;
};

TEST_F(BuiltinUniformValues, BuiltinValuesAreReadByKindAndIndex)
{
    SetUniformValues(cache, params, &builtins, nullptr);
    Calls calls = gl.CallsTo("glUniform4fv");
    const Calls uniform3 = gl.CallsTo("glUniform3fv");
    // The two lists are joined kind by kind, so the comparison does not depend on whether the vec4
    // or the vec3 is sent first.
    calls.insert(calls.end(), uniform3.begin(), uniform3.end());
    EXPECT_EQ(calls, (Calls{"glUniform4fv(2, 1, [1 2 3 4])", "glUniform3fv(3, 1, [5 6 7])"}))
        << "the user property has no built-in value and is left as it is";
    EXPECT_EQ(gl.CallsTo("glUniformMatrix4fv"),
              Calls{"glUniformMatrix4fv(5, 1, 0, [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15])"});
    // A mat3 takes the first three floats of each of the first three groups of four: 103, 107 and
    // 111 are skipped, and 112 to 115 are left out.
    EXPECT_EQ(gl.CallsTo("glUniformMatrix3fv"),
              Calls{"glUniformMatrix3fv(6, 1, 0, [100 101 102 104 105 106 108 109 110])"});

    // Clears the record but not the cache, so the second call shows what the remembered values
    // hold back.
    gl.Calls().clear();
    SetUniformValues(cache, params, &builtins, nullptr);
    EXPECT_EQ(gl.Calls(), (Calls{"glUniformMatrix4fv(5, 1, 0, [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15])",
                                 "glUniformMatrix3fv(6, 1, 0, [100 101 102 104 105 106 108 109 110])"}))
        << "unchanged vectors cost nothing, matrices are always sent";
}

TEST_F(BuiltinUniformValues, WithoutBuiltinsOrABufferNothingIsSent)
{
    SetUniformValues(cache, params, nullptr, nullptr);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST(PropertyOverrideGLES, VectorsOfOneToFourComponentsGoThroughTheCache)
{
    const float value[4] = {1.5f, -2, 3, 4};
    const struct {
        int components;
        const char* call;
    } cases[] = {
        {0, nullptr},
        {1, "glUniform1fv(1, 1, [1.5])"},
        {2, "glUniform2fv(1, 1, [1.5 -2])"},
        {3, "glUniform3fv(1, 1, [1.5 -2 3])"},
        {4, "glUniform4fv(1, 1, [1.5 -2 3 4])"},
        {5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        // Recorder and cache are new for each case; a value remembered from the case before could
        // otherwise hide a call.
        RecordingGL gl;
        GpuProgramParameters params;
        // The parameter is declared with four components throughout, so the call chosen follows
        // the count passed to the override. Counts 0 and 5 send nothing.
        params.AddVectorParam("_Color", 1, GL_FLOAT_VEC4, 4, -1, nullptr);
        UniformValueCacheGLES cache;
        cache.Create(params, -1, -1);
        SetVectorOverrideGLES(cache, 1, c.components, value);
        SetVectorOverrideGLES(cache, 1, c.components, value);
        EXPECT_EQ(gl.Calls(), c.call ? Calls{c.call} : Calls{}) << "the second, equal value is not sent";
    }
}

TEST(PropertyOverrideGLES, OneMatrixIsSentAsItIsEveryTime)
{
    RecordingGL gl;
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i + 1);
    // This setter takes no cache, only a location and the floats, so two equal matrices give two
    // calls.
    SetMatrixOverrideGLES(7, matrix);
    SetMatrixOverrideGLES(7, matrix);
    const std::string call = "glUniformMatrix4fv(7, 1, 0, [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16])";
    EXPECT_EQ(gl.Calls(), (Calls{call, call}));
}

// Records what SetTexture receives.
class TextureRecordingDevice : public GfxDeviceNull {
public:
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override
    {
        calls.push_back({shaderType, unit, samplerUnit, tex, dimension, mipBias});
    }
    struct Call {
        int32_t shaderType;
        int unit;
        int samplerUnit;
        TextureID tex;
        int32_t dimension;
        float mipBias;
    };
    std::vector<Call> calls;
};

TEST(PropertyOverrideGLES, TexturesGoToTheDeviceForTheFragmentStageWithAnInfiniteMipBias)
{
    TextureRecordingDevice device;
    RecordingGL gl;
    // The arguments are all different (texture 42, unit 3, sampler unit 5, dimension 4), so two
    // swapped ones would show below.
    SetTextureOverrideGLES(device, 42, 3, 5, 4);
    ASSERT_EQ(device.calls.size(), 1u);
    const TextureRecordingDevice::Call& call = device.calls[0];
    EXPECT_EQ(call.shaderType, 2);
    EXPECT_EQ(call.unit, 3);
    EXPECT_EQ(call.samplerUnit, 5);
    EXPECT_EQ(call.tex, 42);
    EXPECT_EQ(call.dimension, 4);
    EXPECT_EQ(call.mipBias, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(gl.Calls().empty());
}

}  // namespace
