// orvane-test: engine-api
// A race HUD's repaint pass through the script GUI (26 style lookups by name
// in the current skin, 20 labels and 4 buttons) beside the same native
// controls called directly with their styles looked up in a plain map. After
// warm-up neither may allocate: the script side fills the scratch contents
// and finds its styles in the skin's cache.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

using ScriptStyle = OrvaneEngine::GUIStyle;

constexpr int kStyleCount = 26;
constexpr int kLabelCount = 20;
constexpr int kButtonCount = 4;

// What both passes draw: the skin's styles, their names, the control texts
// and where the controls go.
struct Hud {
    OrvaneEngine::GUISkin* skin = nullptr;
    std::vector<ScriptString*> styleNames;
    std::vector<ScriptString*> texts;
    std::vector<std::string> nativeNames;
    std::unordered_map<std::string, const ::GUIStyle*> nativeStyles;
    std::vector<NativeGUIContent> nativeTexts;
};

Rectf ControlRect(int index) { return Rectf(10.0f + float(index % 4) * 120.0f, 10.0f + float(index / 4) * 24.0f, 110, 20); }

OrvaneEngine::Rect ScriptRect(int index)
{
    const Rectf rect = ControlRect(index);
    return OrvaneEngine::Rect(rect.x, rect.y, rect.width, rect.height);
}

std::string StyleName(int index) { return "Hud" + std::to_string(index); }

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice device;
    return device;
}

// The script bindings, the GUI state in a repaint event, a bitmap font as the
// styles' default and a skin whose custom styles are the HUD's; made once.
Hud& StartOnce()
{
    static Hud hud = [] {
        Hud made;
        StartScriptBindings();
        Device();
        CreateGUIState();
        auto* font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
        ScriptStyle::SetDefaultFont(Script(font));

        auto* styles = Array<ScriptStyle*>::New(kStyleCount);
        for (int i = 0; i < kStyleCount; ++i) {
            ScriptStyle* style = NewScriptObject<ScriptStyle>();
            ScriptRuntime::Get().RunDefaultConstructor(style);
            style->set_name(ScriptString::NewUtf8(StyleName(i).c_str()));
            (*styles)[size_t(i)] = style;
            made.styleNames.push_back(ScriptString::NewUtf8(StyleName(i).c_str()));
            made.nativeNames.push_back(StyleName(i));
            made.nativeStyles.emplace(StyleName(i), static_cast<const ::GUIStyle*>(style->m_Ptr));
        }
        made.skin = OrvaneEngine::ScriptableObject::CreateInstance<OrvaneEngine::GUISkin>();
        made.skin->set_customStyles(styles);
        // The current skin's font is the styles' default.
        made.skin->set_font(static_cast<OrvaneEngine::Font*>(Script(font)));
        made.skin->BecomeCurrent();
        for (int i = 0; i < kLabelCount + kButtonCount; ++i) {
            const std::string text = "Lap " + std::to_string(i + 1) + "/3";
            made.texts.push_back(ScriptString::NewUtf8(text.c_str()));
            NativeGUIContent content;
            content.text = TextBuffer(text.c_str());
            made.nativeTexts.push_back(content);
        }
        OrvaneEngine::Event* repaint = NewScriptObject<OrvaneEngine::Event>();
        repaint->Init();
        repaint->set_type(GUIInputEvent::kRepaint);
        OrvaneEngine::Event::set_current(repaint);
        return made;
    }();
    return hud;
}

// One GUI call's frame around the pass, as the engine gives each behaviour.
template <class Pass>
void InFrame(Pass&& pass)
{
    static OwnerGUIState owner;
    GUIState& state = GetGUIState();
    state.clipState.BeginFrame(*state.currentEvent);
    state.StartGUICall(owner);
    pass();
    state.EndGUICall();
    state.clipState.EndFrame(*state.currentEvent);
    Device().calls.clear();
}

void ScriptPass(Hud& hud)
{
    ScriptStyle* styles[kStyleCount];
    for (int i = 0; i < kStyleCount; ++i)
        styles[i] = OrvaneEngine::GUISkin::StyleFromCurrentSkin(hud.styleNames[size_t(i)]);
    for (int i = 0; i < kLabelCount; ++i)
        OrvaneEngine::GUI::DrawLabel(ScriptRect(i), hud.texts[size_t(i)], styles[i]);
    for (int i = kLabelCount; i < kLabelCount + kButtonCount; ++i)
        benchmark::DoNotOptimize(OrvaneEngine::GUI::DrawButton(
            ScriptRect(i), OrvaneEngine::GUIContent::Scratch(hud.texts[size_t(i)]), styles[i]));
}

void NativePass(Hud& hud)
{
    GUIState& state = GetGUIState();
    const ::GUIStyle* styles[kStyleCount];
    for (int i = 0; i < kStyleCount; ++i)
        styles[i] = hud.nativeStyles.find(hud.nativeNames[size_t(i)])->second;
    for (int i = 0; i < kLabelCount; ++i)
        GUI::DoLabel(state, ControlRect(i), hud.nativeTexts[size_t(i)], *styles[i]);
    for (int i = kLabelCount; i < kLabelCount + kButtonCount; ++i)
        benchmark::DoNotOptimize(GUI::DoButton(state, ControlRect(i), hud.nativeTexts[size_t(i)], *styles[i]));
}

// Times the pass after three warm-up passes; an allocation in the timed
// passes fails the benchmark.
template <class Pass>
void TimePasses(benchmark::State& state, Pass&& pass)
{
    Hud& hud = StartOnce();
    for (int i = 0; i < 3; ++i)
        InFrame([&] { pass(hud); });
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
        InFrame([&] { pass(hud); });
    const double mallocs = double(t_MallocCalls - before) / double(state.iterations());
    state.counters["mallocs/pass"] = mallocs;
    if (mallocs != 0.0)
        state.SkipWithError("the pass allocates after warm-up");
}

void BM_ScriptHudPass(benchmark::State& state) { TimePasses(state, &ScriptPass); }
BENCHMARK(BM_ScriptHudPass)->Unit(benchmark::kMicrosecond);

void BM_BaselineNativeHudPass(benchmark::State& state) { TimePasses(state, &NativePass); }
BENCHMARK(BM_BaselineNativeHudPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
