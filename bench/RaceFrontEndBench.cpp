// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One frame's update pass over the race scene's front end (the race screen
// refreshing its 18 labels from the race, the race scene controller over
// the UI manager, the UI's event camera and the driving input) beside the
// same pass over 20 components whose Update is empty. The race's numbers
// stay put, so no label text changes: the front end's frame must allocate
// nothing (counter "mallocs/frame"). Each benchmark enables its own set and
// disables the other before it is timed.
namespace RaceFrontEndBench {

namespace OE = OrvaneEngine;

class EmptyUpdate : public OE::ScriptBehaviour {
public:
    void Update() {}
};

}  // namespace RaceFrontEndBench

ORVANE_SCRIPT_CLASS(RaceFrontEndBench::EmptyUpdate, OrvaneEngine::ScriptBehaviour, METHOD(Update));

namespace RaceFrontEndBench {

namespace {

constexpr int kEmptyCount = 20;

template <class T>
T* Add(OE::GameObject* go)
{
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}

OE::GameObject* NewObject(const std::string& name)
{
    return OE::GameObject::New(ScriptString::NewUtf8(name.c_str()));
}

struct Scene {
    std::vector<OE::Behaviour*> frontEnd;
    std::vector<EmptyUpdate*> empties;
    FrontEnd::RaceScreen* screen = nullptr;
};

Pelk::UILabel* Label(Scene& scene, const char* name)
{
    auto* label = Add<Pelk::UILabel>(NewObject(name));
    scene.frontEnd.push_back(label);
    return label;
}

void BuildRace()
{
    auto* tracks = Add<FrontEnd::TrackSetup>(NewObject("Tracks"));
    tracks->levels = Array<FrontEnd::TrackLevelConfig*>::New(1);
    (*tracks->levels)[0] = FrontEnd::TrackLevelConfig::New();
    auto* race = Add<Racing::RaceManager>(NewObject("Race"));
    race->set_enabled(false);  // its frame is the race's, not the front end's
    race->raceMode = Racing::RaceMode::Standard;
    race->laps = 3;
    race->racerCount = 8;
    race->playerPosition = 4;
    race->playerLap = 2;
    race->raceTime = 83.42f;
    race->currentLapTime = 21.07f;
    race->playerCar = NewObject("Player");
    auto* body = Add<OE::Rigidbody>(race->playerCar);
    body->set_useGravity(false);
    body->set_velocity({0.0f, 0.0f, 30.0f});
}

void BuildScreen(Scene& scene)
{
    auto* screen = Add<FrontEnd::RaceScreen>(NewObject("Hud"));
    scene.frontEnd.push_back(screen);
    scene.screen = screen;
    screen->countdownDigits = Array<OE::GameObject*>::New(4);
    for (uintptr_t i = 0; i < 4; ++i)
        (*screen->countdownDigits)[i] = NewObject("Digit");
    screen->countdownPanel = NewObject("Countdown");
    screen->positionLabel = Label(scene, "Position");
    screen->racersLabel = Label(scene, "Racers");
    screen->lapLabel = Label(scene, "Lap");
    screen->lapsLabel = Label(scene, "Laps");
    screen->timerMinutes = Label(scene, "TimerMinutes");
    screen->timerSeconds = Label(scene, "TimerSeconds");
    screen->timerHundredths = Label(scene, "TimerHundredths");
    screen->timerExtras = Array<Pelk::PelkWidget*>::New(2);
    (*screen->timerExtras)[0] = Label(scene, "TimerColon");
    (*screen->timerExtras)[1] = Label(scene, "TimerDot");
    screen->lapMinutes = Label(scene, "LapMinutes");
    screen->lapSeconds = Label(scene, "LapSeconds");
    screen->lapHundredths = Label(scene, "LapHundredths");
    screen->lapExtras = Array<Pelk::PelkWidget*>::New(2);
    (*screen->lapExtras)[0] = Label(scene, "LapColon");
    (*screen->lapExtras)[1] = Label(scene, "LapDot");
    screen->speedLabel = Label(scene, "Speed");
    screen->indicator = NewObject("WrongWay");
    screen->resultsPanel = NewObject("Results");
}

// The driving input with its ten on-screen buttons, as the race scene has it.
FrontEnd::TouchTiltInput* DrivingInput()
{
    auto* input = Add<FrontEnd::TouchTiltInput>(NewObject("Input"));
    for (FrontEnd::PressState** button :
         {&input->leftButton, &input->rightButton, &input->rightButtonAuto, &input->accelButton,
          &input->accelButtonAlt, &input->brakeButton, &input->brakeButtonAuto, &input->brakeButtonTilt,
          &input->brakeButtonTiltAlt, &input->brakeButtonAutoAlt})
        *button = Add<FrontEnd::PressState>(NewObject("Button"));
    return input;
}

// The UI: an event camera, the UI manager over one screen holding the HUD
// panel, the race scene controller and the driving input.
void BuildInterface(Scene& scene)
{
    OE::GameObject* eye = NewObject("Eye");
    Add<OE::Camera>(eye);
    auto* events = Add<Pelk::UICamera>(eye);
    scene.frontEnd.push_back(events);
    OE::GameObject* holder = NewObject("UI");
    Add<FrontEnd::MarkerBehaviour>(holder);
    auto* manager = Add<FrontEnd::GameUIManager>(holder);
    scene.frontEnd.push_back(manager);
    manager->screens = Array<OE::GameObject*>::New(1);
    (*manager->screens)[0] = NewObject("RaceScreen");
    OE::GameObject* hud = NewObject("HudPanel");
    auto* controller = Add<FrontEnd::RaceSceneController>(NewObject("SceneController"));
    controller->hudPanel = hud;
    scene.frontEnd.push_back(controller);
    scene.frontEnd.push_back(DrivingInput());
}

Scene* NewScene()
{
    auto* scene = new Scene;
    StartScriptBindings(true);
    CreateScreenManager();
    BuildRace();
    BuildScreen(*scene);
    BuildInterface(*scene);
    for (int i = 0; i < kEmptyCount; ++i)
        scene->empties.push_back(Add<EmptyUpdate>(NewObject("Empty")));
    return scene;
}

// Enables one set, disables the other, runs passes so Start and the first
// texts are behind, then times passes.
void UpdatePasses(benchmark::State& state, bool frontEnd)
{
    static Scene* const scene = NewScene();
    for (OE::Behaviour* b : scene->frontEnd)
        b->set_enabled(frontEnd);
    for (EmptyUpdate* e : scene->empties)
        e->set_enabled(!frontEnd);
    auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    for (int frame = 0; frame < 3; ++frame)
    {
        time.AdvanceFrame();
        BehaviourManagerInstance().Update();
    }
    if (frontEnd && ScriptString::ToUtf8(scene->screen->lapLabel->get_text()) != "2")
    {
        state.SkipWithError("the race screen did not refresh its labels");
        return;
    }
    const uint64_t mallocsBefore = t_MallocCalls;
    for (auto _ : state) {
        BehaviourManagerInstance().Update();
        benchmark::ClobberMemory();
    }
    const double mallocs = static_cast<double>(t_MallocCalls - mallocsBefore);
    state.counters["mallocs/frame"] = mallocs / static_cast<double>(state.iterations());
    if (frontEnd && mallocs > 0)
        state.SkipWithError("the front end's frame allocated while no label text changed");
}

void BM_RaceFrontEndFrame(benchmark::State& state) { UpdatePasses(state, true); }
BENCHMARK(BM_RaceFrontEndFrame)->Unit(benchmark::kMicrosecond);

void BM_BaselineUpdatePass20EmptyComponents(benchmark::State& state) { UpdatePasses(state, false); }
BENCHMARK(BM_BaselineUpdatePass20EmptyComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace RaceFrontEndBench

BENCHMARK_MAIN();
