// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestQuad.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The event camera's work beside the engine calls it stands on:
// - one frame of an event camera (Widgets3D) with five held fingers over 200
//   widget colliders (100 cells of a 10 x 10 grid, each a background widget
//   with a button widget over it, so that every finger's ray hits two and
//   the hits are sorted by widget depth), beside the five RaycastAll calls
//   along the same rays alone; the frame must allocate nothing (counter
//   "mallocs/frame");
// - one UI event sent to an object with one receiver while an event
//   observer takes a copy, beside the two SendMessage calls it makes.
namespace UICameraBench {

namespace OE = OrvaneEngine;
using Pelk::UICamera;

struct ClickCounter : OE::ScriptBehaviour {
    int32_t clicks = 0;
    void OnClick() { ++clicks; }
};

}  // namespace UICameraBench

ORVANE_SCRIPT_CLASS(UICameraBench::ClickCounter, OrvaneEngine::ScriptBehaviour, FIELD(clicks), METHOD(OnClick));

namespace UICameraBench {

namespace {

constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 760;
constexpr int kColumns = 10;
constexpr int kRows = 10;
constexpr int kCellWidth = kScreenWidth / kColumns;
constexpr int kCellHeight = kScreenHeight / kRows;
constexpr int kFingers = 5;

OE::GameObject* NewObject(const char* name, OE::GameObject* parent)
{
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// The screen pixel of finger i: the middle of cell 11 i (down the diagonal).
OE::Vector2 FingerPixel(int finger)
{
    const int cell = finger * (kColumns + 1);
    return {(static_cast<float>(cell % kColumns) + 0.5f) * kCellWidth,
            (static_cast<float>(cell / kColumns) + 0.5f) * kCellHeight};
}

// Five fingers held down: began in the first frame, stationary afterwards.
bool s_FingersBegan = false;
int32_t FingerCount() { return kFingers; }
UICamera::Touch Finger(int32_t index)
{
    UICamera::Touch touch;
    touch.touchId = index;
    touch.phase = s_FingersBegan ? 2 : 0;
    touch.screenPosition = FingerPixel(index);
    return touch;
}

// A widget of the size and depth with a box collider of its size.
void AddWidget(OE::GameObject* go, OE::Material* material, int width, int height, int depth)
{
    auto* quad = static_cast<PelkTests::PelkTestQuad*>(go->AddComponent(TypeOf<PelkTests::PelkTestQuad>()));
    quad->quadMaterial = material;
    quad->SetSize(width, height);
    quad->depth = depth;
    auto* box = go->AddComponent<OE::BoxCollider>();
    box->set_size({static_cast<float>(width), static_cast<float>(height), 1.0f});
}

struct Scene {
    UICamera* events = nullptr;
    OE::Camera* camera = nullptr;
    std::vector<OE::Ray> rays;
    float rayLength = 0.0f;
    // The sending row's target, observer and message name.
    OE::GameObject* target = nullptr;
    OE::GameObject* observer = nullptr;
    ScriptString* message = nullptr;
    std::vector<uint32_t> handles;
};

void RunFrames(TimeManager& time, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        time.AdvanceFrame();
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
    }
}

void BuildWidgets(Scene& scene)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Quad" { SubShader { Pass { } } })");
    auto* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
    OE::GameObject* panel = NewObject("Panel", nullptr);
    panel->AddComponent(TypeOf<Pelk::UIPanel>());
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const float x = (static_cast<float>(cell % kColumns) + 0.5f) * kCellWidth - kScreenWidth * 0.5f;
        const float y = (static_cast<float>(cell / kColumns) + 0.5f) * kCellHeight - kScreenHeight * 0.5f;
        OE::GameObject* background = NewObject("Background", panel);
        background->get_transform()->set_localPosition({x, y, 0.0f});
        AddWidget(background, material, kCellWidth - 4, kCellHeight - 4, 2 * cell);
        OE::GameObject* button = NewObject("Button", background);
        button->get_transform()->set_localPosition({0.0f, 0.0f, -1.0f});
        AddWidget(button, material, kCellWidth - 20, kCellHeight - 20, 2 * cell + 1);
    }
    OE::GameObject* eye = NewObject("Camera", nullptr);
    eye->get_transform()->set_position({0.0f, 0.0f, -10.0f});
    scene.camera = eye->AddComponent<OE::Camera>();
    scene.camera->set_orthographic(true);
    scene.camera->set_orthographicSize(kScreenHeight * 0.5f);
    scene.events = eye->AddComponent<UICamera>();
    scene.rayLength = scene.camera->get_farClipPlane() - scene.camera->get_nearClipPlane();
    for (int finger = 0; finger < kFingers; ++finger) {
        const OE::Vector2 pixel = FingerPixel(finger);
        scene.rays.push_back(scene.camera->ScreenPointToRay({pixel.x, pixel.y, 0.0f}));
    }
}

void BuildReceivers(Scene& scene)
{
    scene.target = NewObject("Target", nullptr);
    scene.target->AddComponent(TypeOf<ClickCounter>());
    scene.observer = NewObject("Observer", nullptr);
    scene.observer->AddComponent(TypeOf<ClickCounter>());
    scene.message = ScriptString::NewUtf8("OnClick");
    scene.handles.push_back(ScriptRuntime::Get().Handles().NewStrong(scene.message));
}

Scene& SceneOnce()
{
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    scene = new Scene;
    GetGraphicsCaps() = GraphicsCaps();
    StartScriptBindings(true, true);
    Tintscript::InitShaderGlobals();
    CreateScreenManager();
    PlayerApi::SurfaceSizeChanged(kScreenWidth, kScreenHeight, ScreenManager::kLandscapeLeft);
    SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
    auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
    time.ResetTime();
    BuildWidgets(*scene);
    BuildReceivers(*scene);
    UICamera::touchCountQuery = &FingerCount;
    UICamera::touchQuery = &Finger;
    // The widgets start, join the panel and build their geometry; the
    // fingers go down in the last of these frames.
    RunFrames(time, 3);
    s_FingersBegan = true;
    scene->events->Update();
    return *scene;
}

void BM_EventCameraFrame5Touches200Widgets(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    uint64_t mallocs = 0;
    for (auto _ : state) {
        const uint64_t before = t_MallocCalls;
        scene.events->Update();
        mallocs += t_MallocCalls - before;
    }
    // Every finger holds the button of its cell.
    if (UICamera::CountTouchPointers() != kFingers || UICamera::rayHitObject == nullptr ||
        ScriptString::ToUtf8(UICamera::rayHitObject->get_name()) != "Button")
        state.SkipWithError("the fingers do not hold the buttons");
    state.counters["mallocs/frame"] = static_cast<double>(mallocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EventCameraFrame5Touches200Widgets);

void BM_Baseline5RaycastAll(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    int32_t hits = 0;
    uint64_t mallocs = 0;
    for (auto _ : state) {
        const uint64_t before = t_MallocCalls;
        for (const OE::Ray& ray : scene.rays) {
            Array<OE::RaycastHit>* all = OE::Physics::RaycastAll(ray, scene.rayLength, -1);
            hits += all->Count();
            benchmark::DoNotOptimize(all);
        }
        mallocs += t_MallocCalls - before;
    }
    state.counters["mallocs/frame"] = static_cast<double>(mallocs) / static_cast<double>(state.iterations());
    if (hits != static_cast<int32_t>(state.iterations()) * kFingers * 2)
        state.SkipWithError("a ray does not hit its two widgets");
}
BENCHMARK(BM_Baseline5RaycastAll);

void BM_SendUIEventWithObserver(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    UICamera::eventObserver = scene.observer;
    for (auto _ : state)
        UICamera::SendUIEvent(scene.target, scene.message, nullptr);
    UICamera::eventObserver = nullptr;
    if (scene.observer->GetComponent<ClickCounter>()->clicks != scene.target->GetComponent<ClickCounter>()->clicks)
        state.SkipWithError("the observer missed events");
}
BENCHMARK(BM_SendUIEventWithObserver);

void BM_BaselineTwoSendMessages(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state) {
        scene.target->SendMessage(scene.message, nullptr, OE::SendMessageOptions::DontRequireReceiver);
        scene.observer->SendMessage(scene.message, nullptr, OE::SendMessageOptions::DontRequireReceiver);
    }
}
BENCHMARK(BM_BaselineTwoSendMessages);

}  // namespace

}  // namespace UICameraBench

BENCHMARK_MAIN();
