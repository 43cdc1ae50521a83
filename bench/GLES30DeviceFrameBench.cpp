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
    for (int i = 0; i < kFrameMeshes; ++i) {
        scene.SendMeshMVP(i);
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

const bool kRowsRegistered =
    RegisterMeshFrameRows("BM_DeviceFrame1000Meshes", "BM_RawFrame1000Meshes", GetScene, kNoContext, RawFrame);

}  // namespace

BENCHMARK_MAIN();
