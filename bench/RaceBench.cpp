// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <chrono>

#include "Racing/RaceFixture.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Rigidbody.h"

// The eight-car AI race of the race fixture, without rendering, on one core:
// the wall time of one simulated second of racing (the first 30 s of a fresh
// race: countdown, start and the first laps, all cars on track), beside the
// real second it simulates (the goal is a ratio: 0.02 is 50 times real
// time), and beside the same scene with every racing script disabled, whose
// cars roll on the car model alone (the scripts' share).

namespace {

namespace OE = OrvaneEngine;

constexpr int kSimulatedSeconds = 30;
constexpr int kFrames = kSimulatedSeconds * 60;

void RunRace(benchmark::State& state, bool racingScripts)
{
    static const bool started = (RaceFixture::Race::StartServices(), true);
    (void)started;
    RaceFixture::Options options;
    options.racingScripts = racingScripts;
    for (auto _ : state)
    {
        RaceFixture::Race race(options);
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
            race.Frame();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(wall.count() / kSimulatedSeconds);
    }
}

void BM_RaceSimulatedSecond(benchmark::State& state) { RunRace(state, true); }
BENCHMARK(BM_RaceSimulatedSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RaceSimulatedSecondPhysicsOnly(benchmark::State& state) { RunRace(state, false); }
BENCHMARK(BM_RaceSimulatedSecondPhysicsOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The real second one simulated second stands for.
void BM_RealSecond(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(1.0);
}
BENCHMARK(BM_RealSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- One car's AI, in a race 8 s after the start (the pack close together) ----

RaceFixture::Race& RunningRace()
{
    static const bool started = (RaceFixture::Race::StartServices(), true);
    (void)started;
    static RaceFixture::Race race{RaceFixture::Options{}};
    static const bool running = [] {
        for (int frame = 0; frame < 60 * 14; ++frame)
            race.Frame();
        return true;
    }();
    (void)running;
    return race;
}

Racing::RacerBasicAI* BasicAI() { return reinterpret_cast<Racing::RacerBasicAI*>(RunningRace().Racers()[2].ai); }
Racing::RacerProAI* ProAI() { return reinterpret_cast<Racing::RacerProAI*>(RunningRace().Racers()[3].ai); }

// The basic racer's frame step and output step, between scans.
void BM_BasicAIStep(benchmark::State& state)
{
    Racing::RacerBasicAI* ai = BasicAI();
    for (auto _ : state)
    {
        ai->scanTimer = 1000.0f;
        ai->Update();
        ai->LateUpdate();
    }
}
BENCHMARK(BM_BasicAIStep);

// The engine queries that step issues: the body's velocity, the car's and
// the waypoint's positions, the aim point into local space, the random draws
// and the controller's inputs written to the engine.
void BM_BasicAIBareQueries(benchmark::State& state)
{
    Racing::RacerBasicAI* ai = BasicAI();
    auto* body = static_cast<OE::Rigidbody*>(ai->get_rigidbody());
    OE::Transform* own = ai->get_transform();
    OE::Transform* waypoint = (*ai->waypoints)[0];
    Racing::CarEngine* engine = RunningRace().Racers()[2].engine;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(body->get_velocity());
        const OE::Vector3 at = waypoint->get_position();
        const OE::Vector3 local = own->InverseTransformPoint({at.x, own->get_position().y, at.z});
        float sum = local.x;
        for (int draw = 0; draw < 4; ++draw)
            sum += OE::Random::Range(0.0f, 1.0f);
        engine->throttle = sum;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BasicAIBareQueries);

// One scan frame of the advanced racer's brain: the sphere scan, the threat
// search and the forward and side ray fans.
void BM_BrainScanFrame(benchmark::State& state)
{
    Racing::RacerProAI* ai = ProAI();
    for (auto _ : state)
    {
        ai->scanTimer = -1.0f;
        ai->mayOvertake = true;
        ai->UpdateBrain();
    }
}
BENCHMARK(BM_BrainScanFrame);

// The physics queries a scan frame issues: the sphere overlap and eight ray
// casts from the front sensor.
void BM_BrainScanBareQueries(benchmark::State& state)
{
    Racing::RacerProAI* ai = ProAI();
    OE::Transform* sensor = ai->frontSensor;
    const int32_t layers = ai->frontLayers.value;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(OE::Physics::OverlapSphere(ai->GetPosition(), ai->scanRadius, layers));
        const OE::Vector3 origin = sensor->get_position();
        for (int ray = 0; ray < 8; ++ray)
        {
            OE::RaycastHit hit{};
            const OE::Vector3 direction = sensor->TransformDirection({-0.5f + 0.125f * ray, 0, 1});
            benchmark::DoNotOptimize(OE::Physics::Raycast(origin, direction, hit, 15.0f, layers));
        }
    }
}
BENCHMARK(BM_BrainScanBareQueries);

}  // namespace

BENCHMARK_MAIN();
