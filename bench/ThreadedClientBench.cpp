#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"
#include "Runtime/devices/threaded/GfxRenderThread.h"
#include "Runtime/devices/threaded/ThreadedDisplayList.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertySheet.h"
#include "devices/gles/MesaScreen.h"
#include "QuadFrameScene.h"

// The 1,000-mesh frame of the OpenGL ES 3.0 frame benchmark (each mesh its
// own vertex and index buffer and world matrix, one GLSL program, a 64 x 64
// framebuffer on Mesa), drawn through the threaded client, whose worker owns
// the context, beside the same frame on the ES 3.0 device called directly
// (the context lent to the calling thread meanwhile). The client's
// submission is timed alone, and the whole frame until the worker finished
// it on the GPU. Then the client's cost of playing a recorded list of 200
// commands with 10 property patches beside writing the 200 commands anew.

namespace {

constexpr int kMeshes = 1000;
constexpr int kSize = 64;

const std::string kProgram = std::string("!!GLES3") + kQuadProgramES3;

// One device's share of the scene: its program and its 1,000 buffers.
struct Meshes {
    void Create(GfxDevice& device)
    {
        SetUpFlatView(device, kSize);
        for (int i = 0; i < kMeshes; ++i)
            vbos.push_back(CreateQuadVBO(device));
    }
    void Draw(GfxDevice& device, const std::vector<Matrix4x4f>& worlds, ChannelAssigns& assigns)
    {
        for (int i = 0; i < kMeshes; ++i) {
            device.SetWorldMatrix(worlds[i]);
            vbos[i]->DrawVBO(assigns, 0, 6, GfxPrimitiveType::Triangles, 0, 4);
        }
    }
    std::vector<VBO*> vbos;
};

struct Scene {
    Scene()
    {
        SilenceConsole();
        screen.emplace(kSize);
        ready = screen->mesa.started;
        if (!ready)
            return;
        client.reset(static_cast<GfxDeviceClient*>(CreateGfxDeviceClient(11, kClientThreaded, 0, nullptr)));
        ready = client != nullptr;
        if (!ready)
            return;
        SetCurrentGfxDevice(client.get());
        for (int i = 0; i < kMeshes; ++i)
            worlds.push_back(GridWorld(i, 40, 25));
        assigns.Bind(kChannelVertex, 1);
        subProgram = std::make_unique<Tintscript::SubProgram>(CoreString(kProgram.c_str()));
        threaded.Create(*client);
        client->FinishRendering();

        // The direct device shares the context: it takes it while it draws.
        client->AcquireThreadOwnership();
        direct = std::make_unique<GfxDeviceGLES30>();
        directProgram = direct->CreateGpuProgram(CoreString(kProgram.c_str()), directOutput);
        directMeshes.Create(*direct);
        client->ReleaseThreadOwnership();
    }

    void UseProgramOnClient()
    {
        Tintscript::SubProgram* programs[6] = {nullptr, subProgram.get()};
        client->SetShadersMainThread(programs, nullptr);
    }
    void UseProgramOnDirect() { UsePassProgram(*direct, directProgram, directOutput.Params()); }

    std::optional<MesaScreen> screen;
    bool ready = false;
    std::unique_ptr<GfxDeviceClient> client;
    std::unique_ptr<Tintscript::SubProgram> subProgram;
    Meshes threaded;
    std::unique_ptr<GfxDeviceGLES30> direct;
    GpuProgram* directProgram = nullptr;
    CreateGpuProgramOutput directOutput;
    Meshes directMeshes;
    std::vector<Matrix4x4f> worlds;
    ChannelAssigns assigns;
};

Scene& GetScene()
{
    // Left to the process's end: its devices share one context.
    static Scene& scene = *new Scene();
    return scene;
}

void BM_DirectFrame1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    scene.client->AcquireThreadOwnership();
    scene.direct->InvalidateState();
    scene.UseProgramOnDirect();
    for (auto _ : state) {
        scene.directMeshes.Draw(*scene.direct, scene.worlds, scene.assigns);
        GL().glFinish();
    }
    scene.client->ReleaseThreadOwnership();
    // The worker's device no longer knows what GL holds.
    scene.client->InvalidateState();
}
BENCHMARK(BM_DirectFrame1000Meshes)->Unit(benchmark::kMicrosecond);

// The client thread's share of a frame: writing the records.
void BM_ThreadedSubmit1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    GfxDeviceClient& client = *scene.client;
    scene.UseProgramOnClient();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        client.BeginFrame();
        scene.threaded.Draw(client, scene.worlds, scene.assigns);
        client.EndFrame();
        client.PresentFrame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        client.FinishRendering();
    }
}
BENCHMARK(BM_ThreadedSubmit1000Meshes)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The whole frame: written, executed by the worker and finished on the GPU.
void BM_ThreadedFrame1000Meshes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    GfxDeviceClient& client = *scene.client;
    scene.UseProgramOnClient();
    for (auto _ : state) {
        client.BeginFrame();
        scene.threaded.Draw(client, scene.worlds, scene.assigns);
        client.EndFrame();
        client.PresentFrame();
        client.FinishRendering();
    }
}
BENCHMARK(BM_ThreadedFrame1000Meshes)->Unit(benchmark::kMicrosecond);

// ---- Display lists ----

constexpr int kCommands = 200;
constexpr int kPatches = 10;
constexpr int32_t kFirstProperty = 9000;

// A threaded client whose worker executes on the null device.
struct ListScene {
    ListScene()
    {
        SilenceConsole();
        client = std::make_unique<GfxDeviceClient>(true, false, 1u << 22, nullptr);
        auto renderThread = std::make_unique<GfxRenderThread>(4, &client->GetMainStream());
        renderThread->Start(new GfxDeviceNull(GfxRenderer::OpenGLES30), true);
        client->SetRenderThread(std::move(renderThread));
        SetCurrentGfxDevice(client.get());
        for (int i = 0; i < kPatches; ++i)
            Tintscript::GlobalShaderPropertySheet().SetVectorXYZW(kFirstProperty + i, 1.0f, 2.0f, 3.0f, float(i));
        // 190 matrices and 10 colours whose values come from properties.
        DisplayListContext recording;
        recording.stream.Create(CommandStreamMode::GrowableRecording, 0);
        for (int i = 0; i < kCommands; ++i) {
            if (i % (kCommands / kPatches) == 0) {
                recording.stream.WriteValue<uint32_t>(kGfxCmdSetColor);
                const uint32_t offset = recording.stream.GetCurrentSize();
                recording.stream.GetWriteDataPointer(16, 4);
                recording.patches.AddVector(kFirstProperty + i / (kCommands / kPatches), nullptr, offset);
            } else {
                recording.stream.WriteValue<uint32_t>(kGfxCmdSetWorldMatrix);
                Matrix4x4f world;
                world.MakeIdentity();
                std::memcpy(recording.stream.GetWriteDataPointer(64, 4), &world, 64);
            }
        }
        recording.stream.WriteValue<uint32_t>(kGfxCmdEndDisplayList);
        list = new ThreadedDisplayList(recording.stream.GetBuffer(), recording.stream.GetCurrentSize(), recording);
        world.MakeIdentity();
    }

    // The same 200 commands as calls.
    void WriteCommands()
    {
        for (int i = 0; i < kCommands; ++i) {
            if (i % (kCommands / kPatches) == 0) {
                const Vector4f* value =
                    Tintscript::GlobalShaderPropertySheet().GetVector(kFirstProperty + i / (kCommands / kPatches));
                client->SetColor(reinterpret_cast<const float*>(value));
            } else {
                client->SetWorldMatrix(world);
            }
        }
    }

    std::unique_ptr<GfxDeviceClient> client;
    ThreadedDisplayList* list = nullptr;
    Matrix4x4f world;
};

ListScene& GetListScene()
{
    static ListScene& scene = *new ListScene();
    return scene;
}

void BM_WriteCommands200(benchmark::State& state)
{
    ListScene& scene = GetListScene();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 100; ++frame)
            scene.WriteCommands();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / 100.0);
        scene.client->FinishRendering();
    }
}
BENCHMARK(BM_WriteCommands200)->UseManualTime()->Iterations(300);

void BM_PlayDisplayList200(benchmark::State& state)
{
    ListScene& scene = GetListScene();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 100; ++frame)
            scene.list->CallOn(*scene.client);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / 100.0);
        scene.client->FinishRendering();
    }
}
BENCHMARK(BM_PlayDisplayList200)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
