// orvane-test: engine-api
// A 30-control menu laid out automatically (ten rows of a label and two
// buttons in a column) through a dispatched input event and a repaint, each
// with the layout event the engine runs before it, beside the same controls
// at explicit rectangles in the same four events. After warm-up the events
// other than layout may not allocate: they only hand out the rectangles the
// layout event placed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MallocCounter.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

using OrvaneEngine::Event;
using OrvaneEngine::GUI;
using OrvaneEngine::GUIAutoLayout;
using OrvaneEngine::GUIUtility;
using OrvaneEngine::Rect;

constexpr int kRows = 10;
constexpr int32_t kOwner = 4242;

struct Menu {
    std::vector<ScriptString*> texts;  // three per row
    Event* layout = nullptr;
    Event* input = nullptr;
    Event* repaint = nullptr;
};

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice device;
    return device;
}

Event* NewEvent(int64_t type)
{
    Event* event = NewScriptObject<Event>();
    event->Init();
    event->set_type(static_cast<int32_t>(type));
    event->set_mousePosition(OrvaneEngine::Vector2(900, 700));  // beside every control
    return event;
}

// The script bindings, a screen, the GUI state, a bitmap font and a skin
// with it; made once.
Menu& StartOnce()
{
    static Menu menu = [] {
        Menu made;
        StartScriptBindings();
        Device();
        GetHeadlessScreen().SetSurfaceSize(1024, 768);
        CreateScreenManager();
        CreateGUIState();
        auto* font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
        OrvaneEngine::GUIStyle::SetDefaultFont(Script(font));
        auto* skin = OrvaneEngine::ScriptableObject::CreateInstance<OrvaneEngine::GUISkin>();
        skin->set_font(static_cast<OrvaneEngine::Font*>(Script(font)));
        skin->BecomeCurrent();
        GUI::s_Skin = skin;
        // The pass keeps the skin set here rather than the engine's default.
        GUIUtility::SetSkinResetHook(nullptr);
        for (int i = 0; i < 3 * kRows; ++i)
            made.texts.push_back(ScriptString::NewUtf8(("Option " + std::to_string(i + 1)).c_str()));
        made.layout = NewEvent(GUIInputEvent::kLayout);
        made.input = NewEvent(GUIInputEvent::kMouseDown);
        made.repaint = NewEvent(GUIInputEvent::kRepaint);
        return made;
    }();
    return menu;
}

void AutoLayoutMenu(Menu& menu)
{
    GUIAutoLayout::OpenColumn(nullptr);
    for (int row = 0; row < kRows; ++row)
    {
        GUIAutoLayout::OpenRow(nullptr);
        GUIAutoLayout::DrawLabel(menu.texts[size_t(3 * row)]);
        benchmark::DoNotOptimize(GUIAutoLayout::DrawButton(menu.texts[size_t(3 * row + 1)]));
        benchmark::DoNotOptimize(GUIAutoLayout::DrawButton(menu.texts[size_t(3 * row + 2)]));
        GUIAutoLayout::CloseRow();
    }
    GUIAutoLayout::CloseColumn();
}

Rect Cell(int row, int column) { return Rect(10.0f + float(column) * 130.0f, 10.0f + float(row) * 26.0f, 120, 22); }

void ExplicitMenu(Menu& menu)
{
    for (int row = 0; row < kRows; ++row)
    {
        GUI::DrawLabel(Cell(row, 0), menu.texts[size_t(3 * row)]);
        benchmark::DoNotOptimize(GUI::DrawButton(Cell(row, 1), menu.texts[size_t(3 * row + 1)]));
        benchmark::DoNotOptimize(GUI::DrawButton(Cell(row, 2), menu.texts[size_t(3 * row + 2)]));
    }
}

// One event's GUI pass of the menu's owner, as the engine frames it.
template <class Draw>
void RunEvent(Menu& menu, Event* event, int32_t layout, Draw&& draw)
{
    static OwnerGUIState owner;
    Event::set_current(event);
    GUIState& state = GetGUIState();
    state.clipState.BeginFrame(*state.currentEvent);
    state.StartGUICall(owner);
    GUIUtility::BeginGUI(0, kOwner, layout);
    draw(menu);
    GUIUtility::EndGUI(layout);
    state.EndGUICall();
    state.clipState.EndFrame(*state.currentEvent);
    Device().calls.clear();
}

// Layout then the input event, layout then the repaint; the mallocs of the
// two events other than layout are counted.
template <class Draw>
uint64_t Dispatch(Menu& menu, int32_t layout, Draw&& draw)
{
    uint64_t counted = 0;
    for (Event* event : {menu.input, menu.repaint})
    {
        RunEvent(menu, menu.layout, layout, draw);
        const uint64_t before = t_MallocCalls;
        RunEvent(menu, event, layout, draw);
        counted += t_MallocCalls - before;
    }
    return counted;
}

template <class Draw>
void TimeMenu(benchmark::State& state, int32_t layout, Draw&& draw)
{
    Menu& menu = StartOnce();
    for (int i = 0; i < 3; ++i)
        Dispatch(menu, layout, draw);
    uint64_t mallocs = 0;
    for (auto _ : state)
        mallocs += Dispatch(menu, layout, draw);
    const double perFrame = double(mallocs) / double(state.iterations());
    state.counters["mallocs/non-layout"] = perFrame;
    if (perFrame != 0.0)
        state.SkipWithError("an event other than layout allocates after warm-up");
}

void BM_AutoLayoutMenu30(benchmark::State& state) { TimeMenu(state, 1, &AutoLayoutMenu); }
BENCHMARK(BM_AutoLayoutMenu30)->Unit(benchmark::kMicrosecond);

void BM_BaselineExplicitMenu30(benchmark::State& state) { TimeMenu(state, 0, &ExplicitMenu); }
BENCHMARK(BM_BaselineExplicitMenu30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
