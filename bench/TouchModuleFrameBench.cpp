// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <array>

#include "EngineApi/CanvasUI/events/InputFrameSupport.h"
#include "MallocCounter.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/Physics2DRaycaster.h"
#include "Scripts/EngineApi/CanvasUI/events/PhysicsRaycaster.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/TouchInputModule.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Physics2D.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

// One frame of the touch input module's event system with two fingers held
// on two buttons at the bottom of a six-level hierarchy (one with a 3D box,
// one with a 2D box) under five raycasters (three 3D, two 2D, each on its
// own camera): the modules ticked, each touch's record brought up to date
// with the sorted hits of every raycaster, its press state, hover and drag
// steps. Beside it the same ten casts issued directly: the camera's ray at
// each finger and the physics query of each raycaster's kind. Both report
// their malloc calls a frame: the script heap's growth under the result
// arrays the physics queries return, the same in both.

namespace TouchModuleBench {

// A button: hears presses, clicks and the hover.
struct Button : OrvaneEngine::ScriptBehaviour {
    int32_t heard;
    void OnPointerEnter(OrvaneEngine::CanvasUI::PointerEventInfo*) { ++heard; }
    void OnPointerLeave(OrvaneEngine::CanvasUI::PointerEventInfo*) { ++heard; }
    void OnPointerPress(OrvaneEngine::CanvasUI::PointerEventInfo*) { ++heard; }
    void OnPointerClick(OrvaneEngine::CanvasUI::PointerEventInfo*) { ++heard; }
};

}  // namespace TouchModuleBench

ORVANE_SCRIPT_CLASS(TouchModuleBench::Button, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerEnterReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerLeaveReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerPressReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver), FIELD(heard), METHOD(OnPointerEnter),
                    METHOD(OnPointerLeave), METHOD(OnPointerPress), METHOD(OnPointerClick));

namespace {

namespace OE = OrvaneEngine;
using namespace OrvaneEngine::CanvasUI;

using InputFrameSupport::kHeight;
using InputFrameSupport::kWidth;
using InputFrameSupport::Node;

constexpr int kLevels = 6;
constexpr size_t kCastsAFrame = 2 * 5;

struct Scene {
    InputFrameSupport::InputWorld world;
    EventSystem* system = nullptr;
    TouchInputModule* module = nullptr;
    std::array<OE::Camera*, 3> cameras3D{};
    std::array<OE::Camera*, 2> cameras2D{};
    std::array<OE::Vector2, 2> fingers{};
    TouchModuleBench::Button* button = nullptr;
};

// Five levels above a button with the collider of the class given, at the
// world point, scaled to the size.
OE::GameObject* Chain(const char* leafName, int colliderClass, OE::Vector3 at, OE::Vector3 size)
{
    OE::GameObject* parent = Node("level 0");
    for (int level = 1; level < kLevels - 1; ++level)
        parent = Node("level", parent);
    OE::GameObject* leaf = Node(leafName, parent);
    AddComponentUnchecked(*InputFrameSupport::NativeOf(leaf), colliderClass, nullptr);
    leaf->get_transform()->set_position(at);
    leaf->get_transform()->set_localScale(size);
    return leaf;
}

// The scene, made once, with both fingers down and the module active.
void MakeScene(Scene& made)
{
    made.world.Start();
    const OE::Quaternion ahead(0, 0, 0, 1);
    const OE::Quaternion alongX(0, 0.70710677f, 0, 0.70710677f);
    for (OE::Camera*& camera : made.cameras3D)
    {
        camera = InputFrameSupport::CameraAt("eye 3D", OE::Vector3(0, 0, -100), true, ahead);
        camera->get_gameObject()->AddComponent(TypeOf<PhysicsRaycaster>());
    }
    for (OE::Camera*& camera : made.cameras2D)
    {
        camera = InputFrameSupport::CameraAt("eye 2D", OE::Vector3(-100, 0, 0), false, alongX);
        camera->get_gameObject()->AddComponent(TypeOf<Physics2DRaycaster>());
    }
    made.fingers = {OE::Vector2(100, 100), OE::Vector2(300, 200)};
    OE::GameObject* button3D = Chain("button 3D", ClassIDs::BoxCollider,
                                     OE::Vector3(100 - kWidth / 2, 100 - kHeight / 2, 0), OE::Vector3(80, 60, 1));
    made.button = static_cast<TouchModuleBench::Button*>(button3D->AddComponent(TypeOf<TouchModuleBench::Button>()));
    OE::GameObject* button2D =
        Chain("button 2D", ClassIDs::BoxCollider2D, OE::Vector3(0, 0, 0), OE::Vector3(10, 1000, 1));
    button2D->AddComponent(TypeOf<TouchModuleBench::Button>());

    OE::GameObject* host = Node("EventSystem");
    made.system = static_cast<EventSystem*>(host->AddComponent(TypeOf<EventSystem>()));
    made.module = static_cast<TouchInputModule*>(host->AddComponent(TypeOf<TouchInputModule>()));

    for (int frame = 0; frame < 3; ++frame)
        made.world.Frame(made.system,
                         {{Vector2f(made.fingers[0].x, made.fingers[0].y), true, 0},
                          {Vector2f(made.fingers[1].x, made.fingers[1].y), true, 1}},
                         1.0 / 60.0);
}

Scene& TheScene()
{
    static Scene scene;
    static const bool made = (MakeScene(scene), true);
    (void)made;
    return scene;
}

void BM_TouchModuleFrameTwoTouchesFiveRaycasters(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (scene.system->get_activeInputModule() != scene.module || scene.module->get_pointerRecordCount() != 2)
        state.SkipWithError("the touch module did not take the two fingers");
    // Warm-up: pools fill, slots and engine calls resolve.
    scene.system->Update();
    // The physics queries return a new result array each (ten a frame, as
    // the direct casts do); the module's own work makes nothing.
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    scene.system->Update();
    if (ScriptRuntime::Get().Heap().ObjectCount() - objectsBefore != kCastsAFrame)
        state.SkipWithError("the frame made script objects beyond the casts' results");
    const uint64_t mallocsBefore = t_MallocCalls;
    for (auto _ : state)
    {
        scene.system->Update();
        benchmark::ClobberMemory();
    }
    state.counters["mallocs"] =
        benchmark::Counter(static_cast<double>(t_MallocCalls - mallocsBefore), benchmark::Counter::kAvgIterations);
    PointerEventInfo* first = scene.module->GetLastPointerRecord(0);
    if (first == nullptr || first->get_hoverTarget() != scene.button->get_gameObject())
        state.SkipWithError("the first finger is not over its button");
}
BENCHMARK(BM_TouchModuleFrameTwoTouchesFiveRaycasters);

void BM_SameCastsIssuedDirectly(benchmark::State& state)
{
    Scene& scene = TheScene();
    const uint64_t mallocsBefore = t_MallocCalls;
    for (auto _ : state)
    {
        for (const OE::Vector2& finger : scene.fingers)
        {
            const OE::Vector3 point(finger.x, finger.y, 0);
            for (OE::Camera* camera : scene.cameras3D)
            {
                const OE::Ray ray = camera->ScreenPointToRay(point);
                const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
                benchmark::DoNotOptimize(OE::Physics::RaycastAll(ray, length, camera->get_cullingMask()));
            }
            for (OE::Camera* camera : scene.cameras2D)
            {
                const OE::Ray ray = camera->ScreenPointToRay(point);
                const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
                const OE::Vector3 origin = ray.get_startPoint();
                const OE::Vector3 heading = ray.get_heading();
                benchmark::DoNotOptimize(OE::Physics2D::RaycastAll(OE::Vector2(origin.x, origin.y),
                                                                   OE::Vector2(heading.x, heading.y), length,
                                                                   camera->get_cullingMask()));
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["mallocs"] =
        benchmark::Counter(static_cast<double>(t_MallocCalls - mallocsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SameCastsIssuedDirectly);

}  // namespace

BENCHMARK_MAIN();
