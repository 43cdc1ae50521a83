#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "geometry/particles/ParticleTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "tests/core/memory/LogCapture.h"

// Particle systems whose stored times, curves and rates are damaged (NaN,
// infinite, negative, zero or huge), written by the engine's writer and read
// back through the component's read transfer. Loading, the awake's play with
// its prewarm, restarts and frames must all finish, and leave a clock inside
// the cycle and particles that die; a lifetime too long for any prewarm is
// refused with the precision error.

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kMostFloat = std::numeric_limits<float>::max();
const char* const kPrecisionError =
    "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.";

// Ends the test program with a message when the guarded scope still runs
// after `limit`: a hang then fails at once rather than at the test timeout.
class HangGuard {
public:
    HangGuard(std::string what, std::chrono::seconds limit)
        : m_Watch([this, what = std::move(what), limit] { Watch(what, limit); })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Finished = true;
        }
        m_Done.notify_one();
        m_Watch.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void Watch(const std::string& what, std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Done.wait_for(lock, limit, [this] { return m_Finished; }))
            return;
        std::fprintf(stderr, "HANG: %s did not finish within %lld s\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Finished = false;
    std::thread m_Watch;  // last: it starts once the members it waits on exist
};

// Two keys, at normalized times 0 and 1 unless given, both of `value` and
// `slope`.
void SetCurve(MinMaxCurve& curve, float value, float slope = 0.0f, float firstTime = 0.0f, float lastTime = 1.0f)
{
    curve.minMaxState = kMinMaxCurve;
    curve.maxCurve = AnimationCurve();
    curve.maxCurve.GetKeys().push_back(Keyframe(firstTime, value, slope, slope));
    curve.maxCurve.GetKeys().push_back(Keyframe(lastTime, value, slope, slope));
    curve.maxCurve.ResetEvalCaches();
}

using Damage = std::function<void(ParticleSystem&)>;

// The start lifetime as such a curve.
Damage LifetimeKeys(float value, float slope = 0.0f, float firstTime = 0.0f, float lastTime = 1.0f)
{
    return [=](ParticleSystem& s) { SetCurve(s.GetInitialModule().startLifetime, value, slope, firstTime, lastTime); };
}

struct DamageCase {
    const char* name;
    // The start lifetime reaches past any window the fixed step resolves:
    // every prewarm refuses it with the precision error.
    bool refused;
    Damage damage;
};

const DamageCase kCases[] = {
    {"lifetime key huge", true, LifetimeKeys(1.0e30f)},
    // Far past what a float resolves against the cycle: winding the prewarm
    // start into the cycle by whole cycles no longer moves it.
    {"lifetime key past the cycle's resolution", true, LifetimeKeys(3.35224962e15f)},
    {"short cycle, lifetime key past its resolution", true,
     [](ParticleSystem& s) {
         s.GetMainSettings().lengthInSec = 0.3f;
         SetCurve(s.GetInitialModule().startLifetime, 2.00484057e14f);
     }},
    {"lifetime key largest float", true, LifetimeKeys(kMostFloat)},
    {"lifetime key NaN", true, LifetimeKeys(kNaN)},
    {"lifetime key infinite", true, LifetimeKeys(kInfinity)},
    {"lifetime slopes huge", true, LifetimeKeys(1.0f, 1.0e30f)},
    // Long, but resolved by the fixed step: the prewarm winds the emission
    // through the last of its span only.
    {"lifetime key long", false, LifetimeKeys(4.0e5f)},
    {"lifetime key negative", false, LifetimeKeys(-1.0e6f)},
    {"lifetime key huge negative", false, LifetimeKeys(-1.0e30f)},
    {"lifetime key times NaN and huge", false, LifetimeKeys(2.0f, 0.0f, kNaN, 1.0e30f)},
    {"lifetime scalar NaN", false, [](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = kNaN; }},
    {"lifetime scalar infinite", false,
     [](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = kInfinity; }},
    {"lifetime random constants NaN", false,
     [](ParticleSystem& s) {
         MinMaxCurve& lifetime = s.GetInitialModule().startLifetime;
         SetCurve(lifetime, 3.0e4f);
         lifetime.minCurve = lifetime.maxCurve;
         lifetime.minCurve.GetKeys()[0].value = kNaN;
         lifetime.minMaxState = kMinMaxRandomConstants;
     }},
    {"duration NaN", false, [](ParticleSystem& s) { s.GetMainSettings().lengthInSec = kNaN; }},
    {"duration zero", false, [](ParticleSystem& s) { s.GetMainSettings().lengthInSec = 0.0f; }},
    {"duration negative", false, [](ParticleSystem& s) { s.GetMainSettings().lengthInSec = -5.0f; }},
    {"duration huge", false, [](ParticleSystem& s) { s.GetMainSettings().lengthInSec = 1.0e30f; }},
    {"duration and lifetime huge", true,
     [](ParticleSystem& s) {
         s.GetMainSettings().lengthInSec = kInfinity;
         SetCurve(s.GetInitialModule().startLifetime, 1.0e30f);
     }},
    {"start delay infinite", false, [](ParticleSystem& s) { s.GetMainSettings().startDelay = kInfinity; }},
    {"start delay NaN", false, [](ParticleSystem& s) { s.GetMainSettings().startDelay = kNaN; }},
    {"speed huge", false, [](ParticleSystem& s) { s.GetMainSettings().speed = 1.0e30f; }},
    {"speed infinite", false, [](ParticleSystem& s) { s.GetMainSettings().speed = kInfinity; }},
    {"speed and start delay infinite", false,
     [](ParticleSystem& s) {
         s.GetMainSettings().speed = kInfinity;
         s.GetMainSettings().startDelay = kInfinity;
     }},
    {"rate NaN", false, [](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = kNaN; }},
    {"rate infinite", false, [](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = kInfinity; }},
    {"rate key huge", false, [](ParticleSystem& s) { SetCurve(s.GetEmissionModule().rate, 1.0e30f); }},
    {"rate by distance infinite", false,
     [](ParticleSystem& s) {
         s.GetEmissionModule().m_Type = EmissionModule::kByDistance;
         s.GetEmissionModule().rate.scalar = kInfinity;
     }},
    {"burst times damaged", false,
     [](ParticleSystem& s) {
         EmissionModule& emission = s.GetEmissionModule();
         emission.m_BurstCount = 4;
         const float times[] = {kNaN, kInfinity, -1.0e30f, 1.0e30f};
         for (int i = 0; i < 4; ++i) {
             emission.burstTimes[i] = times[i];
             emission.burstCounts[i] = 0xFFFF;
         }
     }},
};

class ParticleSystemDamagedDataTest : public testing::Test, protected ParticleSceneFixture {
protected:
    // The stored bytes of a looping, prewarming system of 200 particles at
    // most, damaged as the case says.
    static LabeledArray<uint8_t> DamagedBytes(const DamageCase& c)
    {
        auto* writer = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
        writer->GetMainSettings().randomSeed = 7;
        writer->GetMainSettings().prewarm = true;
        writer->GetInitialModule().maxNumParticles = 200;
        writer->GetEmissionModule().rate.scalar = 50.0f;
        c.damage(*writer);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*writer, bytes, kSkipHierarchyLinks);
        DestroyObjectAndFree(writer);
        return bytes;
    }

    // What a step may leave, whatever the data said.
    static void ExpectSane(const ParticleSystem& system, const char* name, const char* after)
    {
        const ParticleRunState& state = system.GetRunState();
        const float length = system.GetMainSettings().lengthInSec;
        EXPECT_TRUE(std::isfinite(length)) << name << " " << after;
        EXPECT_TRUE(state.time >= 0.0f && state.time <= length) << name << " " << after << ": time " << state.time;
        const ParticleArrays& p = system.GetParticles();
        EXPECT_LE(p.Count(), 200u) << name << " " << after;
        for (size_t i = 0; i < p.Count(); ++i) {
            ASSERT_TRUE(std::isfinite(p.lifetime[i]) && p.lifetime[i] >= 0.0f)
                << name << " " << after << ": particle " << i << " lifetime " << p.lifetime[i];
            ASSERT_TRUE(std::isfinite(p.startLifetime[i]))
                << name << " " << after << ": particle " << i << " start lifetime " << p.startLifetime[i];
        }
    }
};

} // namespace

TEST_F(ParticleSystemDamagedDataTest, LoadingPrewarmAndSimulationFinishInRange)
{
    LogCapture log;
    for (const DamageCase& c : kCases) {
        const LabeledArray<uint8_t> bytes = DamagedBytes(c);
        HangGuard guard(std::string("a particle system with ") + c.name, std::chrono::seconds(30));
        ParticleSystem* system = AddSystemTo(*MakeGameObject("fx", false, true), [&bytes](ParticleSystem& s) {
            ReadObjectFromBytes(s, bytes, kSkipHierarchyLinks);
        });
        ExpectSane(*system, c.name, "the awake");
        system->Simulate(true, 1.0f);
        ExpectSane(*system, c.name, "a restart");
        system->Simulate(true, 1000.0f);
        ExpectSane(*system, c.name, "a long restart");
        system->Play(true);
        for (int frame = 0; frame < 5; ++frame)
            Frame(0.05);
        ExpectSane(*system, c.name, "frames");
        DestroyGameObject(&system->GetGameObject());
        EXPECT_EQ(!LogCapture::Entries().empty(), c.refused) << c.name;
        for (const LogCapture::Entry& entry : LogCapture::Entries())
            EXPECT_EQ(entry.message, kPrecisionError) << c.name;
        LogCapture::Entries().clear();
    }
}
