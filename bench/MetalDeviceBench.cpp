// A warm draw on the Metal device over the recording stand-in: the vertex
// descriptor of the buffer's layout and MetalPrepareDraw with pipeline,
// depth-stencil and vertex-descriptor caches filled, beside three std::map
// lookups of the same three keys. The draw and commit rows count the heap
// allocations and the stand-in objects made by warm draws (malloc calls on a
// fresh thread, where every operator new reaches malloc) and fail, naming
// both counts, when there is any. They carry no counters of their own: every
// row of the program reports the same columns, as the CSV report requires.
// The per-draw commit row (a new world matrix, then BeforeDrawCall: the
// built-in matrices written into the ring block, the block bound and carried
// forward) runs a pass whose vertex program takes 10 vectors and 2 built-in
// matrices, beside a loop packing the same constant bytes; the fixed-function row builds the record of the current state and
// finds its programs, beside a std::map<uint64_t, ...> hit among as many
// entries.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <memory>
#include <thread>

#include "Platform/Metal/MetalPlatform.h"
#include "Runtime/core/math/MatrixKernels.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/gles/FixedFunctionState.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"

#include "MallocCounter.h"

namespace {

const char* const kVertexSource =
    "metal_vs\nstruct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";
const char* const kFragmentSource = "metal_fs\nfragment xlatMtlShaderOutput xlatMtlMain () {}\n";

// A device with one target pair, both programs and the states of a frame.
struct DrawScene {
    DrawScene()
    {
        InstallMetalStandIn(std::make_shared<mtl::Device>());
        SetMainDisplayCommandQueue(SelectedMetalDevice()->newCommandQueue());
        device.reset(CreateMetalGfxDevice());
        SetCurrentGfxDevice(device.get());
        color = device->CreateRenderColorSurface(CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
        depth = device->CreateRenderDepthSurface(CreateTextureID(), 64, 64, 1, 2, 2, 0);
        RenderSurfaceHandle colors[1] = {color};
        device->SetRenderTargets(1, colors, depth, 0, 0);
        CreateGpuProgramOutput out;
        programs[1] = device->CreateGpuProgram(CoreString(kVertexSource), out);
        programs[2] = device->CreateGpuProgram(CoreString(kFragmentSource), out);
        const GpuProgramParameters* params[6] = {};
        const uint8_t* buffers[6] = {};
        device->SetShadersThreadable(nullptr, programs, params, buffers);
        device->SetBlendState(device->CreateBlendState(BlendSetup()), 0.0f);
        device->SetDepthState(device->CreateDepthState(DepthSetup()));
        device->SetStencilState(device->CreateStencilState(StencilSetup()), 0);
        device->SetRasterState(device->CreateRasterState(RasterSetup()));
        channels.Bind(0, 1);
        channels.Bind(3, 5);
        layout[0] = 0u | 0u << 8 | 0u << 16 | 3u << 24;   // position: stream 0, offset 0, float, 3
        layout[3] = 0u | 12u << 8 | 0u << 16 | 2u << 24;  // uv0: offset 12, float, 2
        Draw();
    }
    ~DrawScene()
    {
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
        delete programs[1];
        delete programs[2];
        SetCurrentGfxDevice(nullptr);
        device.reset();
        InstallMetalStandIn(nullptr);
    }
    bool Draw()
    {
        const MetalVertexDescriptorEntry* entry = device->MetalGetVertexDescriptor(channels, layout, kStrides);
        return device->MetalPrepareDraw(entry, channels);
    }

    static constexpr uint32_t kStrides = 20;
    std::unique_ptr<GfxDeviceMetal> device;
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    GpuProgram* programs[6] = {};
    ChannelAssigns channels;
    uint32_t layout[6] = {};
};

// Fails the row when the counted warm draws allocated or made stand-in objects.
void FailIfDrawsAllocated(benchmark::State& state, uint64_t mallocs, uint64_t objects, int draws)
{
    if (mallocs == 0 && objects == 0)
        return;
    const std::string message = std::to_string(draws) + " warm draws made " + std::to_string(mallocs) +
                                " heap allocations and " + std::to_string(objects) + " stand-in objects";
    state.SkipWithError(message.c_str());
}

void BM_MetalPrepareDrawWarm(benchmark::State& state)
{
    DrawScene scene;
    constexpr int kCountedDraws = 64;
    uint64_t mallocs = 0, objects = 0;
    std::thread counter([&] {
        const uint64_t before = t_MallocCalls, made = mtl::ObjectsCreated();
        for (int i = 0; i < kCountedDraws; ++i)
            scene.Draw();
        mallocs = t_MallocCalls - before;
        objects = mtl::ObjectsCreated() - made;
    });
    counter.join();
    FailIfDrawsAllocated(state, mallocs, objects, kCountedDraws);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Draw());
}
BENCHMARK(BM_MetalPrepareDrawWarm);

// The plain baseline: three std::map lookups of the same three keys.
void BM_ThreeStdMapLookups(benchmark::State& state)
{
    MetalPipelineKey pipeline;
    MetalDepthStencilKey depthStencil;
    MetalVertexLayoutKey layout;
    std::memset(&pipeline, 0, sizeof pipeline);
    std::memset(&depthStencil, 0, sizeof depthStencil);
    std::memset(&layout, 0, sizeof layout);
    pipeline.sampleCount = 1;
    layout.strides = DrawScene::kStrides;
    std::map<MetalPipelineKey, int, MetalRawLess<MetalPipelineKey>> pipelines{{pipeline, 1}};
    std::map<MetalDepthStencilKey, int, MetalRawLess<MetalDepthStencilKey>> depthStencils{{depthStencil, 2}};
    std::map<MetalVertexLayoutKey, int, MetalRawLess<MetalVertexLayoutKey>> layouts{{layout, 3}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(pipelines.find(pipeline));
        benchmark::DoNotOptimize(depthStencils.find(depthStencil));
        benchmark::DoNotOptimize(layouts.find(layout));
    }
}
BENCHMARK(BM_ThreeStdMapLookups);

// A pass whose vertex program reads 10 vectors and the MVP and world
// matrices from its constant buffer; a frame every kDrawsPerFrame draws, the
// GPU one frame behind.
struct CommitScene : DrawScene {
    static constexpr int kVectors = 10;
    static constexpr int kDrawsPerFrame = 1000;

    CommitScene()
    {
        const int cb = params.AddConstantBuffer("Globals", 16 * kVectors + 128);
        params.AddMatrixParam("glstate_matrix_mvp", 0, 0, 4, 4, cb, nullptr);
        params.AddMatrixParam("_Object2World", 64, 0, 4, 4, cb, nullptr);
        for (int v = 0; v < kVectors; ++v)
            params.AddVectorParam(names[v].c_str(), 128 + 16 * v, 0, 4, cb, nullptr);
        params.MakeReady();
        values.assign(static_cast<size_t>(params.GetValuesSize()), 0);
        for (size_t i = 0; i < values.size() / 4; ++i)
            reinterpret_cast<float*>(values.data())[i] = float(i);
        Matrix4x4f view, projection;
        view.MakeTranslation(Vector3f(0, 0, -10));
        projection.MakeFrustum(-1, 1, 1, -1, 1, 100);
        device->SetViewMatrix(view);
        device->SetProjectionMatrix(projection);
        world.MakeTranslation(Vector3f(1, 2, 3));
        StartPass();
        // Every ring buffer made once.
        for (int i = 0; i < 6 * kDrawsPerFrame; ++i)
            Commit();
    }
    void StartPass()
    {
        const GpuProgramParameters* layouts[6] = {nullptr, &params};
        const uint8_t* buffers[6] = {nullptr, values.data()};
        device->SetShadersThreadable(&channels, programs, layouts, buffers);
    }
    bool Commit()
    {
        if (++draws == kDrawsPerFrame) {
            draws = 0;
            MetalFrameCompleted(frame);
            device->MetalDeviceFrameStart(++frame);
            // The stand-in records every call; a frame's record is dropped.
            GetMetalRenderContext().encoder->ForgetCalls();
            StartPass();
        }
        device->SetWorldMatrix(world);
        device->BeforeDrawCall(false);
        return true;
    }

    std::string names[kVectors] = {"_V0", "_V1", "_V2", "_V3", "_V4", "_V5", "_V6", "_V7", "_V8", "_V9"};
    GpuProgramParameters params;
    std::vector<uint8_t> values;
    Matrix4x4f world;
    int draws = 0;
    int frame = 0;
};

void BM_MetalPerDrawCommit(benchmark::State& state)
{
    CommitScene scene;
    constexpr int kCountedDraws = 9 * CommitScene::kDrawsPerFrame;
    uint64_t mallocs = 0, objects = 0;
    std::thread counter([&] {
        const uint64_t before = t_MallocCalls, made = mtl::ObjectsCreated();
        for (int i = 0; i < kCountedDraws; ++i)
            scene.Commit();
        mallocs = t_MallocCalls - before;
        objects = mtl::ObjectsCreated() - made;
    });
    counter.join();
    FailIfDrawsAllocated(state, mallocs, objects, kCountedDraws);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Commit());
}
BENCHMARK(BM_MetalPerDrawCommit);

// The plain baseline: the same 288 constant bytes (the MVP product, the
// world matrix, 10 vectors) packed into a buffer, moving on by the block.
void BM_PackSameConstantBytes(benchmark::State& state)
{
    Matrix4x4f viewProjection, world, mvp;
    viewProjection.MakeTranslation(Vector3f(0, 0, -10));
    world.MakeTranslation(Vector3f(1, 2, 3));
    float vectors[4 * CommitScene::kVectors];
    for (int i = 0; i < 4 * CommitScene::kVectors; ++i)
        vectors[i] = float(i);
    std::vector<uint8_t> buffer(0x80000);
    size_t offset = 0;
    for (auto _ : state) {
        uint8_t* block = buffer.data() + offset;
        MultiplyMatrices4x4(viewProjection, world, mvp);
        std::memcpy(block, mvp.GetPtr(), 64);
        std::memcpy(block + 64, world.GetPtr(), 64);
        std::memcpy(block + 128, vectors, sizeof vectors);
        benchmark::DoNotOptimize(block);
        offset = offset + 320 + 320 > buffer.size() ? 0 : offset + 320;
    }
}
BENCHMARK(BM_PackSameConstantBytes);

// Fixed-function states that differ in light count and fog, all cached.
constexpr int kFixedFunctionStates = 32;

void BM_MetalFixedFunctionKeyAndCacheHit(benchmark::State& state)
{
    DrawScene scene;
    GfxDeviceMetal& device = *scene.device;
    GpuProgram* none[6] = {};
    const GpuProgramParameters* params[6] = {};
    const uint8_t* buffers[6] = {};
    device.SetShadersThreadable(nullptr, none, params, buffers);
    GfxVertexLight light;
    light.type = kLightTypeDirectional;
    for (int i = 0; i < 8; ++i)
        device.SetLight(i, light);
    device.SetFFLighting(true, false, 0);
    GfxFogParams fog;
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    FixedFunctionState key;
    for (int i = 0; i < kFixedFunctionStates; ++i) {
        device.DisableLights(i % 8);
        fog.mode = i / 8;
        device.EnableFog(fog);
        device.BuildMetalFixedFunctionState(scene.channels, key);
        FindMetalFixedFunctionPrograms(key, vertex, fragment);
    }
    for (auto _ : state) {
        device.BuildMetalFixedFunctionState(scene.channels, key);
        FindMetalFixedFunctionPrograms(key, vertex, fragment);
        benchmark::DoNotOptimize(vertex);
        benchmark::DoNotOptimize(fragment);
    }
}
BENCHMARK(BM_MetalFixedFunctionKeyAndCacheHit);

void BM_StdMapUint64HitAmongAsMany(benchmark::State& state)
{
    std::map<uint64_t, const void*> map;
    for (int i = 0; i < kFixedFunctionStates; ++i)
        map.emplace(uint64_t(i) * 0x9E3779B97F4A7C15ull, &map);
    const uint64_t key = uint64_t(kFixedFunctionStates - 1) * 0x9E3779B97F4A7C15ull;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(key));
}
BENCHMARK(BM_StdMapUint64HitAmongAsMany);

}  // namespace

BENCHMARK_MAIN();
