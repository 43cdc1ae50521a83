// orvane-test: own-program
// OpenGL ES 2.0 on Mesa: the version is fixed for the process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GraphicsCapsGLES.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"
#include "devices/gles/GlslProgramCases.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

// Runs the shared GLES code on a real Mesa context of version 2, then adds program cases and fog
// parameters that need no MesaGLES object here. The Mesa tests build their own context on the
// stack and ask whether it started before touching GL. The binary cache is tested across
// processes: a parent test runs the disabled test as a child, and the child's exit code is the
// number of shader compiles. These two sources are linked by the child and also give the parent
// the cache file's name.
const char* const kVertex =
    "attribute highp vec4 _glesVertex;\nuniform highp mat4 mvp;\nvoid main() {\n  gl_Position = mvp * _glesVertex;\n}\n";
const char* const kFragment =
    "precision mediump float;\nuniform lowp vec4 tint;\nvoid main() {\n  gl_FragColor = tint;\n}\n";

TEST(GLES20MesaTest, TheContextIsExactlyTheVersionAsked)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    const std::string version = reinterpret_cast<const char*>(GL().glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES 2.0", 0), 0u) << version;
    EXPECT_EQ(GLESContextMajorVersion(), 2);
    {
        // The process already holds a version 2 context, so a request for 3 is refused, while
        // asking for 2 again succeeds.
        ConsoleCapture console;
        EXPECT_FALSE(GLESContextInit(3));
    }
    EXPECT_TRUE(GLESContextInit(2));

    // Starts as true so that the first check proves the call writes false. A reported loss is
    // handed out once: the next check sets the flag, the one after clears it, and the return value
    // stays true throughout.
    bool reload = true;
    EXPECT_TRUE(GLESDeviceCheckLost(reload));
    EXPECT_FALSE(reload);
    ReportGLESContextLost();
    EXPECT_TRUE(GLESDeviceCheckLost(reload));
    EXPECT_TRUE(reload);
    EXPECT_TRUE(GLESDeviceCheckLost(reload));
    EXPECT_FALSE(reload);

    // Without a current context glGetString has nothing to answer from, so a non-null version
    // shows that the main context is bound again.
    GLESClearCurrentContext();
    EXPECT_TRUE(GLESMakeMainContextCurrent());
    EXPECT_NE(GL().glGetString(GL_VERSION), nullptr);
}

TEST(GLES20MesaTest, SharedCapsOnMesa)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    GraphicsCaps& caps = GetGraphicsCaps();
    ConsoleCapture console;
    InitCapsGLESShared(caps);
    EXPECT_NE(caps.rendererName.find("llvmpipe"), std::string::npos);
    EXPECT_EQ(caps.driverVersion.rfind("Mesa ", 0), 0u) << caps.driverVersion;
    EXPECT_TRUE(caps.gpuFamilyFlags[0]);
    for (int family = 1; family < 6; ++family)
        EXPECT_FALSE(caps.gpuFamilyFlags[family]);
    EXPECT_GE(caps.maxVertexAttribs, 11);
    // EGL hands out a stub for any name: the extension list decides.
    EXPECT_NE(GlesEntryPoints20().alphaFuncQCOM, nullptr);
    EXPECT_FALSE(caps.hasQcomAlphaTest);
    EXPECT_EQ(caps.hasKhrDebug, HasGLExtension("GL_KHR_debug"));
    EXPECT_EQ(ConsoleCapture::Text().rfind("Renderer: llvmpipe", 0), 0u);
}

TEST(GLES20MesaTest, FixedFunctionKeysCompileAndLink)
{
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    for (const FixedFunctionState& record : FixedFunctionKeyTable()) {
        const std::string vertex = GenerateFixedFunctionVertexGLSL(record, 200);
        const std::string fragment = GenerateFixedFunctionFragmentGLSL(record, 200);
        // GLSL ES 1.00 gives fragment shaders no default float precision, so the generated text
        // needs this line in front to compile.
        const GLuint program = MesaGLES::Link(vertex, "precision mediump float;\n" + fragment);
        EXPECT_NE(program, 0u) << vertex << "\n----\n" << fragment;
        GL().glDeleteProgram(program);
    }
}

// Child process: links the test program through the binary cache of the
// caches folder given in ORVANE_TEST_CACHES and exits with the number of
// shader compiles it needed (100 when the cache is unavailable).
TEST(GLES20MesaTest, DISABLED_LinkThroughTheBinaryCache)
{
    // The folder has to be known before InitShaderBinaryCache runs.
    SetCachesFolder(std::getenv("ORVANE_TEST_CACHES"));
    MesaGLES mesa(2);
    if (!mesa.started || !InitShaderBinaryCache())
        std::_Exit(100);
    // Recording starts after the setup, so the count covers the link alone: 0 on a cache hit, 2
    // (vertex and fragment) on a miss.
    RecordingGL recording(true);
    const std::string key = ShaderBinaryCacheKey(kVertex, kFragment);
    const GLuint program = GL().glCreateProgram();
    GL().glBindAttribLocation(program, 0, "_glesVertex");
    if (!LinkProgramFromBinaryCache(program, key)) {
        const GLuint linked = MesaGLES::Link(kVertex, kFragment);
        if (linked == 0)
            std::_Exit(101);
        WriteProgramToBinaryCache(linked, key);
    }
    // _Exit skips the flushing of stdio, so buffered output would be lost without this. It also
    // bypasses the test runner's own exit code, leaving the count as the result.
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(recording.CallsTo("glCompileShader").size()));
}

TEST(GLES20MesaTest, BinaryCacheServesASecondProcessAndSurvivesBadFiles)
{
    TemporaryFolder caches;
    const std::vector<std::string> environment = {"ORVANE_TEST_CACHES=" + caches.Path()};
    const std::string test = "GLES20MesaTest.DISABLED_LinkThroughTheBinaryCache";
    const std::string file = caches.Path() + "/OrvaneShaderCache/" + ShaderBinaryCacheKey(kVertex, kFragment);
    // A missing file gives -1, so the size check after the first run also proves that the file
    // exists.
    auto fileSize = [&] {
        struct stat info {};
        return stat(file.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1L;
    };

    ASSERT_EQ(MesaGLES::RunInChildProcess(test, environment), 2);
    const long written = fileSize();
    ASSERT_GT(written, 4);
    EXPECT_EQ(MesaGLES::RunInChildProcess(test, environment), 0) << "linked from the cache";

    // The temporary stream closes at the end of the statement, so the three bytes are in the file
    // before the child opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "abc";
    EXPECT_EQ(MesaGLES::RunInChildProcess(test, environment), 2) << "a 3-byte file is ignored";
    EXPECT_EQ(fileSize(), written) << "and rewritten";

    {
        // Opening for both reading and writing keeps the contents and length. Bytes 8, 15, 22 and
        // so on are overwritten, so the size and the first eight bytes still look right and the
        // damage lies further in. The block closes the stream before the child starts.
        std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
        for (long at = 8; at < written; at += 7) {
            bytes.seekp(at);
            bytes.put('\x5A');
        }
    }
    EXPECT_EQ(MesaGLES::RunInChildProcess(test, environment), 2) << "a damaged binary is compiled again";
    // The run before stored a good binary again, so this one compiles nothing.
    EXPECT_EQ(MesaGLES::RunInChildProcess(test, environment), 0);
}

TEST(GLES20ProgramTest, LinksAndReflects) { glsl_program_cases::LinksAndReflects(2); }
TEST(GLES20ProgramTest, FailureIsReported) { glsl_program_cases::FailureIsReported(2); }
TEST(GLES20ProgramTest, AttributeLocations) { glsl_program_cases::AttributeLocations(2); }
TEST(GLES20ProgramTest, UniformArrays) { glsl_program_cases::UniformArrays(2); }
TEST(GLES20ProgramTest, ValueCacheAndFogVariants) { glsl_program_cases::ValueCacheAndFogVariants(2); }
TEST(GLES20ProgramTest, FailedFogVariantIsNeverTriedAgain) { glsl_program_cases::FailedFogVariantIsNeverTriedAgain(2); }
TEST(GLES20ProgramTest, FixedFunctionProgramAppliesBuiltins)
{
    glsl_program_cases::FixedFunctionProgramAppliesBuiltins(2);
}

TEST(GLES20ProgramTest, LinearFogParametersWhenStartMeetsEnd)
{
    float params[4];
    // Start equals end, so the linear terms must be zero instead of a division by zero. Since -0.0
    // equals 0.0 in a comparison, the sign needs signbit.
    FogParamsGLES(1, 0.5f, 10.0f, 10.0f, params);
    EXPECT_EQ(params[0], 0.5f * 1.2011224f);
    EXPECT_EQ(params[1], 0.5f * 1.442695f);
    EXPECT_EQ(params[2], 0.0f);
    EXPECT_TRUE(std::signbit(params[2])) << "-0.0";
    EXPECT_EQ(params[3], 0.0f);
    // With start 10 and end 30 the slope is -1 / 20 = -0.05 and the offset 30 / 20 = 1.5.
    FogParamsGLES(1, 0.5f, 10.0f, 30.0f, params);
    EXPECT_FLOAT_EQ(params[2], -0.05f);
    EXPECT_FLOAT_EQ(params[3], 1.5f);
    FogParamsGLES(3, 0.5f, 10.0f, 30.0f, params);
    EXPECT_EQ(params[2], 0.0f);
    EXPECT_FALSE(std::signbit(params[2]));
}

}  // namespace
