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

// One frame of 300 small meshes (a quad each, with its own vertex and index
// buffer and world matrix) into a 64 x 64 framebuffer on Mesa through the
// OpenGL ES 3.0 device, ending in glFinish: transformed on the CPU into one
// dynamic batch and drawn once, beside 300 separate DrawVBO calls.

namespace {

constexpr int kMeshes = 300;
constexpr int kSize = 64;

const char* const kProgram =
    "#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nout lowp vec4 color;\nvoid main() {\n  color = vec4(1.0, 0.5, 0.0, 1.0);\n}\n#endif\n";

const float kQuad[12] = {-0.02f, -0.02f, 0, 0.02f, -0.02f, 0, 0.02f, 0.02f, 0, -0.02f, 0.02f, 0};
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

int ConsoleSilencer(int, const char*, va_list)
{
    return 0;
}

struct Scene {
    Scene()
    {
        SetConsoleLogHook(&ConsoleSilencer);
        screen.emplace(kSize, MesaScreen::kColorOnly);
        ready = screen->mesa.started;
        if (!ready)
            return;
        device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(device.get());
        device->SetViewport(0, 0, kSize, kSize);
        program = device->CreateGpuProgram(CoreString((std::string("!!GLES3") + kProgram).c_str()), output);
        Matrix4x4f identity;
        identity.MakeIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetRasterState(device->CreateRasterState(RasterSetup{kCullOff, 0, 0.0f}));
        device->SetDepthState(device->CreateDepthState(DepthSetup{0, kFuncDisabled}));
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* params[6] = {nullptr, &output.Params()};
        const uint8_t* values[6] = {};
        device->SetShadersThreadable(nullptr, programs, params, values);
        assigns.Bind(kChannelVertex, 1);
        data.channels[kChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.streams[0].channelMask = ChannelBit(kChannelVertex);
        data.streams[0].stride = 12;
        data.data = reinterpret_cast<const uint8_t*>(kQuad);
        data.vertexCount = 4;
        data.dataSize = sizeof(kQuad);
        for (int i = 0; i < kMeshes; ++i) {
            VBO* vbo = device->CreateVBO();
            vbo->UpdateVertexData(data);
            vbo->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
            vbos.push_back(vbo);
            Matrix4x4f world;
            world.MakeIdentity();
            world.Get(0, 3) = -0.95f + 1.9f * static_cast<float>(i % 20) / 20.0f;
            world.Get(1, 3) = -0.95f + 1.9f * static_cast<float>(i / 20) / 15.0f;
            worlds.push_back(world);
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
