// orvane-test: game-scripts
// The wheels' ground surfaces: which entries a step applies, the default
// skid marks and dust, grip losses, particles, ground textures from a
// material or the active terrain, and the terrain's bad look-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Racing/CarTestSupport.h"
#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Terrain.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"
#include "Scripts/Racing/Car/TerrainSurface.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Tools/DataBuilder/TerrainBuilder.h"
#include "tests/ConsoleCapture.h"

using Racing::CarWheel;
using Racing::Skidmarks;
using Racing::SurfaceEffectEntry;
using Racing::SurfaceEffectsManager;

namespace surface_effects_tests {

// Builds a car with one wheel over flat ground and counts what a step does to that wheel. Surface
// entries come from Counting, which gives each its own Skidmarks object, go into a table through
// Table, and reach the wheel through GroundedWheel. After Step, Applied reads how many marks an
// entry laid, which stands for how often the wheel applied it. Tests of a single application skip
// the table and call ApplySurface with a hit from HitAt.
class GroundSurfaces : public CarScene {
protected:
    // A wheel 0.3 m above the ground tiles (which have no renderer) under a
    // resting body, using the surface table when given one.
    CarWheel* GroundedWheel(SurfaceEffectsManager* table = nullptr, OE::Vector3 at = {0, 0.6f, 0})
    {
        // The wheel hangs 0.3 m below the body, so at.y must be the ground height plus 0.6 to keep
        // the wheel 0.3 m above it: 0.6 over the tiles puts the wheel at 0.3.
        GameObject* car = Body("Car", {at.x, at.y, at.z}, 1500);
        CarWheel* wheel = Wheel(car, "Wheel", {0, -0.3f, 0});
        // The flag follows the table, so calling without a table selects the wheel's default marks
        // and dust instead of the entries.
        wheel->useSurfaceEffects = table != nullptr;
        wheel->surfaceEffects = table;
        return wheel;
    }

    // Skid marks on their own object, started: their mark count tells how
    // often an entry holding them was applied.
    OE::GameObject* MarksObject()
    {
        GameObject* go = Node("Marks");
        // The tests' scene runtime gives the name "MeshFilter" to a recording
        // double: the engine's filter is made by class id.
        go->AddComponentInternal(CreateSceneObject<::MeshFilter>(ClassIDs::MeshFilter));
        AddScript<Skidmarks>(go)->Start();
        return Script<OE::GameObject>(go);
    }

    // An emitter of particles of size 0.5 living 2 s, on its own object.
    EllipsoidParticleEmitter* Emitter()
    {
        GameObject* go = Node("Particles");
        auto* emitter = CreateSceneObject<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter);
        go->AddComponentInternal(emitter);
        emitter->Reset();
        emitter->OnAwake(0);
        ParticleEmitterSettings& s = emitter->GetSettings();
        // Equal minimum and maximum leave no random spread, so a test can compare a particle's
        // size and energy exactly.
        s.minSize = s.maxSize = 0.5f;
        s.minEnergy = s.maxEnergy = 2.0f;
        return emitter;
    }

    // Entries refer to their particles by game object and not by emitter, so the emitter's owner
    // has to be handed over as its script object.
    static OE::GameObject* HolderOf(EllipsoidParticleEmitter* emitter)
    {
        return Script<OE::GameObject>(emitter->GetGameObjectPtr());
    }

    // An entry for `texture` that lays a skid mark at every application.
    SurfaceEffectEntry* Counting(OE::Texture* texture)
    {
        auto* entry = Racing::NewConstructed<SurfaceEffectEntry>();
        entry->texture = texture;
        // A separate object for each entry keeps the counts apart: two entries sharing one
        // Skidmarks would add to the same numMarks.
        entry->skidmarksObject = MarksObject();
        // A mark is laid when the absolute slip ratio is above the threshold. A resting wheel has
        // a ratio near 0, which is above -1, so even a car that does not move leaves one mark an
        // application.
        entry->skidThreshold = -1.0f;
        return entry;
    }

    // Valid only for entries made by Counting, or others whose object holds a Skidmarks: the
    // component is used without a null check.
    static int32_t Applied(SurfaceEffectEntry* entry)
    {
        return entry->skidmarksObject->GetComponent<Skidmarks>()->numMarks;
    }

    // The list is created even when there are no entries, so an empty table differs from a missing
    // list. A null fallback and null entries are stored as they are, and the order of the entries
    // is kept because the wheel's result depends on it.
    SurfaceEffectsManager* Table(SurfaceEffectEntry* fallback, const std::vector<SurfaceEffectEntry*>& entries)
    {
        auto* table = AddScript<SurfaceEffectsManager>(Node("SurfaceEffects"));
        table->defaultSurface = fallback;
        table->surfaces = NewScriptObject<System::Collections::Generic::List<SurfaceEffectEntry*>>();
        for (SurfaceEffectEntry* entry : entries)
            table->surfaces->Add(entry);
        return table;
    }

    // The name matters beyond telling textures apart: the wheel reports it as its surfaceName once
    // it stands on a surface with this texture.
    OE::Texture2D* NamedTexture(const char* name)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        texture->SetName(name);
        return Script<OE::Texture2D>(texture);
    }

    // A flat hit with just a point and an upward normal, enough for calling ApplySurface directly.
    // The rest of the hit stays as constructed.
    static OE::RaycastHit HitAt(OE::Vector3 point)
    {
        OE::RaycastHit hit;
        hit.m_Point = point;
        hit.m_Normal = OE::Vector3(0, 1, 0);
        return hit;
    }
};

}  // namespace surface_effects_tests

using namespace surface_effects_tests;

// The wheel walks the list in order. Until a match is found, each entry that does not match
// applies the default once; a matching entry applies itself; after a match, entries that do not
// match do nothing. In the second case the two asphalt entries give two defaults, the null gives
// none, and the fourth entry is then applied itself.
TEST_F(GroundSurfaces, TheDefaultStandsInForEveryEntryBeforeTheMatch)
{
    // The tiles have no texture: entries keyed by none match them.
    OE::Texture2D* asphalt = NamedTexture("Asphalt");
    // The applied counts run parallel to keys, so a null entry still needs a number there to keep
    // the indexes in line, though it is not checked.
    struct Case {
        const char* what;
        std::vector<int> keys;  // 0 asphalt, 1 none, -1 a null entry
        int defaults;
        std::vector<int> applied;
    };
    const Case cases[] = {
        {"an empty list", {}, 1, {}},
        {"only the third matches, a null entry skipped", {0, -1, 0, 1}, 2, {0, 0, 0, 1}},
        {"the match first: later entries ignored", {1, 0}, 0, {1, 0}},
        {"no match: the default once an entry", {0, 0}, 2, {0, 0}},
        {"two matches: both applied", {0, 1, 1}, 1, {0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SurfaceEffectEntry* fallback = Counting(nullptr);
        std::vector<SurfaceEffectEntry*> entries;
        for (int key : c.keys)
            entries.push_back(key < 0 ? nullptr : Counting(key == 0 ? asphalt : nullptr));
        // The cars of earlier cases stay in the scene and are stepped again, so each case gets its
        // own spot, 10 m further along z: 0, 10, 20, 30 and 40. Their counts go on growing, but
        // they are read right after their own first step.
        CarWheel* wheel = GroundedWheel(Table(fallback, entries), {0, 0.6f, float(&c - cases) * 10.0f});
        Step();
        ASSERT_TRUE(wheel->onGround) << c.what;
        EXPECT_EQ(Applied(fallback), c.defaults) << c.what;
        // A null entry has no marks object to count on, so Applied must not be called for it.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] != nullptr)
                EXPECT_EQ(Applied(entries[i]), c.applied[i]) << c.what << ", entry " << i;
        // The tiles name no surface, so touching them must not be reported as a change of surface.
        EXPECT_FALSE(wheel->surfaceChanged) << c.what;
    }
    // Also covers the null entry, which must be passed over without raising.
    EXPECT_EQ(LoggedExceptions(), 0);
}

TEST_F(GroundSurfaces, TheDefaultIsAppliedOnceAStepWithAnEmptyList)
{
    SurfaceEffectEntry* fallback = Counting(nullptr);
    GroundedWheel(Table(fallback, {}));
    // The surface stays the same over the three steps, so three marks show that the default is
    // applied anew each step and not just on first contact.
    Steps(3);
    EXPECT_EQ(Applied(fallback), 3);
}

TEST_F(GroundSurfaces, WithoutADefaultTheWheelKeepsItsOwnGrip)
{
    // This entry never matches the bare tiles, so with no default either, nothing in the table can
    // be applied.
    SurfaceEffectEntry* asphalt = Counting(NamedTexture("Asphalt"));
    CarWheel* wheel = GroundedWheel(Table(nullptr, {asphalt}));
    wheel->grip = 0.9f;
    wheel->sideGrip = 0.8f;
    // Stale values, as if left by an earlier surface. The step has to put back 0.9, 0.8 and no
    // drag, or the wheel would keep the old surface's grip.
    wheel->currentGrip = wheel->currentSideGrip = 0.2f;
    wheel->surfaceDrag = 3.0f;
    Step();
    ASSERT_TRUE(wheel->onGround);
    EXPECT_EQ(wheel->currentGrip, 0.9f);
    EXPECT_EQ(wheel->currentSideGrip, 0.8f);
    EXPECT_EQ(wheel->surfaceDrag, 0.0f);
    EXPECT_EQ(wheel->lastSkid, -1);
    EXPECT_EQ(LoggedExceptions(), 0);
}

// A loss is a percentage taken off the wheel's own grip: 25 leaves 1 x 0.75 = 0.75 and, sideways,
// 2 x 0.75 = 1.5. A negative loss adds no grip, and 100 leaves none.
TEST_F(GroundSurfaces, GripLossesLowerTheGripByTheirShare)
{
    CarWheel* wheel = GroundedWheel();
    wheel->grip = 1.0f;
    wheel->sideGrip = 2.0f;
    struct Case {
        float loss, grip, sideGrip;
    };
    // One wheel goes through all the cases. Full grip at loss 0, right after loss 25, shows that
    // losses start from grip and sideGrip and do not build up on the current values.
    for (const Case c : {Case{25, 0.75f, 1.5f}, Case{0, 1.0f, 2.0f}, Case{-10, 1.0f, 2.0f}, Case{100, 0.0f, 0.0f}})
    {
        auto* entry = Racing::NewConstructed<SurfaceEffectEntry>();
        entry->gripLoss = entry->sideGripLoss = c.loss;
        entry->drag = 0.5f;
        entry->angularDrag = 0.25f;
        wheel->ApplySurface(entry, HitAt({}));
        EXPECT_FLOAT_EQ(wheel->currentGrip, c.grip) << c.loss;
        EXPECT_FLOAT_EQ(wheel->currentSideGrip, c.sideGrip) << c.loss;
        EXPECT_EQ(wheel->surfaceDrag, 0.5f);
        EXPECT_EQ(wheel->surfaceAngularDrag, 0.25f);
    }
}

// ApplySurface is called three times by hand with chosen slip and spin, and the scene is not
// stepped in between. The emitters therefore keep their particles, and the counts are totals over
// the calls so far.
TEST_F(GroundSurfaces, ParticlesAndTrackMarksFollowSlipAndSpin)
{
    CarWheel* wheel = GroundedWheel();
    EllipsoidParticleEmitter* dust = Emitter();
    EllipsoidParticleEmitter* spray = Emitter();
    EllipsoidParticleEmitter* dirt = Emitter();
    auto* entry = Racing::NewConstructed<SurfaceEffectEntry>();
    // Skid and track marks get separate objects, so each strip has its own numbering and both can
    // start at 0.
    entry->skidmarksObject = MarksObject();
    entry->trackmarksObject = MarksObject();
    entry->skidParticles = HolderOf(dust);
    entry->spinParticles = HolderOf(spray);
    entry->rollParticles = HolderOf(dirt);
    // Slip ratio and spin are negative here to show that their size decides and not their sign: a
    // mark intensity must come out as 0.5, and the spin of 20 passes the spray's limit.
    wheel->slipRatio = -0.5f;
    wheel->slipVelocity = 4.0f;
    wheel->angularVelocity = -20.0f;
    // Set by hand because no step runs to find the change. It holds back the rolling dirt for this
    // application only.
    wheel->surfaceChanged = true;
    const OE::Vector3 point(3, 0, 7);
    wheel->ApplySurface(entry, HitAt(point));
    EXPECT_EQ(wheel->lastSkid, 0);
    EXPECT_EQ((*wheel->skidmarks->marks)[0].intensity, 0.5f) << "|slip ratio|";
    EXPECT_EQ(wheel->lastTrack, 0);
    EXPECT_EQ((*wheel->trackmarks->marks)[0].intensity, 0.8f);
    ASSERT_EQ(dust->GetParticles().size(), 1u);
    const LegacyParticle& p = dust->GetParticles()[0];
    EXPECT_EQ(p.velocity.x, 0.2f);
    EXPECT_EQ(p.velocity.y, 0.0f);
    // The particle may be scattered around the contact point, so its place is checked within 0.1 m
    // and not exactly.
    EXPECT_LE(std::fabs(p.position.x - 3.0f), 0.1f);
    EXPECT_LE(std::fabs(p.position.z - 7.0f), 0.1f);
    EXPECT_EQ(p.size, 0.5f);
    EXPECT_EQ(p.energy, 2.0f);
    EXPECT_EQ(p.color.rgba, ColorRGBA32(255, 255, 255, 255).rgba);
    ASSERT_EQ(spray->GetParticles().size(), 1u);
    EXPECT_EQ(spray->GetParticles()[0].velocity.y, 1.0f);
    EXPECT_EQ(dirt->GetParticles().size(), 0u) << "no rolling dirt in the step the surface changed";

    // The second application lies between the limits: slip 0.1 ends the skid strip and adds no
    // dust, while a spin of 10 is enough for track marks and rolling dirt but not for spray.
    wheel->surfaceChanged = false;
    wheel->slipRatio = 0.1f;
    wheel->angularVelocity = 10.0f;
    wheel->ApplySurface(entry, HitAt(point));
    EXPECT_EQ(wheel->lastSkid, -1) << "0.1 is not above the threshold of 0.2";
    EXPECT_EQ(wheel->lastTrack, 1) << "the track strip goes on";
    EXPECT_EQ(dust->GetParticles().size(), 1u);
    EXPECT_EQ(spray->GetParticles().size(), 1u) << "10 rad/s is below the spray's 15";
    EXPECT_EQ(dirt->GetParticles().size(), 1u);

    // The limit of 5 is exclusive. At exactly 5 the track strip ends, and no rolling dirt is added
    // either.
    wheel->angularVelocity = 5.0f;
    wheel->ApplySurface(entry, HitAt(point));
    EXPECT_EQ(wheel->lastTrack, -1) << "5 rad/s is not above 5";
    EXPECT_EQ(dirt->GetParticles().size(), 1u);
}

TEST_F(GroundSurfaces, AnEntryObjectWithoutItsComponentStopsTheStepWithANullReference)
{
    auto* entry = Racing::NewConstructed<SurfaceEffectEntry>();
    entry->skidmarksObject = Script<OE::GameObject>(Node("Empty"));
    // Makes the resting wheel reach the skid mark code, where the missing Skidmarks is needed;
    // with a normal threshold the entry would pass unnoticed.
    entry->skidThreshold = -1.0f;
    CarWheel* wheel = GroundedWheel(Table(entry, {}));
    Steps(2);
    EXPECT_EQ(LoggedExceptions(), 2) << "logged every step, the frame goes on";
    // Finding the type at position 0 checks how the raised text begins and leaves the message
    // after it open.
    EXPECT_EQ(RaisedBy([&] { wheel->ApplySurface(entry, HitAt({})); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(GroundSurfaces, WithoutTheTableTheDefaultMarksAndDustFollowTheSlip)
{
    GameObject* holder = Node("Skidmarks holder");
    OE::GameObject* marks = MarksObject();
    // Marks and dust must hang under the holder before the first step, because the wheel searches
    // the holder's subtree when it starts.
    SetParentOf(static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(marks)), holder);
    EllipsoidParticleEmitter* dust = Emitter();
    SetParentOf(dust->GetGameObjectPtr(), holder);
    GameObject* car = Body("Car", {0, 0.6f, 0}, 1500);
    CarWheel* wheel = Wheel(car, "Wheel", {0, -0.3f, 0});
    wheel->skidmarksHolder = Script<OE::GameObject>(holder);
    // A locked wheel under a moving car: slip ratio near -1.
    BodyOf(car)->SetVelocity({0, 0, 10});
    wheel->brake = 1.0f;
    Step();
    ASSERT_NE(wheel->skidmarks, nullptr) << "found in the holder's subtree at start";
    ASSERT_NE(wheel->dustEmitter, nullptr);
    ASSERT_TRUE(wheel->onGround);
    // Makes sure the wheel really slips; without enough slip the mark and dust checks below would
    // fail for another reason.
    ASSERT_GT(std::fabs(wheel->slipRatio), 0.15f);
    EXPECT_EQ(wheel->lastSkid, 0);
    EXPECT_EQ(dust->GetParticles().size(), 1u);
    // Lifted off the ground the strip ends.
    car->GetTransform()->SetPosition({0, 5, 0});
    Step();
    EXPECT_FALSE(wheel->onGround);
    EXPECT_EQ(wheel->lastSkid, -1);
    EXPECT_EQ(wheel->lastTrack, -1);
}

// The patch is 0.4 m high about y = 0.2, so its top is at 0.4. The car at 0.8 puts the wheel at
// 0.5, which is 0.1 m above the patch.
TEST_F(GroundSurfaces, AMaterialsMainTextureNamesTheSurface)
{
    OE::Texture2D* asphalt = NamedTexture("Asphalt");
    GameObject* road = Node("Road patch");
    road->GetTransform()->SetLocalPosition({50, 0.2f, 0});
    AddTo<BoxCollider>(road, "BoxCollider")->SetSize({4, 0.4f, 4});
    // The wheel reaches the texture through the renderer's material, so a collider alone would
    // count as a surface without a texture, like the tiles.
    road->AddComponentInternal(CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer));
    // A material without a shader keeps the texture as a saved property.
    auto* material = CreateSceneObject<Material>(ClassIDs::Material);
    material->SetTextureProperty("_MainTex", static_cast<Texture*>(ScriptApi::WrapperCachedPointer(asphalt)));
    Script<OE::GameObject>(road)->GetComponent<OE::Renderer>()->set_sharedMaterial(Script<OE::Material>(material));

    SurfaceEffectEntry* fallback = Counting(nullptr);
    SurfaceEffectEntry* onAsphalt = Counting(asphalt);
    onAsphalt->gripLoss = 50;
    CarWheel* wheel = GroundedWheel(Table(fallback, {onAsphalt}), {50, 0.8f, 0});
    // A leftover strip index that means nothing in the new surface's empty Skidmarks. The change
    // of surface has to drop it, so that the first mark starts a strip at 0 instead of joining
    // mark 7.
    wheel->lastSkid = 7;
    Step();
    ASSERT_TRUE(wheel->onGround);
    ASSERT_NE(wheel->surfaceName, nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(wheel->surfaceName), "Asphalt");
    EXPECT_EQ(Applied(onAsphalt), 1);
    EXPECT_EQ(Applied(fallback), 0);
    // A loss of 50 leaves half of the wheel's own grip of 1.
    EXPECT_EQ(wheel->currentGrip, 0.5f);
    EXPECT_EQ(wheel->lastSkid, 0) << "the new surface opened a new strip";
    Step();
    EXPECT_EQ(wheel->lastSkid, 1) << "the same surface goes on with the strip";
}

// Only a strictly larger weight takes over, so the tie of 0.5 between layers 1 and 2 goes to layer
// 1. With all weights zero, or none at all, the answer is layer 0.
TEST_F(GroundSurfaces, TheMainLayerIsTheFirstLargestWeight)
{
    struct Case {
        std::vector<float> weights;
        int32_t layer;
    };
    const Case cases[] = {{{0, 0, 0}, 0}, {{0.3f, 0.5f, 0.5f}, 1}, {{0, 0, 0.4f}, 2}, {{}, 0}, {{1}, 0}};
    for (const Case& c : cases)
    {
        auto* weights = Array<float>::New(static_cast<intptr_t>(c.weights.size()));
        for (size_t i = 0; i < c.weights.size(); ++i)
            (*weights)[i] = c.weights[i];
        EXPECT_EQ(Racing::TerrainSurface::MainLayerOf(weights), c.layer) << &c - cases;
    }
}

TEST_F(GroundSurfaces, OnTheActiveTerrainTheLayerUnderTheWheelNamesTheSurface)
{
    auto* data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
    ASSERT_TRUE(DescribeTerrainData(*data, HillsTerrainDescription()));
    OE::Texture2D* grass = NamedTexture("Grass");
    // Only the first layer gets the grass texture, so the name Grass below also shows that layer 0
    // was picked under the wheel.
    data->GetSplatDatabase().GetSplatPrototypes()[0].texture =
        PPtr<Texture2D>(static_cast<Texture2D*>(ScriptApi::WrapperCachedPointer(grass)));
    OE::GameObject* made = OE::Terrain::CreateTerrainObject(Script<OE::TerrainData>(data));
    auto* terrain = made->GetComponent<OE::Terrain>();
    // The wheel finds its terrain through the active terrain, so another active one would make the
    // later checks meaningless.
    ASSERT_EQ(OE::Terrain::get_activeTerrain(), terrain);
    // Over the middle of the terrain, 0.3 m above its surface.
    const float x = 30.0f;
    const float z = 30.0f;
    const float ground = terrain->SampleHeight(OE::Vector3(x, 0, z));

    SurfaceEffectEntry* fallback = Counting(nullptr);
    SurfaceEffectEntry* onGrass = Counting(grass);
    CarWheel* wheel = GroundedWheel(Table(fallback, {onGrass}), {x, ground + 0.6f, z});
    {
        ConsoleCapture console;
        Step();
    }
    ASSERT_TRUE(wheel->onGround);
    ASSERT_NE(wheel->surfaceName, nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(wheel->surfaceName), "Grass");
    EXPECT_EQ(Applied(onGrass), 1);
    EXPECT_EQ(Applied(fallback), 0);
    auto* weights = Racing::TerrainSurface::GetTextureMix(x, z);
    EXPECT_EQ(weights->Count(), 3);

    // Looked up left of the terrain's origin the alphamap query refuses:
    // logged, and the wheel's step ends before its models move.
    OE::Transform* model = wheel->wheelModel->get_transform();
    // Between the two steps the test moves nothing but the model, and that is enough to send the
    // look-up off the terrain. The same value serves as a marker: an x still at -1000 shows that
    // the step ended before placing the model.
    model->set_localPosition(OE::Vector3(-1000, 0, 0));
    ConsoleCapture console;
    Step();
    EXPECT_EQ(LoggedExceptions(), 1);
    EXPECT_EQ(ConsoleCapture::Count("Invalid argument for GetAlphaMaps"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(model->get_localPosition().x, -1000.0f);
    // Asked directly, the look-up raises to its caller; within a step the same exception is logged
    // instead.
    EXPECT_EQ(RaisedBy([&] { Racing::TerrainSurface::GetTextureMix(-100, 5); }),
              "System.ArgumentException:Invalid argument for GetAlphaMaps");
}
