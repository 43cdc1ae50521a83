// A warm draw on the Metal device over the recording stand-in: the vertex
// descriptor of the buffer's layout and MetalPrepareDraw with pipeline,
// depth-stencil and vertex-descriptor caches filled, beside three std::map
// lookups of the same three keys. The draw row also reports the heap
// allocations and the stand-in objects made per draw after the first frame
// ("allocations per draw", "objects per draw") and fails when there is any
// (malloc calls on a fresh thread, where every operator new reaches malloc).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <thread>

#include "Platform/Metal/MetalPlatform.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"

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

// Registered first: the CSV report takes its counter columns from the first run.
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
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Draw());
    state.counters["allocations per draw"] = static_cast<double>(mallocs) / kCountedDraws;
    state.counters["objects per draw"] = static_cast<double>(objects) / kCountedDraws;
    if (mallocs != 0 || objects != 0)
        state.SkipWithError("a warm draw allocated or made a stand-in object");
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

}  // namespace

BENCHMARK_MAIN();
