// orvane-test: game-scripts
// One repaint pass of the race HUD over a race of 8 racers (standings, lap
// and times, time left and the wrong-way text) beside the same windows and
// labels drawn by direct GUI calls with their texts made beforehand.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerStanding.h"
#include "Scripts/Racing/UI/RaceUI.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

namespace OE = OrvaneEngine;
using Racing::RaceUI;

// Sets both the size of the race and the length of the direct pass's text list: three strings a
// racer makes 24 entries, which DrawStandings indexes without a bounds check.
constexpr int kRacers = 8;

RecordingGfxDevice& Device()
{
    // Built on the first call and kept until the program ends. InEvent empties its list of calls
    // after each event.
    static RecordingGfxDevice device;
    return device;
}

// The texts and rectangles the direct pass draws, as the HUD shows them.
struct Ready {
    // Copied from the HUD once it has started, then overwritten on each direct pass with the
    // rectangle DrawWindow returns.
    OE::Rect standings;
    OE::Rect lapInfo;
    OE::Rect timeLeft;
    OE::Rect wrongWay;
    // Three entries a racer, in the order distance, position, name, so racer 2 owns entries 6, 7
    // and 8.
    std::vector<ScriptString*> standingTexts;
    // A caption and its value for each of the five rows: row 3 uses entries 6 and 7.
    std::vector<ScriptString*> lapTexts;
    std::vector<ScriptString*> timeLeftTexts;
    ScriptString* wrongWayText = nullptr;
    OE::GUISkin* skin = nullptr;
    // Made once and kept, so a direct pass creates no function objects of its own. The order is
    // standings, lap and times, time left, wrong way.
    Array<OE::GUI::WindowFunction*>* functions = nullptr;
};

// The window functions receive nothing but an integer, so they reach their texts through this one
// shared object. StartOnce must have filled it before a window is drawn.
Ready& Texts()
{
    static Ready ready;
    return ready;
}

OE::GUIStyle* Label() { return OE::GUI::get_skin()->get_label(); }

void DrawStandings(int32_t)
{
    OE::GUIStyle* label = Label();
    const std::vector<ScriptString*>& texts = Texts().standingTexts;
    for (int i = 0; i < kRacers; ++i)
    {
        // Rows are 20 apart below a 20 high top margin: racer 0 is at 20 and racer 7 at 160.
        const float y = 20.0f + 20.0f * float(i);
        OE::GUI::DrawLabel(OE::Rect(10, y, 60, 20), texts[size_t(3 * i)], label);
        OE::GUI::DrawLabel(OE::Rect(65, y, 20, 20), texts[size_t(3 * i + 1)], label);
        OE::GUI::DrawLabel(OE::Rect(90, y, 150, 20), texts[size_t(3 * i + 2)], label);
    }
}

void DrawLapInfo(int32_t)
{
    OE::GUIStyle* label = Label();
    const std::vector<ScriptString*>& texts = Texts().lapTexts;
    for (int row = 0; row < 5; ++row)
    {
        // Captions sit 5 lower than the values beside them: in row 4 the caption is at 175 and the
        // value at 170.
        OE::GUI::DrawLabel(OE::Rect(5, 15.0f + 40.0f * float(row), 90, 20), texts[size_t(2 * row)], label);
        OE::GUI::DrawLabel(OE::Rect(100, 10.0f + 40.0f * float(row), 70, 20), texts[size_t(2 * row + 1)], label);
    }
}

void DrawTimeLeft(int32_t)
{
    OE::GUIStyle* label = Label();
    OE::GUI::DrawLabel(OE::Rect(85, 30, 335, 20), Texts().timeLeftTexts[0], label);
    OE::GUI::DrawLabel(OE::Rect(0, 60, 335, 20), Texts().timeLeftTexts[1], label);
}

void DrawWrongWay(int32_t) { OE::GUI::DrawLabel(OE::Rect(0, 0, 75, 75), Texts().wrongWayText, Label()); }

// Declares the four windows under distinct ids. Each rectangle goes in and comes back, so the next
// pass starts from what this one returned.
void DirectPass()
{
    Ready& ready = Texts();
    OE::GUIStyle* window = OE::GUI::get_skin()->get_window();
    ready.standings = OE::GUI::DrawWindow(50, ready.standings, (*ready.functions)[0], nullptr, window);
    ready.lapInfo = OE::GUI::DrawWindow(1, ready.lapInfo, (*ready.functions)[1], nullptr, window);
    ready.timeLeft = OE::GUI::DrawWindow(100, ready.timeLeft, (*ready.functions)[2], nullptr, window);
    ready.wrongWay = OE::GUI::DrawWindow(110, ready.wrongWay, (*ready.functions)[3], nullptr, window);
}

// The bindings with the game's scripts, the GUI state, a bitmap font as the
// styles' default, a race manager with 8 standings and its HUD; made once.
RaceUI* StartOnce()
{
    // The lambda runs on the first call alone. Both benchmarks therefore work on the same race,
    // HUD and skin, whichever of them runs first.
    static RaceUI* hud = [] {
        StartScriptBindings(true);
        Device();
        CreateGUIState();
        ScreenManager& screen = CreateScreenManager();
        auto* font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
        OE::GUIStyle::SetDefaultFont(Script(font));
        OE::GUISkin* skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
        skin->set_font(static_cast<OE::Font*>(Script(font)));
        skin->BecomeCurrent();
        // Kept so that InEvent can put the same skin back for each event.
        Texts().skin = skin;

        OE::GameObject* host = OE::GameObject::New(ScriptString::NewUtf8("Race"));
        auto* race = static_cast<Racing::RaceManager*>(host->AddComponent(TypeOf<Racing::RaceManager>()));
        // The direct pass's lap text is the literal "1 / 3" below, so a change here has to be made
        // there too.
        race->laps = 3;
        race->raceTime = 83.42f;
        race->currentLapTime = 21.07f;
        race->playerLastLapTime = 30.5f;
        race->playerBestLapTime = 30.5f;
        race->timeLeft = 12.5f;
        for (int i = 0; i < kRacers; ++i)
        {
            Racing::RacerStanding* record = Racing::RacerStanding::New();
            record->racerName = ScriptString::NewUtf8(("Racer " + std::to_string(i + 1)).c_str());
            // The distance grows with the index, from 1500 for the first racer to 1762.5 for the
            // eighth, so the list is filled in order of distance left.
            record->distanceLeft = 1500.0f + 37.5f * float(i);
            race->standings->Add(record);
        }
        auto* made = static_cast<RaceUI*>(host->AddComponent(TypeOf<RaceUI>()));
        // Called by hand, as no player loop runs here. The two optional windows are switched on
        // afterwards, and only then are the rectangles copied.
        made->Start();
        made->Update();
        made->set_ShowTimeLeft(true);
        made->set_ShowWrongWay(true);

        Ready& ready = Texts();
        ready.standings = made->standingsRect;
        ready.lapInfo = made->lapInfoRect;
        ready.timeLeft = made->timeLeftRect;
        ready.wrongWay = made->wrongWayRect;
        for (int i = 0; i < kRacers; ++i)
        {
            Racing::RacerStanding* record = (*race->standings)[i];
            // The HUD's own formatters make these strings, so the direct pass draws the same text
            // without formatting it while timed.
            ready.standingTexts.push_back(RaceUI::DistanceText(record));
            ready.standingTexts.push_back(RaceUI::PositionText(i));
            ready.standingTexts.push_back(record->racerName);
        }
        // Row 0 is the lap count, so row r takes times[r - 1]: row 1 shows the current lap's 21.07
        // s and row 4 the race's 83.42 s.
        const float times[4] = {race->currentLapTime, race->playerLastLapTime, race->playerBestLapTime, race->raceTime};
        ready.lapTexts.push_back(ScriptString::NewUtf8(RaceUI::kCaptions[0]));
        ready.lapTexts.push_back(ScriptString::NewUtf8("1 / 3"));
        for (int row = 1; row < 5; ++row)
        {
            ready.lapTexts.push_back(ScriptString::NewUtf8(RaceUI::kCaptions[row]));
            ready.lapTexts.push_back(RaceUI::FormatRaceTime(true, times[row - 1], 2));
        }
        ready.timeLeftTexts = {ScriptString::NewUtf8(RaceUI::kTimeLeftCaption),
                               RaceUI::FormatRaceTime(true, race->timeLeft, 1)};
        ready.wrongWayText = ScriptString::NewUtf8(RaceUI::kWrongWayText);
        // The slots must keep the order in which DirectPass indexes them, or a window would draw
        // another one's labels.
        ready.functions = Array<OE::GUI::WindowFunction*>::New(4);
        (*ready.functions)[0] = OE::GUI::WindowFunction::New(&DrawStandings);
        (*ready.functions)[1] = OE::GUI::WindowFunction::New(&DrawLapInfo);
        (*ready.functions)[2] = OE::GUI::WindowFunction::New(&DrawTimeLeft);
        (*ready.functions)[3] = OE::GUI::WindowFunction::New(&DrawWrongWay);
        (void)screen;
        return made;
    }();
    return hud;
}

// One repaint event through the pass and the windows it declares, as the
// player's GUI manager runs it: the layout event before it declares them.
template <class Pass>
void InEvent(int64_t type, Pass&& pass)
{
    // Statics in a template exist once per Pass type. The HUD's lambda and the direct function
    // pointer thus each get their own owner and events, while warm-up and timed events of one
    // benchmark share them.
    static OwnerGUIState owner;
    static OE::Event* events[2] = {nullptr, nullptr};
    // Everything that is not a layout event lands in slot 1 and keeps the type it was first given,
    // so callers may pass only layout and repaint.
    OE::Event*& event = events[type == GUIInputEvent::kLayout ? 0 : 1];
    if (event == nullptr)
    {
        event = NewScriptObject<OE::Event>();
        event->Init();
        event->set_type(static_cast<int32_t>(type));
    }
    // Comes first because the clip state's begin and end below dereference the state's current
    // event.
    OE::Event::set_current(event);
    GUIState& state = GetGUIState();
    state.clipState.BeginFrame(*state.currentEvent);
    // Tested here and again after the pass, because the pass declares windows and the pointer may
    // be set by then.
    if (state.windows != nullptr)
        state.windows->BeginWindows(state, false, false);
    state.StartGUICall(owner);
    // Set anew for each event, so a pass starts from the same skin whatever the one before it left
    // behind.
    OE::GUI::s_Skin = Texts().skin;
    OE::GUISkin::s_CurrentSkin = Texts().skin;
    pass();
    state.EndGUICall();
    if (state.windows != nullptr)
        state.windows->EndWindows(state, false);
    state.clipState.EndFrame(*state.currentEvent);
    // Without this the recorded calls would pile up over the iterations. The clearing is part of
    // the timed work in both benchmarks.
    Device().calls.clear();
}

// Three pairs of layout and repaint run first, so that the events and whatever else is made on
// first use exist before timing. Only repaints are timed.
template <class Pass>
void TimePasses(benchmark::State& state, Pass&& pass)
{
    StartOnce();
    for (int i = 0; i < 3; ++i)
    {
        InEvent(GUIInputEvent::kLayout, pass);
        InEvent(GUIInputEvent::kRepaint, pass);
    }
    // Read after the warm-up, so set-up allocations stay out of the average: 2,000 further calls
    // over 1,000 iterations would report 2.
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
        InEvent(GUIInputEvent::kRepaint, pass);
    state.counters["mallocs/pass"] = double(t_MallocCalls - before) / double(state.iterations());
}

void BM_RaceHudPass8Racers(benchmark::State& state)
{
    RaceUI* hud = StartOnce();
    TimePasses(state, [hud] { hud->OnGUI(); });
}
BENCHMARK(BM_RaceHudPass8Racers)->Unit(benchmark::kMicrosecond);

void BM_BaselineDirectHudWindows8Racers(benchmark::State& state) { TimePasses(state, &DirectPass); }
BENCHMARK(BM_BaselineDirectHudWindows8Racers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
