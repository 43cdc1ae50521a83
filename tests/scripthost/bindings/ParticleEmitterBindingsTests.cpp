// orvane-test: engine-api
#include <gtest/gtest.h>

#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/ParticleEmitter.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptEmitter = OrvaneEngine::ParticleEmitter;

// The fixture builds one emitter on a game object by hand. Tests reach the engine object through
// emitter and the script side through its wrapper, so a value written on one side can be checked
// on the other.
class ParticleEmitterBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        go = MakeGameObject("Sparks", false);
        emitter = CreateSceneObject<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter);
        // The emitter is attached before OnAwake runs, so it already has its game object when it
        // wakes.
        go->AddComponentInternal(emitter);
        emitter->OnAwake(0);
    }

    GameObject* go = nullptr;
    EllipsoidParticleEmitter* emitter = nullptr;
};

}  // namespace

TEST_F(ParticleEmitterBindings, RangesReadAndEmitConvertsTheColour)
{
    // This is a reference into the emitter, so the assignments below change the settings that the
    // script getters read.
    ParticleEmitterSettings& s = emitter->GetSettings();
    s.minSize = 0.25f;
    s.maxSize = 0.5f;
    s.minEnergy = 2.0f;
    s.maxEnergy = 4.0f;
    ScriptEmitter* script = Script<ScriptEmitter>(emitter);
    EXPECT_EQ(script->get_minSize(), 0.25f);
    EXPECT_EQ(script->get_maxSize(), 0.5f);
    EXPECT_EQ(script->get_minEnergy(), 2.0f);
    EXPECT_EQ(script->get_maxEnergy(), 4.0f);

    script->Emit(OrvaneEngine::Vector3(1, 2, 3), OrvaneEngine::Vector3(0, 1, 0), 0.75f, 5.0f,
                 OrvaneEngine::Color(1.5f, 0.5f, -1.0f, 0.25f));
    // Only three fields are set; the others keep the struct's defaults.
    OrvaneEngine::InternalEmitParticleArguments spun;
    spun.energy = 1.0f;
    spun.rotation = 180.0f;
    spun.angularVelocity = -90.0f;
    script->Emit3(&spun);

    ASSERT_EQ(emitter->GetParticles().size(), 2u);
    const LegacyParticle& p = emitter->GetParticles()[0];
    EXPECT_EQ(p.position.z, 3.0f);
    EXPECT_EQ(p.velocity.y, 1.0f);
    EXPECT_EQ(p.size, 0.75f);
    EXPECT_EQ(p.energy, 5.0f);
    EXPECT_EQ(p.startEnergy, 5.0f);
    // The channels are clamped to 0..1 and scaled to 255 with rounding: 1.5 gives 255, 0.5 gives
    // 127.5 and so 128, -1 gives 0, and 0.25 gives 63.75 and so 64.
    EXPECT_EQ(p.color.rgba, ColorRGBA32(255, 128, 0, 64).rgba);
    EXPECT_EQ(p.rotation, 0.0f);
    // Scripts give angles in degrees and particles store radians: 180 becomes pi, and -90 becomes
    // minus half of pi.
    EXPECT_NEAR(emitter->GetParticles()[1].rotation, 3.1415927f, 1e-6f);
    EXPECT_NEAR(emitter->GetParticles()[1].angularVelocity, -1.5707964f, 1e-6f);
}

TEST_F(ParticleEmitterBindings, NullOrDestroyedEmittersRaiseNullReference)
{
    using Getter = float (*)(ScriptObject*);
    // The registered function is called directly because a C++ member call through a null wrapper
    // would be undefined.
    auto minSize = reinterpret_cast<Getter>(ResolveScriptCallable("OrvaneEngine.ParticleEmitter::get_minSize()"));
    ASSERT_NE(minSize, nullptr);
    EXPECT_EQ(RaisedBy([&] { minSize(nullptr); }), "System.NullReferenceException:");

    ScriptEmitter* dead = Script<ScriptEmitter>(emitter);
    // Destroying the game object takes its emitter along, while the wrapper fetched before remains
    // usable as a dead one.
    DestroyGameObject(go);
    OrvaneEngine::InternalEmitParticleArguments arguments;
    EXPECT_EQ(RaisedBy([&] { dead->Emit3(&arguments); }), "System.NullReferenceException:");
}
