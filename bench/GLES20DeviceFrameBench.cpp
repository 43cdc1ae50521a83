#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles20/GLES2VBO.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"
#include "MeshFrameScene.h"
#include "TemporaryFolder.h"

// On Mesa's OpenGL ES 2.0 context, into a 64 x 64 framebuffer, each frame
// ending in glFinish:
// - the frame of MeshFrameScene.h through the OpenGL ES 2.0 device, and as a
//   raw ES 2.0 loop issuing the same GL calls the device issues for a draw
//   (the matrix upload, the two buffer binds, the attribute pointer and the
//   draw);
// - 1,000 small streaming chunks (24 quads of positions, 1,152 bytes) drawn
//   from client memory, beside the same chunks sent through the buffer rings.

namespace {

constexpr int kChunks = 1000;
constexpr int kChunkQuads = 24;
constexpr const char* kNoContext = "no OpenGL ES 2.0 context";

const char* const kProgram =
    "#ifdef VERTEX\nattribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() {\n  gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0);\n}\n#endif\n";

void RawFrame(const MeshFrameScene& scene)
{
    for (int i = 0; i < kFrameMeshes; ++i) {
        scene.SendMeshMVP(i);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.rawBuffers[i].indices);
        glBindBuffer(GL_ARRAY_BUFFER, scene.rawBuffers[i].vertices);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
}

// kChunks chunks of kChunkQuads quads each, written and drawn one by one.
void ChunkFrame(const ChannelAssigns& assigns, DynamicVBO& chunks)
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
        chunks.DrawChunk(assigns);
    }
    GL().glFinish();
}

struct Scene {
    Scene()
    {
        setenv("MESA_SHADER_CACHE_DIR", driverCache.Path().c_str(), 1);
        SilenceConsole();
        if (!GLESContextInit(2))
            return;
        InitCapsGLES20Device(GetGraphicsCaps());
        GLuint renderbuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, kFrameSize, kFrameSize);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        auto device = std::make_unique<GfxDeviceGLES20>();
        GfxDeviceGLES20& madeDevice = *device;
        frame.Build(std::move(device), std::string("!!GLES") + kProgram);
        // The chunks through a stream buffer: the same streaming code with
        // client arrays turned off.
        GetGraphicsCaps().clientArraysForDynamicVertices = false;
        streamed = std::make_unique<DynamicGLES2VBO>(madeDevice);
        GetGraphicsCaps().clientArraysForDynamicVertices = true;
        frame.WarmUp(RawFrame);
        for (int i = 0; i < 5; ++i) {
            ChunkFrame(frame.assigns, frame.device->GetDynamicVBO());
            ChunkFrame(frame.assigns, *streamed);
        }
        ready = true;
    }

    TemporaryFolder driverCache;
    GLuint framebuffer = 0;
    MeshFrameScene frame;
    std::unique_ptr<DynamicGLES2VBO> streamed;
    bool ready = false;
};

// The scene, null without a context.
Scene* GetScene()
{
    static Scene scene;
    return scene.ready ? &scene : nullptr;
}

MeshFrameScene* GetFrame()
{
    Scene* scene = GetScene();
    return scene != nullptr ? &scene->frame : nullptr;
}

const bool kRowsRegistered = RegisterMeshFrameRows("BM_GLES20DeviceFrame1000Meshes", "BM_GLES20RawFrame1000Meshes",
                                                   GetFrame, kNoContext, RawFrame);

// The chunk rows: through the device's streaming buffer (client memory), or
// the stream buffer beside it.
void RunChunkFrames(benchmark::State& state, bool throughDevice)
{
    Scene* scene = GetScene();
    if (scene == nullptr) {
        state.SkipWithError(kNoContext);
        return;
    }
    DynamicVBO& chunks = throughDevice ? scene->frame.device->GetDynamicVBO() : *scene->streamed;
    for (auto _ : state)
        ChunkFrame(scene->frame.assigns, chunks);
}

void BM_SmallChunksClientMemory(benchmark::State& state)
{
    RunChunkFrames(state, true);
}
BENCHMARK(BM_SmallChunksClientMemory)->Unit(benchmark::kMicrosecond);

void BM_SmallChunksStreamBuffer(benchmark::State& state)
{
    RunChunkFrames(state, false);
}
BENCHMARK(BM_SmallChunksStreamBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
