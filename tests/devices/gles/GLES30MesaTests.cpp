// orvane-test: own-program
// OpenGL ES 3.0 on Mesa: the version is fixed for the process.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"
#include "devices/gles/GlslProgramCases.h"
#include "devices/gles/MesaGLES.h"

namespace {

TEST(GLES30MesaTest, TheContextIsExactlyTheVersionAsked)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    const std::string version = reinterpret_cast<const char*>(GL().glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES 3.0", 0), 0u) << version;
}

TEST(GLES30MesaTest, FixedFunctionKeysCompileAndLink)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    for (const FixedFunctionState& record : FixedFunctionKeyTable()) {
        const std::string vertex = GenerateFixedFunctionVertexGLSL(record, 300);
        const std::string fragment = GenerateFixedFunctionFragmentGLSL(record, 300);
        const GLuint program = MesaGLES::Link(vertex, "#version 300 es\nprecision highp float;\n" + fragment.substr(16));
        EXPECT_NE(program, 0u) << vertex << "\n----\n" << fragment;
        GL().glDeleteProgram(program);
    }
}

TEST(GLES30MesaTest, WithoutDriverBinaryFormatsThereIsNoCache)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    ASSERT_NE(CurrentGlesEntryPoints->programBinary, nullptr);
    EXPECT_FALSE(InitShaderBinaryCache());
}

TEST(GLES30MesaTest, TheCacheIsUsedWhenTheDriverOffersBinaries)
{
    TemporaryFolder caches;
    SetCachesFolder(caches.Path().c_str());
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    ASSERT_TRUE(InitShaderBinaryCache());
    EXPECT_EQ(ShaderBinaryCacheFolder(), caches.Path() + "/OrvaneShaderCache/");
    // The MD5 of the vertex text, a NUL and the fragment text.
    EXPECT_EQ(ShaderBinaryCacheKey("a", "b"), "70350f6027bce3713f6b76473084309b");
}

TEST(GLES30ProgramTest, LinksAndReflects) { glsl_program_cases::LinksAndReflects(3); }
TEST(GLES30ProgramTest, FailureIsReported) { glsl_program_cases::FailureIsReported(3); }
TEST(GLES30ProgramTest, AttributeLocations) { glsl_program_cases::AttributeLocations(3); }
TEST(GLES30ProgramTest, UniformArrays) { glsl_program_cases::UniformArrays(3); }
TEST(GLES30ProgramTest, ValueCacheAndFogVariants) { glsl_program_cases::ValueCacheAndFogVariants(3); }
TEST(GLES30ProgramTest, FailedFogVariantIsNeverTriedAgain) { glsl_program_cases::FailedFogVariantIsNeverTriedAgain(3); }
TEST(GLES30ProgramTest, FixedFunctionProgramAppliesBuiltins)
{
    glsl_program_cases::FixedFunctionProgramAppliesBuiltins(3);
}

}  // namespace
