#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "devices/gles/MesaScreen.h"
#include "QuadFrameScene.h"

// One frame of 300 small meshes (a quad each, with its own vertex and index
// buffer and world matrix) into a 64 x 64 framebuffer on Mesa through the
// OpenGL ES 3.0 device, ending in glFinish: transformed on the CPU into one
// dynamic batch and drawn once, beside 300 separate DrawVBO calls.

namespace {

constexpr int kMeshes = 300;
constexpr int kSize = 64;

struct Scene {
    Scene()
    {
        SilenceConsole();
        screen.emplace(kSize, MesaScreen::kColorOnly);
        ready = screen->mesa.started;
        if (!ready)
            return;
        device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(device.get());
        SetUpFlatView(*device, kSize);
        program = device->CreateGpuProgram(CoreString((std::string("!!GLES3") + kQuadProgramES3).c_str()), output);
        UsePassProgram(*device, program, output.Params());
        assigns.Bind(kChannelVertex, 1);
        data = QuadVertexData();
        for (int i = 0; i < kMeshes; ++i) {
            vbos.push_back(CreateQuadVBO(*device));
            worlds.push_back(GridWorld(i, 20, 15));
        }
    }

    std::optional<MesaScreen> screen;
    bool ready = false;
    std::unique_ptr<GfxDeviceGLES30> device;
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    ChannelAssigns assigns;
    VertexBufferData data;
    std::vector<VBO*> vbos;
    std::vector<Matrix4x4f> worlds;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BatchedFrame(Scene& scene)
{
    GfxDeviceGLES30& device = *scene.device;
    device.BeginDynamicBatching(scene.assigns, ChannelBit(kChannelVertex), 4 * kMeshes, 6 * kMeshes,
                                GfxPrimitiveType::Triangles);
    const IndexBufferData indices{kQuadIndices, 6};
    for (int i = 0; i < kMeshes; ++i)
        device.DynamicBatchMesh(scene.worlds[i], scene.data, 0, 4, indices, 0, 6);
    device.EndDynamicBatching(TransformType(0));
    GL().glFinish();
}

void SeparateFrame(Scene& scene)
{
    GfxDeviceGLES30& device = *scene.device;
    for (int i = 0; i < kMeshes; ++i) {
        device.SetWorldMatrix(scene.worlds[i]);
        scene.vbos[i]->DrawVBO(scene.assigns, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
    }
    GL().glFinish();
}

template <void (*Frame)(Scene&)>
void RunFrames(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    // A few frames first, so that neither path pays for the driver's first
    // draws of this state.
    for (int frame = 0; frame < 10; ++frame)
        Frame(scene);
    for (auto _ : state) {
        Frame(scene);
        scene.device->EndFrame();
    }
}

void BM_DynamicBatch300Meshes(benchmark::State& state)
{
    RunFrames<&BatchedFrame>(state);
}
BENCHMARK(BM_DynamicBatch300Meshes)->Unit(benchmark::kMicrosecond);

void BM_SeparateDraws300Meshes(benchmark::State& state)
{
    RunFrames<&SeparateFrame>(state);
}
BENCHMARK(BM_SeparateDraws300Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
