/*
 * Times SpriteRenderer::RenderMultiple over 1,000 batch elements against a hand-written loop that
 * does the bare vertex and index work, so the gap between the two is what the renderer's own path
 * adds. Both draw their input from one Scene, a function-local static built on the first call and
 * kept until the process ends. Its constructor starts the runtime and sets the null device before
 * it makes the sprite and its renderers. Each benchmark fetches the scene ahead of its timed loop,
 * so the building is not timed and either can run alone.
 */
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "core/objects/ObjectTestSupport.h"

// Drawing a run of 1,000 sprite renderers (one quad each: 4 vertices, 6
// indices) as dynamic batches on the null device, beside a plain loop that
// transforms and copies the same vertices (position, colour, uv) and rebases
// the same indices into one buffer.

namespace {

constexpr int kSprites = 1000;

int SilentConsole(int, const char*, va_list) { return 0; }

struct Scene {
    GfxDeviceNull device{GfxRenderer::None};
    Sprite* sprite = nullptr;
    std::vector<SpriteRenderer::BatchElement> elements;

    Scene()
    {
        SetMainThreadID();
        StartObjectRuntime();
        SetConsoleLogHook(&SilentConsole);
        SetCurrentGfxDevice(&device);
        sprite = static_cast<Sprite*>(
            Object::CreateByClassID(ClassIDs::Sprite, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.vertices.resize(4);
        rd.vertices[1].pos = Vector3f(1, 0, 0);
        rd.vertices[2].pos = Vector3f(0, 1, 0);
        rd.vertices[3].pos = Vector3f(1, 1, 0);
        // Two triangles, 0-1-2 and 2-1-3, share the edge from (1, 0) to (0, 1) and cover the unit
        // square.
        rd.indices = {0, 1, 2, 2, 1, 3};
        elements.resize(kSprites);
        for (int i = 0; i < kSprites; ++i) {
            auto* renderer = static_cast<SpriteRenderer*>(Object::CreateByClassID(
                ClassIDs::SpriteRenderer, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
            renderer->SetSprite(sprite->GetInstanceID());
            elements[i].renderer = renderer;
            elements[i].worldMatrix.MakeIdentity();
            // Row 0, column 3 is the x translation: sprite i covers x from i to i + 1.
            elements[i].worldMatrix.Get(0, 3) = static_cast<float>(i);
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_SpriteRenderMultiple1000(benchmark::State& state)
{
    Scene& scene = TheScene();
    const ChannelAssigns channels;
    for (auto _ : state) {
        SpriteRenderer::RenderMultiple(scene.elements.data(), kSprites, channels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}
BENCHMARK(BM_SpriteRenderMultiple1000);

// The same vertices transformed into 24-byte records and the same indices
// rebased, into buffers of one batch's size, flushed every 2,048 indices.
void BM_BaselineTransformCopy1000Sprites(benchmark::State& state)
{
    Scene& scene = TheScene();
    const SpriteRenderData& rd = scene.sprite->GetRenderData();
    struct OutVertex {
        Vector3f pos;
        uint32_t color;
        float uv[2];
    };
    // 2,048 indices hold 341 whole quads (2,046 indices) with 1,364 vertices; the last 4 are
    // spare.
    std::vector<OutVertex> vertices(4 * 341 + 4);
    std::vector<uint16_t> indices(2048);
    const uint32_t color = ColorRGBA32(255, 255, 255, 255).rgba;
    for (auto _ : state) {
        size_t v = 0;
        size_t n = 0;
        for (const SpriteRenderer::BatchElement& element : scene.elements) {
            // Room is tested before a quad is written, so no quad is split. The 342nd sprite finds
            // 2,046 + 6 > 2,048 and restarts both counts, as does the 683rd: batches of 341, 341
            // and 318.
            if (n + rd.indices.size() > indices.size()) {
                benchmark::DoNotOptimize(vertices.data());
                v = 0;
                n = 0;
            }
            // Indices come before vertices because v must still be the number of this quad's first
            // vertex. For the second sprite v is 4, giving 4, 5, 6, 6, 5, 7.
            for (uint16_t index : rd.indices)
                indices[n++] = static_cast<uint16_t>(index + v);
            for (const SpriteVertex& source : rd.vertices) {
                OutVertex& out = vertices[v++];
                out.pos = element.worldMatrix.MultiplyPoint3(source.pos);
                out.color = color;
                out.uv[0] = source.uv[0];
                out.uv[1] = source.uv[1];
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}
BENCHMARK(BM_BaselineTransformCopy1000Sprites);

}  // namespace

BENCHMARK_MAIN();
