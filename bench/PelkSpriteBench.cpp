// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include "MallocCounter.h"
#include "PelkGeometryLists.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "UIToolkit/PelkTestSprite.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The geometry fill of a 416 x 656 sprite sliced with an 8-unit border on
// each side and a repeated centre of 25 x 40 = 1,000 tiles of 16 x 16 (the
// corners and edges one quad each: 1,008 quads), beside a plain loop that
// appends the same 1,008 quads to lists of the same kind. After the first
// fill the lists have their working size: counter "mallocs/fill" must be 0.

namespace {

namespace OE = OrvaneEngine;

constexpr int kColumns = 25;
constexpr int kRows = 40;
// A 32 x 32 texture: 8-texel borders round a 16 x 16 centre (exact in
// texture coordinates, so the tiles come out whole).
constexpr int kTexture = 32;
constexpr float kTile = 16.0f;
constexpr float kBorder = 8.0f;
constexpr float kWidth = kColumns * kTile + 2 * kBorder;
constexpr float kHeight = kRows * kTile + 2 * kBorder;

using Lists = PelkGeometryLists;

PelkTests::PelkTestSprite* SpriteOnce()
{
    static PelkTests::PelkTestSprite* sprite = nullptr;
    if (sprite != nullptr)
        return sprite;
    GetGraphicsCaps() = GraphicsCaps();
    StartScriptBindings(true, true);
    CreateScreenManager();
    static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)).ResetTime();
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Sliced"));
    sprite = static_cast<PelkTests::PelkTestSprite*>(go->AddComponent(TypeOf<PelkTests::PelkTestSprite>()));
    sprite->spriteTexture = OE::Texture2D::New(kTexture, kTexture);
    sprite->spriteBorder = OE::Vector4(kBorder, kBorder, kBorder, kBorder);
    sprite->spriteType = Pelk::SpriteType::NineSliceMixed;
    sprite->centerType = Pelk::EdgeFill::Repeated;
    sprite->SetSize(static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
    return sprite;
}

// One quad as the fills append it.
void Append(Lists& lists, float x0, float y0, float x1, float y1, OE::Vector2 uv0, OE::Vector2 uv1, OE::Color32 c)
{
    lists.positions->Add({x0, y0, 0});
    lists.positions->Add({x0, y1, 0});
    lists.positions->Add({x1, y1, 0});
    lists.positions->Add({x1, y0, 0});
    lists.texCoords->Add(uv0);
    lists.texCoords->Add({uv0.x, uv1.y});
    lists.texCoords->Add(uv1);
    lists.texCoords->Add({uv1.x, uv0.y});
    for (int i = 0; i < 4; ++i)
        lists.colors->Add(c);
}

void BM_NineSliceMixedRepeatedCentre1000(benchmark::State& state)
{
    PelkTests::PelkTestSprite* sprite = SpriteOnce();
    Lists lists;
    Pelk::PelkWidget::CallFillGeometry(sprite, lists.positions, lists.texCoords, lists.colors);
    if (lists.positions->size != 4 * (kColumns * kRows + 8))
    {
        state.SkipWithError("the sprite did not fill 1,008 quads");
        return;
    }
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state)
    {
        lists.Clear();
        Pelk::PelkWidget::CallFillGeometry(sprite, lists.positions, lists.texCoords, lists.colors);
        benchmark::DoNotOptimize(lists.positions->buffer);
    }
    state.counters["mallocs/fill"] =
        static_cast<double>(t_MallocCalls - mallocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NineSliceMixedRepeatedCentre1000)->Unit(benchmark::kMicrosecond);

void BM_BaselineAppend1008Quads(benchmark::State& state)
{
    SpriteOnce();
    Lists lists;
    const OE::Color32 white(255, 255, 255, 255);
    const float x0 = -kWidth / 2, y0 = -kHeight / 2;
    const float quarter = kBorder / kTexture;
    for (auto _ : state)
    {
        lists.Clear();
        // Corners and edges: three columns of three pieces less the centre.
        const float xs[4] = {x0, x0 + kBorder, -x0 - kBorder, -x0};
        const float ys[4] = {y0, y0 + kBorder, -y0 - kBorder, -y0};
        const float us[4] = {0, quarter, 1 - quarter, 1};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                if (i == 1 && j == 1)
                {
                    for (int r = 0; r < kRows; ++r)
                        for (int c = 0; c < kColumns; ++c)
                        {
                            const float x = xs[1] + static_cast<float>(c) * kTile;
                            const float y = ys[1] + static_cast<float>(r) * kTile;
                            Append(lists, x, y, x + kTile, y + kTile, {quarter, quarter}, {1 - quarter, 1 - quarter},
                                   white);
                        }
                    continue;
                }
                Append(lists, xs[i], ys[j], xs[i + 1], ys[j + 1], {us[i], us[j]}, {us[i + 1], us[j + 1]}, white);
            }
        benchmark::DoNotOptimize(lists.positions->buffer);
    }
}
BENCHMARK(BM_BaselineAppend1008Quads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
