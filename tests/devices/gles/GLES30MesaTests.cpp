// orvane-test: own-program
// OpenGL ES 3.0 on Mesa: the version is fixed for the process.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ConsoleCapture.h"
#include "NamedPipe.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"
#include "devices/gles/GlslProgramCases.h"
#include "devices/gles/MesaGLES.h"

namespace {

namespace fs = std::filesystem;

// Neither shader has a #version line, so the driver takes both as GLSL ES 1.00. That is why
// attribute and gl_FragColor compile on an ES 3.0 context.
const char* const kVertex =
    "attribute highp vec4 _glesVertex;\nuniform highp mat4 mvp;\nvoid main() {\n  gl_Position = mvp * _glesVertex;\n}\n";
const char* const kFragment =
    "precision mediump float;\nuniform lowp vec4 tint;\nvoid main() {\n  gl_FragColor = tint;\n}\n";

// A path that cannot be opened gives an empty string, because the iterator over an unopened stream
// equals the end iterator at once. Callers then see a failed size or content check.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// reader sees the bytes. An older, longer file leaves no tail behind because of trunc.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(GLES30MesaTest, TheContextIsExactlyTheVersionAsked)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    const std::string version = reinterpret_cast<const char*>(GL().glGetString(GL_VERSION));
    // Searching backwards from position 0 can match at index 0 or not at all, so this is a prefix
    // test that allows the driver's own text after the version.
    EXPECT_EQ(version.rfind("OpenGL ES 3.0", 0), 0u) << version;
}

// A frame's context guard makes the player's context current and restores
// what was current before, also when the frame throws.
TEST(GLES30MesaTest, TheContextGuardRestoresThePreviousContextWhenTheFrameThrows)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    const EGLContext player = eglGetCurrentContext();
    ASSERT_NE(player, EGL_NO_CONTEXT);
    // With no context current beforehand, restoring the previous state and merely leaving the
    // player's context in place give different results, so the check after the throw can tell them
    // apart.
    GLESClearCurrentContext();
    ASSERT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    try {
        GLESContextGuard guard;
        EXPECT_EQ(eglGetCurrentContext(), player);
        // Unwinding runs the guard's destructor before the handler is entered, so the binding is
        // already restored when the test goes on.
        throw std::runtime_error("the frame failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    {
        ASSERT_TRUE(GLESMakeMainContextCurrent());
        GLESContextGuard guard;
    }
    EXPECT_EQ(eglGetCurrentContext(), player) << "a frame inside the player's context leaves it current";
}

TEST(GLES30MesaTest, FixedFunctionKeysCompileAndLink)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    for (const FixedFunctionState& record : FixedFunctionKeyTable()) {
        const std::string vertex = GenerateFixedFunctionVertexGLSL(record, 300);
        const std::string fragment = GenerateFixedFunctionFragmentGLSL(record, 300);
        // The first 16 characters are "#version 300 es" and its newline. They are cut off and
        // written again because a #version directive has to come first, so the default float
        // precision can be added only after it.
        const GLuint program = MesaGLES::Link(vertex, "#version 300 es\nprecision highp float;\n" + fragment.substr(16));
        EXPECT_NE(program, 0u) << vertex << "\n----\n" << fragment;
        GL().glDeleteProgram(program);
    }
}

TEST(GLES30MesaTest, WithoutDriverBinaryFormatsThereIsNoCache)
{
    // Set before the context is made, since Mesa reads its environment while starting up. With its
    // shader cache disabled it reports no program binary formats.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    // The entry point is present, so the refusal below comes from the missing formats and not from
    // a missing function.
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

// Whatever stands at a program's path in the cache other than a binary the
// driver links is passed over (a pipe is not waited on), and the next save
// puts the program's binary there, from which it links again.
TEST(GLES30MesaTest, BadCacheEntriesAreIgnoredAndReplacedOnTheNextSave)
{
    TemporaryFolder caches;
    SetCachesFolder(caches.Path().c_str());
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    ASSERT_TRUE(InitShaderBinaryCache());
    const std::string key = ShaderBinaryCacheKey(kVertex, kFragment);
    const std::string path = ShaderBinaryCacheFolder() + key;
    const GLuint compiled = MesaGLES::Link(kVertex, kFragment);
    ASSERT_NE(compiled, 0u);
    // Each try links into a fresh program, so an earlier success cannot carry over. The result
    // starts as true, so a load that never reports back also fails the checks that expect a
    // refusal.
    const auto linksFromCache = [&] {
        const GLuint program = GL().glCreateProgram();
        bool linked = true;
        EXPECT_TRUE(ReturnsWithin([&] { linked = LinkProgramFromBinaryCache(program, key); },
                                  [&] { ReleasePipeReaders(path); }));
        GL().glDeleteProgram(program);
        // A refused binary may leave GL errors behind, and glGetError hands out one at a time, so
        // they are drained before the next step.
        while (GL().glGetError() != GL_NO_ERROR) {
        }
        return linked;
    };
    // Proves the plain save and load first, so the refusals in the loop can be put down to what
    // each case places at the path.
    WriteProgramToBinaryCache(compiled, key);
    ASSERT_TRUE(linksFromCache());
    const std::string binary = ReadBytes(path);
    ASSERT_GT(binary.size(), 8u);
    const std::string elsewhere = caches.Path() + "/elsewhere";
    WriteBytes(elsewhere, binary);

    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder", [&] {
             // This makes the entry's own path a folder with something in it, which a plain,
             // non-recursive remove cannot delete.
             fs::create_directories(path + "/inside");
             WriteBytes(path + "/inside/file", binary);
         }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a file past the bound", [&] {
             WriteBytes(path, binary);
             // Growing the file keeps the good binary at its start, so its size, one byte past the
             // bound, is what marks it as bad.
             fs::resize_file(path, kMaxShaderBinaryCacheEntryBytes + 1);
         }},
        {"a file without a whole format word", [&] { WriteBytes(path, binary.substr(0, 3)); }},
        {"a cut-short binary", [&] { WriteBytes(path, binary.substr(0, binary.size() / 2)); }},
        {"a damaged binary", [&] {
             std::string bytes = binary;
             // Changes bytes 8, 15, 22 and so on, leaving the first eight intact so that the
             // format word still reads as a known one. XOR with a non-zero value is sure to change
             // each byte it touches.
             for (size_t at = 8; at < bytes.size(); at += 7)
                 bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
             WriteBytes(path, bytes);
         }},
        {"a format the driver does not know", [&] {
             std::string bytes = binary;
             bytes[0] = static_cast<char>(bytes[0] ^ 0x7F);
             WriteBytes(path, bytes);
         }},
        {"a link to a good binary", [&] { fs::create_symlink(elsewhere, path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left, including a folder's contents. A symbolic link
        // is removed itself, not its target.
        fs::remove_all(path);
        c.make();
        EXPECT_FALSE(linksFromCache());
        WriteProgramToBinaryCache(compiled, key);
        // symlink_status does not follow links, so a link to a regular file would fail here even
        // though its target is one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(ReadBytes(path), binary);
        EXPECT_TRUE(linksFromCache());
    }
    EXPECT_EQ(ReadBytes(elsewhere), binary) << "a link's target is left alone";
    GL().glDeleteProgram(compiled);
}

// These tests run shared bodies from glsl_program_cases; the argument is the ES version they run
// against.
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
