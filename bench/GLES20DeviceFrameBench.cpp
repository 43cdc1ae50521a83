#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "Runtime/devices/gles20/GLES2VBO.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"
#include "QuadFrameScene.h"
#include "TemporaryFolder.h"

// On Mesa's OpenGL ES 2.0 context, into a 64 x 64 framebuffer, each frame
// ending in glFinish:
// - one frame of 1,000 meshes, each with its own vertex and index buffer and
//   world matrix, drawn with one GLSL program taking a plain matrix uniform:
//   through the OpenGL ES 2.0 device, and as a raw ES 2.0 loop issuing the
//   same GL calls the device issues for a draw (the matrix upload, the two
//   buffer binds, the attribute pointer and the draw);
// - 1,000 small streaming chunks (24 quads of positions, 1,152 bytes) drawn
//   from client memory, beside the same chunks sent through the buffer rings.

namespace {

constexpr int kMeshes = 1000;
constexpr int kChunks = 1000;
constexpr int kChunkQuads = 24;
constexpr int kSize = 64;

const char* const kProgram =
    "#ifdef VERTEX\nattribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() {\n  gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0);\n}\n#endif\n";

struct Scene {
    Scene()
    {
        setenv("MESA_SHADER_CACHE_DIR", driverCache.Path().c_str(), 1);
        SilenceConsole();
        ready = StartGLESRendering(2);
        if (!ready)
            return;
        InitCapsGLES20Device(GetGraphicsCaps());
        GLuint renderbuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, kSize, kSize);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        device = std::make_unique<GfxDeviceGLES20>();
        SetUpFlatView(*device, kSize);
        program = device->CreateGpuProgram(CoreString((std::string("!!GLES") + kProgram).c_str()), output);
        assigns.Bind(kChannelVertex, 1);
        for (int i = 0; i < kMeshes; ++i) {
            vbos.push_back(CreateQuadVBO(*device));
            worlds.push_back(GridWorld(i, 40, 25));
            rawBuffers.push_back(CreateRawQuadBuffers());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        UseProgramOnDevice();
        glslProgram = static_cast<GlslGpuProgramGLES*>(program)->Program(0);
        mvpLocation = glGetUniformLocation(glslProgram, "glstate_matrix_mvp");
        // The chunks through a stream buffer: the same streaming code with
        // client arrays turned off.
        GetGraphicsCaps().clientArraysForDynamicVertices = false;
        streamed = std::make_unique<DynamicGLES2VBO>(*device);
        GetGraphicsCaps().clientArraysForDynamicVertices = true;
        WarmUp();
    }

    void UseProgramOnDevice() { UsePassProgram(*device, program, output.Params()); }

    void WarmUp();

    TemporaryFolder driverCache;
    bool ready = false;
    GLuint framebuffer = 0;
    std::unique_ptr<GfxDeviceGLES20> device;
    std::unique_ptr<DynamicGLES2VBO> streamed;
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    ChannelAssigns assigns;
    std::vector<VBO*> vbos;
    std::vector<Matrix4x4f> worlds;
    std::vector<RawQuadBuffers> rawBuffers;
    GLuint glslProgram = 0;
    GLint mvpLocation = -1;
};

void DeviceFrame(Scene& scene);
void RawFrame(Scene& scene);
void ChunkFrame(Scene& scene, DynamicVBO& chunks);

void Scene::WarmUp()
{
    for (int frame = 0; frame < 20; ++frame)
        DeviceFrame(*this);
    glUseProgram(glslProgram);
    glEnableVertexAttribArray(0);
    for (int frame = 0; frame < 20; ++frame)
        RawFrame(*this);
    device->InvalidateState();
    UseProgramOnDevice();
    for (int frame = 0; frame < 5; ++frame) {
        DeviceFrame(*this);
        ChunkFrame(*this, device->GetDynamicVBO());
        ChunkFrame(*this, *streamed);
    }
}

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void DeviceFrame(Scene& scene)
{
    GfxDeviceGLES20& device = *scene.device;
    for (int i = 0; i < kMeshes; ++i) {
        device.SetWorldMatrix(scene.worlds[i]);
        scene.vbos[i]->DrawVBO(scene.assigns, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
    }
    GL().glFinish();
}

void RawFrame(Scene& scene)
{
    const Matrix4x4f& projection = scene.device->GetProjectionMatrix();
    const Matrix4x4f& view = scene.device->GetViewMatrix();
    for (int i = 0; i < kMeshes; ++i) {
        Matrix4x4f worldView;
        Matrix4x4f mvp;
        MultiplyMatrices4x4(view, scene.worlds[i], worldView);
        MultiplyMatrices4x4(projection, worldView, mvp);
        glUniformMatrix4fv(scene.mvpLocation, 1, GL_FALSE, mvp.GetPtr());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.rawBuffers[i].indices);
        glBindBuffer(GL_ARRAY_BUFFER, scene.rawBuffers[i].vertices);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
}

// kChunks chunks of kChunkQuads quads each, written and drawn one by one.
void ChunkFrame(Scene& scene, DynamicVBO& chunks)
{
    for (int i = 0; i < kChunks; ++i) {
        void* vertices = nullptr;
        if (!chunks.GetChunk(ChannelBit(kChannelVertex), kChunkQuads * 4, 0, kDrawQuads, &vertices, nullptr))
            continue;
        float* out = static_cast<float*>(vertices);
        const float x = -0.95f + 1.9f * static_cast<float>(i % 40) / 40.0f;
        for (int quad = 0; quad < kChunkQuads; ++quad)
            for (int corner = 0; corner < 12; ++corner)
                *out++ = kQuad[corner] + (corner % 3 == 0 ? x : 0.0f);
        chunks.ReleaseChunk(kChunkQuads * 4, 0);
        chunks.DrawChunk(scene.assigns);
    }
    GL().glFinish();
}

void BM_GLES20DeviceFrame1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    for (auto _ : state)
        DeviceFrame(scene);
}
BENCHMARK(BM_GLES20DeviceFrame1000Meshes)->Unit(benchmark::kMicrosecond);

void BM_GLES20RawFrame1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    glUseProgram(scene.glslProgram);
    glEnableVertexAttribArray(0);
    for (auto _ : state)
        RawFrame(scene);
    // The device's caches no longer describe GL.
    scene.device->InvalidateState();
    scene.UseProgramOnDevice();
}
BENCHMARK(BM_GLES20RawFrame1000Meshes)->Unit(benchmark::kMicrosecond);

void BM_SmallChunksClientMemory(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    for (auto _ : state)
        ChunkFrame(scene, scene.device->GetDynamicVBO());
}
BENCHMARK(BM_SmallChunksClientMemory)->Unit(benchmark::kMicrosecond);

void BM_SmallChunksStreamBuffer(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    for (auto _ : state)
        ChunkFrame(scene, *scene.streamed);
}
BENCHMARK(BM_SmallChunksStreamBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
