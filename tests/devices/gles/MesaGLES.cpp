/*
 * Gives tests a real OpenGL ES context on Mesa, along with the helpers that need one. The
 * constructor starts the context, loads the entry points of the requested version, makes that
 * table current and then fills the capabilities through it, so later steps depend on earlier ones.
 * The remaining functions link small programs, clean up GL objects by name, rerun a single test in
 * a child process, produce fixed-function keys and draw simple shapes through a device.
 */
#include "devices/gles/MesaGLES.h"

#include "Runtime/devices/GfxDevice.h"

#include <GLES3/gl3.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// POSIX leaves this declaration to the program; RunInChildProcess copies the entries.
extern char** environ;

namespace {

// The pointer type comes from the table entry itself, so a name paired with the wrong entry still
// compiles.
template <typename Function>
void Resolve(Function& entry, const std::string& name)
{
    entry = reinterpret_cast<Function>(GetGLProcAddress(name.c_str()));
}

}  // namespace

MesaGLES::MesaGLES(int majorVersion)
{
    // Has to precede the context, since Mesa reads the variable when it sets up its shader cache.
    // The 1 replaces an inherited value.
    setenv("MESA_SHADER_CACHE_DIR", m_DriverCache.Path().c_str(), 1);
    // A failed start is only recorded, so callers check started before they use GL.
    started = GLESContextInit(majorVersion);
    GlesEntryPointTable& table = majorVersion == 2 ? GlesEntryPoints20() : GlesEntryPoints30();
    LoadCommonGLExtensionEntryPoints(table);
    // Program binaries are core in OpenGL ES 3.0, but in 2.0 they come from an extension whose
    // names end in OES.
    const char* suffix = majorVersion == 2 ? "OES" : "";
    Resolve(table.getProgramBinary, std::string("glGetProgramBinary") + suffix);
    Resolve(table.programBinary, std::string("glProgramBinary") + suffix);
    if (majorVersion == 3) {
        Resolve(table.getActiveUniformBlockiv, "glGetActiveUniformBlockiv");
        Resolve(table.getActiveUniformBlockName, "glGetActiveUniformBlockName");
        Resolve(table.uniformBlockBinding, "glUniformBlockBinding");
        Resolve(table.getActiveUniformsiv, "glGetActiveUniformsiv");
        Resolve(table.bindBufferBase, "glBindBufferBase");
    }
    // The queries below go through GL(), so the table must be current first.
    CurrentGlesEntryPoints = &table;
    // Drops what earlier tests set; fields not assigned below keep their defaults.
    GetGraphicsCaps() = GraphicsCaps();
    GLint value = 0;
    GL().glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
    GetGraphicsCaps().maxVertexAttribs = value;
    GL().glGetIntegerv(GL_MAX_VARYING_VECTORS, &value);
    GetGraphicsCaps().maxVaryingVectors = value;
    GL().glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &value);
    GetGraphicsCaps().maxVertexTextureUnits = value;
    GetGraphicsCaps().builtinsInUniformBlocks = majorVersion == 3;
    GetGraphicsCaps().highPrecisionFragment = majorVersion == 3;
}

void DeleteGLObjectsOfALostContext(bool alsoBuffersAndTextures)
{
    // GL cannot list its objects, so names 1 to 4095 are tried one by one. This relies on the
    // driver handing out small names; an object above the limit would stay.
    constexpr GLuint kNameLimit = 4096;
    // Objects still bound would only be flagged for deletion. Vertex arrays
    // and transform feedback exist from OpenGL ES 3.0 on.
    const bool es3 = GLESContextMajorVersion() >= 3;
    glUseProgram(0);
    if (es3) {
        glBindVertexArray(0);
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    }
    for (GLuint name = 1; name < kNameLimit; ++name) {
        // Programs and shaders share one set of names, so a name is at most one of them. Buffers,
        // textures and the ES 3 objects are numbered separately, and the same number has to be
        // tested for each kind.
        if (glIsProgram(name))
            glDeleteProgram(name);
        else if (glIsShader(name))
            glDeleteShader(name);
        if (!alsoBuffersAndTextures)
            continue;
        if (glIsBuffer(name))
            glDeleteBuffers(1, &name);
        if (glIsTexture(name))
            glDeleteTextures(1, &name);
        if (!es3)
            continue;
        if (glIsVertexArray(name))
            glDeleteVertexArrays(1, &name);
        if (glIsTransformFeedback(name))
            glDeleteTransformFeedbacks(1, &name);
    }
}

// Returns a program that the caller must delete, or 0 after a failed compile or link.
GLuint MesaGLES::Link(const std::string& vertex, const std::string& fragment)
{
    const GLuint vs = GL().glCreateShader(GL_VERTEX_SHADER);
    const GLuint fs = GL().glCreateShader(GL_FRAGMENT_SHADER);
    const GLuint program = GL().glCreateProgram();
    bool ok = CompileShader(vs, 0, vertex.c_str()) && CompileShader(fs, 1, fragment.c_str());
    if (ok) {
        GL().glAttachShader(program, vs);
        GL().glAttachShader(program, fs);
        GL().glLinkProgram(program);
        GLint linked = GL_FALSE;
        GL().glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // The comma expression logs the link errors and then yields false.
        ok = linked == GL_TRUE || (LogGLSLErrors(program, 2, nullptr), false);
    }
    // Attached shaders are only flagged here and go away with the program, so this is right on
    // success and on failure.
    GL().glDeleteShader(vs);
    GL().glDeleteShader(fs);
    if (!ok)
        GL().glDeleteProgram(program);
    return ok ? program : 0;
}

// Runs one test of this same executable in a fresh process with extra environment entries. Returns
// its exit code, or -1 if it could not be started or did not exit normally.
int MesaGLES::RunInChildProcess(const std::string& test, const std::vector<std::string>& environment)
{
    // Disabled tests are allowed, so a test meant only for the child can be kept out of ordinary
    // runs.
    std::vector<std::string> texts = {"/proc/self/exe", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // The given entries come before the inherited ones because getenv takes the first match, which
    // lets them override a variable of the same name.
    std::vector<std::string> entries(environment);
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.push_back(*entry);
    // The pointers lead into the strings of entries, so they are taken only after that vector has
    // stopped growing. The closing null marks the end of the list.
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds 40 keys: 18 for lighting, 9 for stage counts, 4 for fog and 9 for the alpha test. Outside
// the group's own fields a record keeps the base values.
std::vector<FixedFunctionState> FixedFunctionKeyTable()
{
    std::vector<FixedFunctionState> records;
    auto base = [] {
        FixedFunctionState s;
        // Fields not cleared below keep all bits set, so unused light types and combiners read as
        // ones, not as zero.
        std::memset(&s, 255, sizeof(s));
        std::memset(s.texGen, 0, sizeof(s.texGen));
        s.cubeStages = 0;
        s.textureMatrices = 0;
        s.flags = 0;
        s.stageCount = 0;
        s.lightCount = 0;
        s.fogMode = 0;
        s.alphaTest = 0;
        return s;
    };
    for (int lights = 0; lights <= 5; ++lights) {
        for (uint32_t type = 0; type < 3; ++type) {
            FixedFunctionState s = base();
            s.flags = FixedFunctionState::kLighting | (type == 1 ? FixedFunctionState::kAllLightsDirectional : 0) |
                      (lights % 2 ? FixedFunctionState::kSeparateSpecular : 0) |
                      (type == 2 ? FixedFunctionState::kColorMaterialAmbientDiffuse
                                 : FixedFunctionState::kColorMaterialEmission);
            s.lightCount = static_cast<uint8_t>(lights);
            // Four bits per light. Two lights of type 2 turn the low byte from 0xFF into 0x22, and
            // the bits of absent lights stay set.
            for (int i = 0; i < lights; ++i)
                s.lightTypes = (s.lightTypes & ~(15u << (4 * i))) | type << (4 * i);
            records.push_back(s);
        }
    }
    for (int stages = 0; stages <= 8; ++stages) {
        FixedFunctionState s = base();
        s.stageCount = static_cast<uint8_t>(stages);
        s.flags = stages % 2 ? FixedFunctionState::kNoVertexColor | FixedFunctionState::kDrawingPoints : 0;
        for (int i = 0; i < stages; ++i) {
            // Mixing the stage index with the stage count varies the modes between records: three
            // stages get 3, 4 and 5.
            s.texGen[i] = (i + stages) % 6;
            if (i % 3 == 1)
                s.cubeStages |= static_cast<uint8_t>(1 << i);
            // Two bits per stage. Stage 3 is odd and also meets the next condition, so it sets
            // both of its bits, 0xC0.
            if (s.texGen[i] > 0 || i % 2)
                s.textureMatrices |= 1u << (2 * i);
            if (i % 4 == 3)
                s.textureMatrices |= 2u << (2 * i);
            const uint32_t operations[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            // Over all stage counts the sum reaches each of the ten operations; five stages, for
            // example, use 5 to 9.
            const uint32_t operation = operations[(i + stages) % 10];
            s.colorCombiners[i] = 1u | operation << 8 | 1u << 16 | 1u << 24;
            s.alphaCombiners[i] = i % 2 ? s.colorCombiners[i] : (2u | 1u << 8 | 3u << 16 | 2u << 24);
        }
        records.push_back(s);
    }
    for (uint8_t fog = 0; fog <= 3; ++fog) {
        FixedFunctionState s = base();
        s.fogMode = fog;
        records.push_back(s);
    }
    for (uint8_t alpha = 0; alpha <= 8; ++alpha) {
        FixedFunctionState s = base();
        s.alphaTest = alpha;
        records.push_back(s);
    }
    return records;
}

#if defined(ORVANE_TSAN_BUILD)
// Mesa's software rasteriser synchronises its own worker threads inside the
// uninstrumented driver, where the thread sanitizer cannot follow it: races
// reported within the driver are not the engine's.
extern "C" const char* __tsan_default_suppressions()
{
    // The sanitizer's runtime finds this hook by its name, which is why it has C linkage.
    return "race:swrast_dri.so\n";
}
#endif

// With identity matrices, vertex positions are already clip coordinates. Culling is off, so the
// winding of a shape cannot hide it.
void SetClipSpaceTransforms(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    device.SetRasterState(device.CreateRasterState(RasterSetup{kCullOff, 0, 0.0f}));
}

// Sets lighting, material and light before the shape, because the draw uses the state current at
// that moment. These settings remain on the device afterwards.
void DrawLitImmediateShape(GfxDevice& device, int shape, float x, float y, float z, float size)
{
    const float emissive[4] = {0.0f, 0.6f, 0.2f, 1.0f};
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device.SetFFLighting(true, false, 0);
    device.SetAmbient(grey);
    device.SetMaterial(grey, grey, none, emissive, 0.0f);
    GfxVertexLight light;
    light.position = Vector3f(0.0f, 0.0f, 1.0f);
    light.color = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    light.type = kLightTypeDirectional;
    device.SetLight(0, light);
    // Light 0 has just been set, so disabling starts at index 1.
    device.DisableLights(1);
    device.ImmediateShape(shape, x, y, z, size);
}
