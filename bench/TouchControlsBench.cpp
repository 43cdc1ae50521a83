// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/text/GUITexture.h"
#include "Scripts/EngineApi/GUI/GUITexture.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Input/TouchButton.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One frame of the touch drive controls: five fingers held on the screen go
// into the manager's finger table and twelve buttons hit-test them, beside
// the same five points tested against the twelve buttons' rectangles in a
// plain loop.

namespace {

namespace OE = OrvaneEngine;

constexpr int kButtons = 12;
constexpr int kFingers = 5;

// The rectangles and finger points are kept beside the script objects so that the plain loop tests
// the same numbers the controls were set up with.
struct Scene {
    Racing::TouchDriveManager* manager = nullptr;
    Racing::TouchButton* buttons[kButtons] = {};
    Rectf rects[kButtons];
    Vector2f fingers[kFingers];
};

// Four rows of three 100 px buttons; the fingers rest on five of them.
Scene& SceneOnce()
{
    static Scene scene;
    // The manager pointer doubles as the "already built" mark: the first benchmark to run builds
    // the scene and the others reuse it.
    if (scene.manager != nullptr)
        return scene;
    StartScriptBindings(true);
    GetHeadlessScreen().SetSurfaceSize(1024, 768);
    CreateScreenManager();
    SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    OE::GameObject* host = OE::GameObject::New(ScriptString::NewUtf8("Touch drive"));
    scene.manager = static_cast<Racing::TouchDriveManager*>(host->AddComponent(TypeOf<Racing::TouchDriveManager>()));
    for (int i = 0; i < kButtons; ++i)
    {
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Button"));
        go->get_transform()->SetParent(host->get_transform(), false);
        go->get_transform()->set_localScale({0, 0, 0});
        auto* texture = static_cast<OE::GUITexture*>(go->AddComponent(TypeOf<OE::GUITexture>()));
        // Columns and rows are 150 px apart, which leaves 50 px between buttons. Button 7 is in
        // column 1, row 2, at (250, 400). The last row ends at 550 + 100 = 650, inside the 768 px
        // surface.
        scene.rects[i] = Rectf(float(100 + 150 * (i % 3)), float(100 + 150 * (i / 3)), 100, 100);
        // The inset is set on the engine's own GUITexture behind the script component; the two
        // classes share a name and differ by namespace.
        static_cast<::GUITexture*>(texture->nativeObject)->SetPixelInset(scene.rects[i]);
        scene.buttons[i] = static_cast<Racing::TouchButton*>(go->AddComponent(TypeOf<Racing::TouchButton>()));
    }
    // Called by hand, once the twelve buttons exist; the benchmark calls Update itself in the same
    // way.
    scene.manager->Start();
    // Static because the slots carry its address into the snapshot, which is used after this
    // function returns. The five fingers share this one address and are told apart by id.
    static int identity = 0;
    std::vector<TouchSlot> slots(kFingers);
    for (int f = 0; f < kFingers; ++f)
    {
        // Every second button gets a finger: 0, 2, 4, 6 and 8, all below 12. Finger 2 rests on
        // button 4, whose corner is (250, 250), so it sits at the centre, (300, 300).
        const Rectf& on = scene.rects[f * 2];
        scene.fingers[f] = Vector2f(on.x + 50, on.y + 50);
        slots[f].id = f;
        slots[f].position = scene.fingers[f];
        slots[f].phase = kTouchStationary;
        slots[f].touch = &identity;
        slots[f].frame = 1;
    }
    // Taken once: the fingers are held still, so each iteration works on the same five touches.
    GetTouchSnapshot().Take(slots.data(), kFingers, 1);
    return scene;
}

void BM_FiveFingersOverTwelveTouchControls(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state)
    {
        // The manager goes first because the buttons test the fingers in the table it fills.
        scene.manager->Update();
        for (Racing::TouchButton* button : scene.buttons)
            button->Update();
    }
    benchmark::DoNotOptimize(scene.buttons[0]->state);
}
BENCHMARK(BM_FiveFingersOverTwelveTouchControls);

void BM_PlainRectangleTest(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state)
    {
        int hits = 0;
        for (const Rectf& rect : scene.rects)
        {
            benchmark::DoNotOptimize(rect);
            // The left and top edges count as inside, the right and bottom ones do not: for button
            // 0, x = 100 hits and x = 200 misses. The break lets a button count once, so hits ends
            // at 5.
            for (const Vector2f& finger : scene.fingers)
                if (finger.x >= rect.x && finger.x < rect.x + rect.width && finger.y >= rect.y &&
                    finger.y < rect.y + rect.height)
                {
                    ++hits;
                    break;
                }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainRectangleTest);

// The engine's own hit test of every finger against every button's texture.
void BM_EngineHitTests(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state)
    {
        int hits = 0;
        // There is no early exit here, so this makes 12 * 5 = 60 calls. The plain loop stops at a
        // button's first hit and needs 50 tests: 1 + 2 + 3 + 4 + 5 for the touched buttons and 7 *
        // 5 for the rest.
        for (Racing::TouchButton* button : scene.buttons)
            for (const Vector2f& finger : scene.fingers)
                hits += button->texture->HitTest({finger.x, finger.y, 0}) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_EngineHitTests);

}  // namespace

BENCHMARK_MAIN();
