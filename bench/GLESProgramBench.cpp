/*
 * Times two ways of getting the same linked OpenGL ES 2.0 program: loading its stored binary, and
 * compiling and linking its source. Both benchmarks first go through one shared context, which
 * sets up the cache folders, the driver and the entry points; if that setup fails, both are
 * skipped. The cached path compiles once, outside the timing, to write the binary it then reloads
 * every round. The baseline changes its source text each round.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"
#include "TemporaryFolder.h"

namespace {

const char* const kVertex =
    "attribute highp vec4 _glesVertex;\nattribute mediump vec3 _glesNormal;\nuniform highp mat4 mvp;\n"
    "uniform highp mat3 normalMatrix;\nvarying lowp vec4 color;\nvoid main() {\n"
    "  gl_Position = mvp * _glesVertex;\n  vec3 n = normalize(normalMatrix * _glesNormal);\n"
    "  color = vec4(max(dot(n, vec3(0.0, 0.0, 1.0)), 0.0));\n}\n";
const char* const kFragment =
    "precision mediump float;\nvarying lowp vec4 color;\nuniform lowp vec4 tint;\nuniform sampler2D tex;\n"
    "void main() {\n  gl_FragColor = color * tint * texture2D(tex, vec2(0.5));\n}\n";

// One OpenGL ES 2.0 context for the program, with the program binary cache
// and the driver's own cache in temporary folders.
struct Context {
    Context()
    {
        // Set before the context exists, because Mesa chooses its shader cache folder as the
        // driver starts.
        setenv("MESA_SHADER_CACHE_DIR", driverCache.Path().c_str(), 1);
        SetCachesFolder(caches.Path().c_str());
        ready = GLESContextInit(2);
        GlesEntryPointTable& table = GlesEntryPoints20();
        // OpenGL ES 2.0 has program binaries only through an extension, so both functions are
        // looked up under their OES names. They are in the table before the cache is initialised
        // below.
        table.getProgramBinary =
            reinterpret_cast<decltype(table.getProgramBinary)>(GetGLProcAddress("glGetProgramBinaryOES"));
        table.programBinary = reinterpret_cast<decltype(table.programBinary)>(GetGLProcAddress("glProgramBinaryOES"));
        CurrentGlesEntryPoints = &table;
        ready = ready && InitShaderBinaryCache();
    }
    TemporaryFolder driverCache;
    TemporaryFolder caches;
    bool ready = false;
};

Context& GetContext()
{
    static Context context;
    return context;
}

GLuint CompileAndLink(const std::string& vertex, const std::string& fragment)
{
    const GLuint vs = GL().glCreateShader(GL_VERTEX_SHADER);
    const GLuint fs = GL().glCreateShader(GL_FRAGMENT_SHADER);
    const GLuint program = GL().glCreateProgram();
    CompileShader(vs, 0, vertex.c_str());
    CompileShader(fs, 1, fragment.c_str());
    GL().glAttachShader(program, vs);
    GL().glAttachShader(program, fs);
    // Attribute locations take effect at the next link, so they are bound before glLinkProgram.
    GL().glBindAttribLocation(program, 0, "_glesVertex");
    GL().glBindAttribLocation(program, 2, "_glesNormal");
    GL().glLinkProgram(program);
    // The shaders are still attached, so this only marks them for deletion. They go with the
    // program, which is all the caller has to delete.
    GL().glDeleteShader(vs);
    GL().glDeleteShader(fs);
    return program;
}

// Linking the program from its binary-cache file.
void BM_ProgramFromBinaryCache(benchmark::State& bench)
{
    if (!GetContext().ready) {
        bench.SkipWithError("no OpenGL ES context with program binaries");
        return;
    }
    const std::string key = ShaderBinaryCacheKey(kVertex, kFragment);
    const GLuint first = CompileAndLink(kVertex, kFragment);
    WriteProgramToBinaryCache(first, key);
    GL().glDeleteProgram(first);
    // Creating the program, binding its attributes and deleting it are timed along with the load.
    for (auto _ : bench) {
        const GLuint program = GL().glCreateProgram();
        GL().glBindAttribLocation(program, 0, "_glesVertex");
        GL().glBindAttribLocation(program, 2, "_glesNormal");
        // A failed link does not leave the round early, so the program is still deleted below.
        if (!LinkProgramFromBinaryCache(program, key))
            bench.SkipWithError("the cached binary did not link");
        GL().glDeleteProgram(program);
    }
}
// A few hundred rounds, as a scene loads its programs.
BENCHMARK(BM_ProgramFromBinaryCache)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The plain baseline: compiling both stages and linking them.
void BM_ProgramCompileAndLink(benchmark::State& bench)
{
    if (!GetContext().ready) {
        bench.SkipWithError("no OpenGL ES context with program binaries");
        return;
    }
    // Never the same texts twice, in any repetition: the driver would find
    // them in its own cache and skip the compile.
    static int round = 0;
    for (auto _ : bench) {
        // The first round puts "// 1" above both sources. The newline ends that GLSL comment;
        // without it the first declaration would be commented out.
        const std::string tag = "// " + std::to_string(++round) + "\n";
        const GLuint program = CompileAndLink(tag + kVertex, tag + kFragment);
        GL().glDeleteProgram(program);
    }
}
BENCHMARK(BM_ProgramCompileAndLink)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
