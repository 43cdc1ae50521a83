// orvane-test: engine-api
// A slider's run on a drag event (the event's type for the control, the hot
// control, the drag state by control id, the styles' padding and thumb
// width, the changed flag and the use of the event) beside a plain
// clamp-and-divide of the same value from the same native event and styles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "Scripts/EngineApi/GuiSliderHandler.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptStyle = OrvaneEngine::GUIStyle;

constexpr int32_t kId = 7;
const OrvaneEngine::Rect kTrack(20, 5, 110, 20);

struct Slider {
    ScriptStyle* track = nullptr;
    ScriptStyle* thumb = nullptr;
};

// The bindings, the GUI state in a call, both styles, and a drag begun on
// the slider: it is hot and its drag state is dragging.
Slider& StartOnce()
{
    static Slider slider = [] {
        Slider made;
        StartScriptBindings();
        CreateGUIState();
        made.track = ScriptStyle::New(ScriptStyle::get_none());
        made.thumb = ScriptStyle::New(ScriptStyle::get_none());
        made.thumb->get_padding()->set_left(5);
        made.thumb->get_padding()->set_right(5);
        static OwnerGUIState owner;
        GetGUIState().StartGUICall(owner);
        OrvaneEngine::Event* press = NewScriptObject<OrvaneEngine::Event>();
        press->Init();
        press->set_type(GUIInputEvent::kMouseDown);
        press->set_mousePosition(OrvaneEngine::Vector2(kTrack.x + 55, kTrack.y + 10));
        OrvaneEngine::Event::set_current(press);
        GetGUIState().clipState.BeginFrame(*GetGUIState().currentEvent);
        OrvaneEngine::GuiSliderHandler(kTrack, 0, 0, 0, 100, made.track, made.thumb, true, kId).Handle();
        // One drag, so that the timed runs are the drag's whole path.
        GUIInputEvent& drag = *GetGUIState().currentEvent;
        drag.type = GUIInputEvent::kMouseDrag;
        drag.mousePosition.x = kTrack.x + 65;
        const float moved =
            OrvaneEngine::GuiSliderHandler(kTrack, 50, 0, 0, 100, made.track, made.thumb, true, kId).Handle();
        if (GetGUIControlState().hotControl != kId || moved != 60 || drag.type != GUIInputEvent::kUsed) {
            std::fprintf(stderr, "GUISliderBench: the press and the drag do not move the slider\n");
            std::abort();
        }
        return made;
    }();
    return slider;
}

// A new drag event each round, as the engine makes one per pointer move.
void NextDrag(GUIInputEvent& event, int round)
{
    event.type = GUIInputEvent::kMouseDrag;
    event.mousePosition.x = kTrack.x + float(round % 100);
}

void BM_SliderRunOnDrag(benchmark::State& state)
{
    Slider& slider = StartOnce();
    GUIInputEvent& event = *GetGUIState().currentEvent;
    float value = 50;
    int round = 0;
    for (auto _ : state) {
        NextDrag(event, ++round);
        value = OrvaneEngine::GuiSliderHandler(kTrack, value, 0, 0, 100, slider.track, slider.thumb, true, kId)
                    .Handle();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_SliderRunOnDrag);

void BM_BaselineClampAndDivide(benchmark::State& state)
{
    Slider& slider = StartOnce();
    GUIInputEvent& event = *GetGUIState().currentEvent;
    const auto* track = static_cast<const ::GUIStyle*>(slider.track->m_Ptr);
    const auto* thumb = static_cast<const ::GUIStyle*>(slider.thumb->m_Ptr);
    const float startOffset = 55;
    const float startValue = 50;
    float value = 50;
    int round = 0;
    for (auto _ : state) {
        NextDrag(event, ++round);
        const float thumbWidth =
            thumb->fixedWidth != 0 ? thumb->fixedWidth : float(thumb->padding.left + thumb->padding.right);
        const float perUnit = (kTrack.width - float(track->padding.left + track->padding.right) - thumbWidth) / 100;
        value = std::clamp(startValue + (event.mousePosition.x - kTrack.x - startOffset) / perUnit, 0.0f, 100.0f);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_BaselineClampAndDivide);

}  // namespace

BENCHMARK_MAIN();
