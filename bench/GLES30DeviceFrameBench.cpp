#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>

#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "devices/gles/MesaScreen.h"
#include "MeshFrameScene.h"

// The frame of MeshFrameScene.h on Mesa's OpenGL ES 3.0 context: through the
// OpenGL ES 3.0 device, and as a raw ES 3.0 loop issuing the same GL calls
// the device issues for a draw (the matrix upload, the buffer binds with the
// vertex buffers' unbinding, the attribute pointer and the draw).

namespace {

constexpr const char* kNoContext = "no OpenGL ES 3.0 context";

void RawFrame(const MeshFrameScene& scene)
{
    const Matrix4x4f& projection = scene.device->GetProjectionMatrix();
    const Matrix4x4f& view = scene.device->GetViewMatrix();
    for (int i = 0; i < kFrameMeshes; ++i) {
        const Matrix4x4f mvp = MeshFrameScene::MeshMVP(projection, view, scene.worlds[i]);
        glUniformMatrix4fv(scene.mvpLocation, 1, GL_FALSE, mvp.GetPtr());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, scene.rawBuffers[i].vertices);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.rawBuffers[i].indices);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glFinish();
}

struct Scene {
    Scene()
    {
        SilenceConsole();
        screen.emplace(kFrameSize);
        if (!screen->mesa.started)
            return;
        frame.Build(std::make_unique<GfxDeviceGLES30>(), std::string("!!GLES3") + kQuadProgramES3);
        frame.WarmUp(RawFrame);
        ready = true;
    }

    std::optional<MesaScreen> screen;
    MeshFrameScene frame;
    bool ready = false;
};

// The scene, null without a context.
MeshFrameScene* GetScene()
{
    static Scene scene;
    return scene.ready ? &scene.frame : nullptr;
}

void BM_DeviceFrame1000Meshes(benchmark::State& state)
{
    RunDeviceFrames(state, GetScene(), kNoContext);
}
BENCHMARK(BM_DeviceFrame1000Meshes)->Unit(benchmark::kMicrosecond);

void BM_RawFrame1000Meshes(benchmark::State& state)
{
    RunRawFrames(state, GetScene(), kNoContext, RawFrame);
}
BENCHMARK(BM_RawFrame1000Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
