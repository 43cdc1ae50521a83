// The 2D physics step of the engine (world step, write-back into 1,000
// transforms, contact reports) beside a raw Box2D step of the same scene in
// the same run: 1,000 dynamic unit boxes in a 40 x 25 grid falling onto a
// static ground box, 8 velocity and 3 position iterations, steps of 0.02 s.
// Both run the same 200 steps from the same start (a fresh world each
// repetition), so the scene goes through the same fall, pile-up and settling.
#include <benchmark/benchmark.h>

#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kSteps = 200;
constexpr float kTimeStep = 0.02f;
constexpr float kSpacing = 1.5f;
constexpr float kGroundWidth = 70.0f;
constexpr float kSkin = 0.01f;

b2Vec2 BoxPosition(int column, int row)
{
    return b2Vec2((column - kColumns / 2) * kSpacing, 2.0f + row * kSpacing);
}

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartSceneRuntime();
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    auto* settings = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
    SetManagerSlot(kPhysics2DSettingsSlot, settings);
    settings->OnAwake(0);
}

GameObject* MakeBoxObject(const b2Vec2& position, bool dynamic, float width)
{
    GameObject* go = MakeGameObject("box", false, true);
    go->GetTransform()->Reset();
    go->GetTransform()->SetPosition(Vector3f(position.x, position.y, 0.0f));
    if (dynamic)
        AddComponentUnchecked(*go, ClassIDs::Rigidbody2D, nullptr);
    auto* box = static_cast<BoxCollider2D*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider2D, nullptr));
    box->SetSize(Vector2f(width, 1.0f));
    return go;
}

void BM_Physics2DManagerFixedUpdate(benchmark::State& state)
{
    StartOnce();
    std::vector<GameObject*> objects;
    objects.push_back(MakeBoxObject(b2Vec2(0.0f, 0.0f), false, kGroundWidth));
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            objects.push_back(MakeBoxObject(BoxPosition(column, row), true, 1.0f));
    Physics2DManager& manager = *GetPhysics2DManager();
    for (auto _ : state)
        manager.FixedUpdate();
    for (GameObject* go : objects)
        DestroyGameObject(go);
    // As after a scene unload: the emptied world is made anew, so the next
    // repetition starts from a fresh world as the raw one does. A reused world
    // hands out its broad-phase proxies in another order, which changes the
    // solver's order and with it the outcome (stacks that fall over).
    Physics2DModule::ResetWorldIfEmpty();
}
BENCHMARK(BM_Physics2DManagerFixedUpdate)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// The same scene on Box2D alone: the same shapes (skin included), density,
// friction and step.
void BM_BaselineBox2DWorldStep(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    b2PolygonShape shape;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = 0.4f;
    b2BodyDef ground;
    shape.SetAsBox(0.5f * kGroundWidth, 0.5f);
    shape.m_radius = kSkin;
    world.CreateBody(&ground)->CreateFixture(&fixture);
    shape.SetAsBox(0.5f, 0.5f);
    shape.m_radius = kSkin;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.angularDamping = 0.05f;
            def.position = BoxPosition(column, row);
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
    for (auto _ : state)
        world.Step(kTimeStep, 8, 3);
}
BENCHMARK(BM_BaselineBox2DWorldStep)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
