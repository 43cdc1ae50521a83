// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "MallocCounter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/TextGenerator.h"
#include "canvas/RectTransformTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The input field's label refresh. A single-line field of 200 units editing
// a 500-character text, its focus at the end: each refresh follows an edit
// (the text written alternates between two texts that differ in their first
// character, outside the window shown), so it lays the text out once and
// walks back from the focus to the window's start. Beside it one generation
// of the same two texts, alternating, with the settings the field uses.
// Both report their malloc calls and the script objects they make.

namespace {

namespace OE = OrvaneEngine;
using namespace OrvaneEngine::CanvasUI;
using ScriptRect = OE::RectTransform;

constexpr int kLength = 500;

template <class T>
T* Add(ScriptRect* rect)
{
    return static_cast<T*>(rect->get_gameObject()->AddComponent(ScriptCasts::TypeOf<T>()));
}

ScriptRect* MakeRect(const char* name, ScriptRect* parent, Vector2f size)
{
    ::RectTransform* rect = MakeRectTransformObject(
        name, parent != nullptr ? static_cast<::RectTransform*>(ScriptApi::WrapperCachedPointer(parent)) : nullptr);
    rect->SetSizeDelta(size);
    return Script<ScriptRect>(rect);
}

// DejaVu Sans Mono at 16 pixels, dynamic.
OE::Font* MonoFont()
{
    auto* glyphs = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    glyphs->Reset();
    auto* font = CreateSceneObject<::Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(::Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->SetAscent(15.0f);
    font->SetLineSpacing(19.0f);
    font->GetFontNames().emplace_back("DejaVu Sans Mono");
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->SetTexture(glyphs);
    font->OnAwake(0);
    return Script<OE::Font>(font);
}

ScriptString* Long(char first)
{
    std::string text(kLength, ' ');
    for (int i = 0; i < kLength; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    text[0] = first;
    return ScriptString::NewUtf8(text.c_str());
}

// The platform shows and hides the keyboard on its main queue.
void KeyboardTurns()
{
    MainApplication().RunTurn();
    MainApplication().RunTurn();
}

struct FieldScene {
    InputField* field = nullptr;
    Text* text = nullptr;
    ScriptString* texts[2] = {};
};

const FieldScene& SceneOnce()
{
    static FieldScene scene;
    if (scene.field != nullptr)
        return scene;
    StartScriptBindings(true);
    SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
    CreateScreenManager();
    dynamic_cast<ScreenManagerIPhone&>(ScreenManagerInstance()).SetCurrentScreenSize(480, 320);
    static PlainView keyboardView{{{0, 0}, {320, 480}}};
    KeyboardDelegate::SetMainView(&keyboardView);
    auto* events = MakeRect("events", nullptr, Vector2f(1, 1));
    Add<EventSystem>(events);
    ScriptRect* canvas = MakeRect("canvas", nullptr, Vector2f(480, 320));
    AddComponentByName(*static_cast<::RectTransform*>(ScriptApi::WrapperCachedPointer(canvas))->GetGameObjectPtr(),
                       "Canvas");
    ScriptRect* fieldRect = MakeRect("field", canvas, Vector2f(200, 30));
    fieldRect->get_gameObject()->SetActive(false);
    scene.text = Add<Text>(MakeRect("label", fieldRect, Vector2f(200, 30)));
    scene.text->set_font(MonoFont());
    scene.text->set_fontSize(16);
    scene.field = Add<InputField>(fieldRect);
    scene.field->set_textComponent(scene.text);
    fieldRect->get_gameObject()->SetActive(true);
    scene.texts[0] = Long('A');
    scene.texts[1] = Long('B');
    scene.field->set_text(scene.texts[0]);
    scene.field->BeginEditing();
    scene.field->LateUpdate();
    // The keyboard shown, then put away before the field's next late update
    // notices: the field reads the text it stores, as while GUI keys edit it.
    KeyboardTurns();
    InputField::get_sharedKeyboard()->set_active(false);
    KeyboardTurns();
    scene.field->MoveToTextEnd(false);
    return scene;
}

void BM_InputFieldLabelRefresh500(benchmark::State& state)
{
    const FieldScene& scene = SceneOnce();
    // Warm-up: both texts laid out once, the window found.
    scene.field->set_text(scene.texts[1]);
    scene.field->set_text(scene.texts[0]);
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    const uint64_t mallocsBefore = t_MallocCalls;
    int which = 1;
    for (auto _ : state)
    {
        scene.field->set_text(scene.texts[which]);
        which ^= 1;
        benchmark::ClobberMemory();
    }
    state.counters["mallocs"] =
        benchmark::Counter(static_cast<double>(t_MallocCalls - mallocsBefore), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = benchmark::Counter(
        static_cast<double>(ScriptRuntime::Get().Heap().ObjectCount() - objectsBefore),
        benchmark::Counter::kAvgIterations);
    const std::string shown = ScriptString::ToUtf8(scene.text->get_text());
    if (scene.field->get_visibleStart() == 0 || shown.empty() || shown.back() != 'f')
        state.SkipWithError("the window does not end at the focus");
}
BENCHMARK(BM_InputFieldLabelRefresh500)->Unit(benchmark::kMicrosecond);

void BM_BaselineGenerateThe500Characters(benchmark::State& state)
{
    const FieldScene& scene = SceneOnce();
    OE::TextGenerator* generator = OE::TextGenerator::New();
    OE::TextLayoutSettings settings = scene.text->GetGenerationSettings(OE::Vector2(200, 30));
    settings.allowOutOfBounds = true;
    generator->Generate(scene.texts[1], settings);
    generator->Generate(scene.texts[0], settings);
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    const uint64_t mallocsBefore = t_MallocCalls;
    int which = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(generator->Generate(scene.texts[which], settings));
        which ^= 1;
    }
    state.counters["mallocs"] =
        benchmark::Counter(static_cast<double>(t_MallocCalls - mallocsBefore), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = benchmark::Counter(
        static_cast<double>(ScriptRuntime::Get().Heap().ObjectCount() - objectsBefore),
        benchmark::Counter::kAvgIterations);
    if (generator->get_visibleCharCount() != kLength)
        state.SkipWithError("the text was not laid out whole");
}
BENCHMARK(BM_BaselineGenerateThe500Characters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
