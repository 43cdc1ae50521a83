// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestFont.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A ShrinkContent relayout of a 200-character label in the bitmap test font
// whose text fits only at the smallest size tried: sizes 16, 14, ..., 2, eight
// wraps, then the measure of the last. Beside it, the eight bare
// WrapToRegion calls at the same scales with the printer set up once.

namespace {

namespace OE = OrvaneEngine;

constexpr int kCharacters = 200;
constexpr int kTries = 8;
// 200 characters of about 7.4 pixels: four lines of 100 at an eighth of the
// size, two lines at a quarter, which is too little.
constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 8;

ScriptString* Text()
{
    const std::string word = "Lap time ";
    std::string text;
    while (static_cast<int>(text.size()) < kCharacters)
        text += word;
    text.resize(kCharacters);
    return ScriptString::NewUtf8(text.c_str());
}

Pelk::UILabel* LabelOnce()
{
    static Pelk::UILabel* label = nullptr;
    static GfxDeviceNull device{GfxRenderer::None};
    if (label != nullptr)
        return label;
    GetGraphicsCaps() = GraphicsCaps();
    StartScriptBindings(true, true);
    CreateScreenManager();
    static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)).ResetTime();
    SetCurrentGfxDevice(&device);
    OE::GameObject* fontHolder = OE::GameObject::New(ScriptString::NewUtf8("Font"));
    Pelk::UIFont* font = PelkTestFont::MaterialFont(fontHolder);
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Label"));
    label = static_cast<Pelk::UILabel*>(go->AddComponent(TypeOf<Pelk::UILabel>()));
    label->SetSize(kWidth, kHeight);
    label->set_bitmapFont(font);
    label->set_text(Text());
    return label;
}

void BM_LabelShrinkContent8Tries(benchmark::State& state)
{
    Pelk::UILabel* label = LabelOnce();
    label->Relayout(false, true);
    if (label->shrinkScale != 2.0f / 16.0f)
    {
        state.SkipWithError("the label did not shrink to its eighth try");
        return;
    }
    for (auto _ : state)
    {
        label->Relayout(false, true);
        benchmark::DoNotOptimize(label->layoutText);
    }
}
BENCHMARK(BM_LabelShrinkContent8Tries)->Unit(benchmark::kMicrosecond);

void BM_BaselineWrapToRegion8Times(benchmark::State& state)
{
    Pelk::UILabel* label = LabelOnce();
    ScriptString* text = label->text;
    label->ApplyToPrinter();
    for (auto _ : state)
    {
        for (int i = 0; i < kTries; ++i)
        {
            Pelk::PelkText::fontScale = static_cast<float>(16 - 2 * i) / 16.0f;
            Pelk::PelkText::RefreshDerived();
            ScriptString* wrapped = nullptr;
            benchmark::DoNotOptimize(Pelk::PelkText::WrapToRegion(text, wrapped));
            benchmark::DoNotOptimize(wrapped);
        }
    }
    Pelk::PelkText::bitmapFont = nullptr;
}
BENCHMARK(BM_BaselineWrapToRegion8Times)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
