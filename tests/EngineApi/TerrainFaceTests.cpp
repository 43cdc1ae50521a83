// orvane-test: engine-api
// orvane-test: own-program (the engine's terrain rows are replaced by doubles for the whole program)
// The script terrain component and terrain data over doubles registered under
// the engine rows' names: the fields' defaults and their authority over the
// instance, the handle's lazy creation, neighbours, object creation and the
// reconnection of the active terrains to their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/terrain/SplatDatabase.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Terrain.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OE = OrvaneEngine;

// The script tree record is the engine's, field for field.
static_assert(sizeof(OE::TreeInstance) == sizeof(::TreeInstance));
// Equal sizes alone would still let two fields of the same size trade places, so the offset of
// each field is pinned as well. A field added or moved on one side stops the build here.
static_assert(offsetof(OE::TreeInstance, position) == offsetof(::TreeInstance, position));
static_assert(offsetof(OE::TreeInstance, widthScale) == offsetof(::TreeInstance, widthScale));
static_assert(offsetof(OE::TreeInstance, heightScale) == offsetof(::TreeInstance, heightScale));
static_assert(offsetof(OE::TreeInstance, color) == offsetof(::TreeInstance, color));
static_assert(offsetof(OE::TreeInstance, lightmapColor) == offsetof(::TreeInstance, lightmapColor));
static_assert(offsetof(OE::TreeInstance, index) == offsetof(::TreeInstance, index));
static_assert(offsetof(OE::TreeInstance, temporaryDistance) == offsetof(::TreeInstance, temporaryDistance));
// The engine writes a splat prototype's fields after the object header: two
// object references, then the tile size and offset as its own vectors.
static_assert(offsetof(OE::SplatPrototype, m_Texture) == sizeof(ScriptObject));
// With the texture reference right after the header, the second reference starts one pointer later
// and the tile size two pointers later. A new member between them would shift the places the
// engine writes to.
static_assert(offsetof(OE::SplatPrototype, m_NormalMap) == sizeof(ScriptObject) + sizeof(void*));
static_assert(offsetof(OE::SplatPrototype, m_TileSize) == sizeof(ScriptObject) + 2 * sizeof(void*));
static_assert(sizeof(OE::Vector2) == sizeof(::SplatPrototype::tileSize));
// The offset follows the tile size with no padding between, so the two vectors lie side by side as
// four floats.
static_assert(offsetof(OE::SplatPrototype, m_TileOffset) == offsetof(OE::SplatPrototype, m_TileSize) + sizeof(OE::Vector2));

namespace terrain_face_tests {

using Self = ScriptObject*;
using Handle = void*;

// The sixteen settings, in field order, with the row's name part.
const char* const kRows[16] = {"TerrainData",         "TreeDistance",         "TreeBillboardDistance",
                               "TreeCrossFadeLength", "TreeMaximumFullLODCount", "DetailObjectDistance",
                               "DetailObjectDensity", "HeightmapPixelError",  "BasemapDistance",
                               "HeightmapMaximumLOD", "CastShadows",          "LightmapIndex",
                               "LightmapSize",        "DrawTreesAndFoliage",  "CollectDetailPatches",
                               "MaterialTemplate"};

// A terrain instance as the doubles keep it: each setting as a number or an
// object, by field index.
struct FakeInstance {
    // Both arrays are indexed by the position in kRows. Settings 0 and 15 are objects and live in
    // the second array, and 1 to 14 live in the first. A double holds every float and int32_t
    // exactly, so one array serves both kinds and comparing with == is exact.
    double numbers[16] = {};
    Self objects[16] = {};
};

// What the doubles saw.
struct Engine {
    // A deque, because a handle is the address of an element: emplace_back on a deque leaves
    // existing elements where they are, while a vector could move them and leave earlier handles
    // dangling.
    static inline std::deque<FakeInstance> instances;
    // One entry per recorded call, in call order. The tests compare whole lists, so a double that
    // starts to record more changes what they expect.
    static inline std::vector<std::string> calls;
    // Terrains in the order they were enabled; the front one is the active terrain.
    static inline std::vector<Self> active;
    // The five handles of the latest SetNeighbors call: own, left, top, right, bottom.
    static inline Handle neighbours[5] = {};
    static inline int constructs = 0;
    // The answer given to every HasUser question, whichever data and object are asked about.
    // Setting it to 0 plays data that has lost its user.
    static inline int hasUser = 1;

    // The handle must come from Construct and be used before the next Reset, which destroys the
    // records behind it. The cast checks nothing, and null is not accepted.
    static FakeInstance& At(Handle handle) { return *static_cast<FakeInstance*>(handle); }
    // Every handle from an earlier test is invalid after this, so a terrain must not be carried
    // over from one test to the next.
    static void Reset()
    {
        instances.clear();
        calls.clear();
        active.clear();
        constructs = 0;
        hasUser = 1;
    }
};

template <size_t I, class W>
W GetNumber(Self, Handle h)
{
    return W(Engine::At(h).numbers[I]);
}
// Records the push under the setting's name and then stores it: SetNumber<1, float> with 700 adds
// "set TreeDistance" and leaves 700.0 in numbers[1].
template <size_t I, class W>
void SetNumber(Self, Handle h, W value)
{
    Engine::calls.push_back(std::string("set ") + kRows[I]);
    Engine::At(h).numbers[I] = double(value);
}
template <size_t I>
Self GetObject(Self, Handle h)
{
    return Engine::At(h).objects[I];
}
template <size_t I>
void SetObject(Self, Handle h, Self value)
{
    Engine::calls.push_back(std::string("set ") + kRows[I]);
    Engine::At(h).objects[I] = value;
}

// Gives out a zeroed record, so a setting the script does not push afterwards reads back as 0 or
// null. The address is the handle, and it differs from the handle of any record still in the
// deque.
Handle Construct(Self)
{
    ++Engine::constructs;
    Engine::calls.push_back("construct");
    return &Engine::instances.emplace_back();
}
// Accepts every object and records nothing, so liveness checks leave no trace in the expected call
// lists.
void Alive(Self) {}
// Leaves the record in the deque. A terrain built again after a cleanup therefore gets a new
// address, which the destroy test relies on when it compares the handles.
void Cleanup(Self, Handle) { Engine::calls.push_back("cleanup"); }
// Appends without looking for an earlier entry, so a terrain enabled twice is listed twice here.
void Enable(Self self, Handle)
{
    Engine::calls.push_back("enable");
    Engine::active.push_back(self);
}
void Disable(Self self, Handle)
{
    Engine::calls.push_back("disable");
    // Removes every entry of this terrain, so one disable undoes any number of enables.
    std::erase(Engine::active, self);
}
Self ActiveTerrain() { return Engine::active.empty() ? nullptr : Engine::active.front(); }
ScriptArray* ActiveTerrains()
{
    // A new array is filled on each call. Code walking it may enable and disable terrains on the
    // way, since that changes Engine::active and not the array in hand.
    auto* array = Array<OE::Terrain*>::New(intptr_t(Engine::active.size()));
    for (size_t i = 0; i < Engine::active.size(); ++i)
        (*array)[i] = static_cast<OE::Terrain*>(Engine::active[i]);
    return array;
}
// The first parameter is the script object, which is ignored; the second is the terrain's own
// handle and goes to slot 0.
void Neighbours(Self, Handle self, Handle left, Handle top, Handle right, Handle bottom)
{
    const Handle all[5] = {self, left, top, right, bottom};
    std::copy(std::begin(all), std::end(all), Engine::neighbours);
}
int32_t HasUser(Self, Self) { return Engine::hasUser; }
void ColliderData(Self, Self) { Engine::calls.push_back("collider data"); }
void MarkStatic(Self, int32_t value) { Engine::calls.push_back("static " + std::to_string(value)); }

// W has to be the type the caller of the row uses, because the cast to ScriptCallableFunction
// erases the signature and the compiler can no longer compare the two. The names are built from
// kRows: index 1 registers Internal_GetTreeDistance and Internal_SetTreeDistance.
template <size_t I, class W>
void RegisterNumber()
{
    const std::string row = std::string("OrvaneEngine.Terrain::Internal_");
    RegisterScriptCallable((row + "Get" + kRows[I]).c_str(), reinterpret_cast<ScriptCallableFunction>(&GetNumber<I, W>));
    RegisterScriptCallable((row + "Set" + kRows[I]).c_str(), reinterpret_cast<ScriptCallableFunction>(&SetNumber<I, W>));
}
template <size_t I>
void RegisterObject()
{
    const std::string row = std::string("OrvaneEngine.Terrain::Internal_");
    RegisterScriptCallable((row + "Get" + kRows[I]).c_str(), reinterpret_cast<ScriptCallableFunction>(&GetObject<I>));
    RegisterScriptCallable((row + "Set" + kRows[I]).c_str(), reinterpret_cast<ScriptCallableFunction>(&SetObject<I>));
}

// Deduces the function's type, so doubles of any signature can be passed without a cast at the
// call. A wrong signature is not noticed here either.
template <class Fn>
void Row(const char* name, Fn* function)
{
    RegisterScriptCallable(name, reinterpret_cast<ScriptCallableFunction>(function));
}

// The indices must agree with kRows: 0 and 15 are objects, 1 to 3 and 5 to 8 are floats, 4 and 9
// to 14 are int32_t. The on/off settings 10, 13 and 14 are among the integers, so false arrives as
// 0 and true as 1.
void InstallDoubles()
{
    RegisterObject<0>();
    RegisterNumber<1, float>();
    RegisterNumber<2, float>();
    RegisterNumber<3, float>();
    RegisterNumber<4, int32_t>();
    RegisterNumber<5, float>();
    RegisterNumber<6, float>();
    RegisterNumber<7, float>();
    RegisterNumber<8, float>();
    RegisterNumber<9, int32_t>();
    RegisterNumber<10, int32_t>();
    RegisterNumber<11, int32_t>();
    RegisterNumber<12, int32_t>();
    RegisterNumber<13, int32_t>();
    RegisterNumber<14, int32_t>();
    RegisterObject<15>();
    Row("OrvaneEngine.Terrain::Construct", &Construct);
    Row("OrvaneEngine.Terrain::MakeSureObjectIsAlive", &Alive);
    Row("OrvaneEngine.Terrain::Cleanup", &Cleanup);
    Row("OrvaneEngine.Terrain::Internal_OnEnable", &Enable);
    Row("OrvaneEngine.Terrain::Internal_OnDisable", &Disable);
    Row("OrvaneEngine.Terrain::get_activeTerrain", &ActiveTerrain);
    Row("OrvaneEngine.Terrain::get_activeTerrains", &ActiveTerrains);
    Row("OrvaneEngine.Terrain::Internal_SetNeighbors", &Neighbours);
    Row("OrvaneEngine.TerrainData::HasUser", &HasUser);
    Row("OrvaneEngine.TerrainCollider::set_terrainData", &ColliderData);
    Row("OrvaneEngine.GameObject::set_isStatic", &MarkStatic);
}

class TerrainFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        // The static makes the registration run once in the program, at the first test's set-up,
        // while the recorded state is reset before every test.
        static const bool installed = (InstallDoubles(), true);
        (void)installed;
        Engine::Reset();
    }

    // A script terrain on no game object, its constructor run.
    static OE::Terrain* NewTerrain()
    {
        // With no game object behind it, nothing enables this terrain: a test that wants it active
        // calls OnEnable itself.
        auto* terrain = NewScriptObject<OE::Terrain>();
        ScriptRuntime::Get().RunDefaultConstructor(terrain);
        return terrain;
    }
    // A terrain component added to a new active game object (which enables it).
    static OE::Terrain* AddTerrain(const char* name)
    {
        return Script<OE::GameObject>(MakeGameObject(name, false, true))->AddComponent<OE::Terrain>();
    }
    // The data is a real engine object with its script wrapper; of its rows, HasUser alone is a
    // double.
    static OE::TerrainData* NewData() { return Script<OE::TerrainData>(CreateSceneObject<TerrainData>(ClassIDs::TerrainData)); }
};

}  // namespace terrain_face_tests

using namespace terrain_face_tests;

TEST_F(TerrainFace, ANewComponentReadsTheDefaultsBeforeAnyInstance)
{
    OE::Terrain* terrain = NewTerrain();
    // The fields are looked at before any getter is called, since a getter goes through the handle
    // and would make the instance. The construct count of 0 confirms that none was made so far.
    EXPECT_EQ(terrain->m_TerrainInstance, nullptr);
    EXPECT_EQ(terrain->m_TreeDistance, 5000.0f);
    EXPECT_EQ(terrain->m_BasemapDistance, 1000.0f);
    EXPECT_EQ(terrain->m_LightmapIndex, -1);
    EXPECT_EQ(terrain->m_LightmapSize, 1024);
    EXPECT_EQ(terrain->m_HeightmapMaximumLOD, 0);
    EXPECT_EQ(Engine::constructs, 0);
    EXPECT_EQ(terrain->get_treeDistance(), 5000.0f);
    EXPECT_EQ(terrain->get_basemapDistance(), 1000.0f);
    EXPECT_EQ(terrain->get_lightmapIndex(), -1);
    EXPECT_EQ(terrain->get_lightmapSize(), 1024);
    EXPECT_EQ(terrain->get_heightmapMaximumLOD(), 0);
}

TEST_F(TerrainFace, TheFirstUseOfTheHandleConstructsAndPushesEverySettingInFieldOrder)
{
    OE::Terrain* terrain = NewTerrain();
    OE::TerrainData* data = NewData();
    terrain->m_TerrainData = data;
    Handle handle = terrain->get_instanceHandle();
    ASSERT_NE(handle, nullptr);
    // One construct and sixteen pushes. The assertion is fatal because the loop below indexes up
    // to entry 16.
    ASSERT_EQ(Engine::calls.size(), 17u);
    EXPECT_EQ(Engine::calls[0], "construct");
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(Engine::calls[i + 1], std::string("set ") + kRows[i]);
    const FakeInstance& instance = Engine::At(handle);
    // Entries 0 and 15 are fillers for the two object settings. The loop runs from 1 to 14 and the
    // objects are compared on their own below.
    const double expected[16] = {0, 5000, 50, 5, 50, 80, 1, 5, 1000, 0, 1, -1, 1024, 1, 1, 0};
    for (size_t i = 1; i < 15; ++i)
        EXPECT_EQ(instance.numbers[i], expected[i]) << kRows[i];
    EXPECT_EQ(instance.objects[0], data);
    EXPECT_EQ(instance.objects[15], nullptr);

    Engine::calls.clear();
    EXPECT_EQ(terrain->get_instanceHandle(), handle);
    EXPECT_TRUE(Engine::calls.empty()) << "made once";
}

TEST_F(TerrainFace, AnEngineValueChangedBehindTheScriptIsRestoredByTheNextRead)
{
    OE::Terrain* terrain = NewTerrain();
    FakeInstance& instance = Engine::At(terrain->get_instanceHandle());
    // One setting to disturb: its index in kRows, the value planted in the engine's record, the
    // getter to call and the script field's value that has to win.
    struct Case {
        size_t index;
        double changed;
        double (*read)(OE::Terrain*);
        double field;
    };
    // The cases mix float, integer and on/off settings. The alias getter is listed under index 8,
    // so it has to restore the same setting as the basemap distance itself.
    const Case cases[] = {
        {1, 10, [](OE::Terrain* t) { return double(t->get_treeDistance()); }, 5000},
        {4, 3, [](OE::Terrain* t) { return double(t->get_treeMaximumFullLODCount()); }, 50},
        {8, 1, [](OE::Terrain* t) { return double(t->get_basemapDistanceAlias()); }, 1000},
        {10, 0, [](OE::Terrain* t) { return double(t->get_castShadows()); }, 1},
        {11, 7, [](OE::Terrain* t) { return double(t->get_lightmapIndex()); }, -1},
        {14, 0, [](OE::Terrain* t) { return double(t->get_collectDetailPatches()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kRows[c.index]);
        instance.numbers[c.index] = c.changed;
        Engine::calls.clear();
        // For the first case the record holds 10 and the field 5000: the getter returns 5000,
        // writes it back and leaves the single call "set TreeDistance".
        EXPECT_EQ(c.read(terrain), c.field);
        EXPECT_EQ(instance.numbers[c.index], c.field);
        EXPECT_EQ(Engine::calls, std::vector<std::string>{std::string("set ") + kRows[c.index]});
        Engine::calls.clear();
        EXPECT_EQ(c.read(terrain), c.field);
        EXPECT_TRUE(Engine::calls.empty()) << "an equal value is not pushed again";
    }

    // The data: engine-object equality, and the engine's never copied back.
    OE::TerrainData* data = NewData();
    // The field is still null while the record holds data. The read answers null and clears the
    // record, so data planted on the engine side does not reach the script.
    instance.objects[0] = data;
    EXPECT_EQ(terrain->get_terrainData(), nullptr);
    EXPECT_EQ(instance.objects[0], nullptr);
    terrain->set_terrainData(data);
    EXPECT_EQ(terrain->m_TerrainData, data);
    EXPECT_EQ(instance.objects[0], data);
}

TEST_F(TerrainFace, SettersStoreThenPassAndTheLightmapIndexMovesByAnOffset)
{
    OE::Terrain* terrain = NewTerrain();
    FakeInstance& instance = Engine::At(terrain->get_instanceHandle());
    // The index starts at its default of -1, so an offset of 2 gives 1, in the field and in the
    // record alike.
    terrain->OffsetLightmapIndex(2);
    EXPECT_EQ(terrain->m_LightmapIndex, 1);
    EXPECT_EQ(instance.numbers[11], 1);
    terrain->AssignLightmapIndex(4);
    EXPECT_EQ(terrain->get_lightmapIndex(), 4);
    terrain->set_drawTreesAndFoliage(false);
    EXPECT_FALSE(terrain->m_DrawTreesAndFoliage);
    EXPECT_EQ(instance.numbers[13], 0);
    // The alias has no storage of its own: the value lands in m_BasemapDistance and in setting 8.
    terrain->set_basemapDistanceAlias(300);
    EXPECT_EQ(terrain->m_BasemapDistance, 300);
    EXPECT_EQ(instance.numbers[8], 300);
}

TEST_F(TerrainFace, NeighboursPassTheirHandlesOrZeroForNullOnes)
{
    OE::Terrain* terrain = NewTerrain();
    // The terrain has no instance yet, so this call has to make one to have a handle to pass for
    // itself.
    terrain->SetNeighbors(nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(Engine::neighbours[0], nullptr) << "its own handle, made on the way";
    EXPECT_EQ(Engine::neighbours[0], terrain->m_TerrainInstance);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(Engine::neighbours[i], nullptr) << i;
}

TEST_F(TerrainFace, DestroyingDisablesReleasesAndALaterUseBuildsAFreshInstance)
{
    OE::Terrain* terrain = NewTerrain();
    // The value goes into the script field as well as the first instance, and the field is what
    // survives the destruction.
    terrain->set_treeDistance(700);
    terrain->OnEnable();
    Handle first = terrain->m_TerrainInstance;
    Engine::calls.clear();
    terrain->OnDestroy();
    // Comparing the whole list fixes the order too: the terrain leaves the active list while its
    // instance still exists, and is released after that.
    EXPECT_EQ(Engine::calls, (std::vector<std::string>{"disable", "cleanup"}));
    EXPECT_EQ(terrain->m_TerrainInstance, nullptr);
    EXPECT_EQ(Engine::active.size(), 0u);
    Handle fresh = terrain->get_instanceHandle();
    // This holds because the first record stays in the deque after cleanup; were it erased, the
    // new one could get the same address.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(Engine::constructs, 2);
    EXPECT_EQ(Engine::At(fresh).numbers[1], 700);
}

TEST_F(TerrainFace, ActiveTerrainIsNullWithNoneEnabled)
{
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), nullptr);
    EXPECT_EQ(OE::Terrain::get_activeTerrains()->Count(), 0);
    OE::Terrain* terrain = NewTerrain();
    terrain->OnEnable();
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), terrain);
    terrain->OnDisable();
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), nullptr);
}

TEST_F(TerrainFace, ReattachingDisablesTerrainsWithoutDataAndRestartsThoseWhoseDataLostItsUser)
{
    // All three terrains are enabled as they are added, so the active list starts as Bare, Kept,
    // Lost.
    AddTerrain("Bare");  // holds no data
    OE::Terrain* kept = AddTerrain("Kept");
    OE::Terrain* lost = AddTerrain("Lost");
    // Takes Kept off the active list, so the reattachment, which walks the active terrains, does
    // not reach it even though it has data.
    kept->OnDisable();
    kept->set_terrainData(NewData());
    lost->set_terrainData(NewData());
    Engine::hasUser = 0;
    Engine::calls.clear();
    OE::Terrain::ReattachTerrainData();
    // The first disable is Bare, which has no data. The other disable and the enable are Lost
    // being restarted, because HasUser answered 0 for its data.
    EXPECT_EQ(Engine::calls, (std::vector<std::string>{"disable", "disable", "enable"}));
    EXPECT_EQ(Engine::active, std::vector<Self>{lost}) << "the one without data stays disabled";

    // Lost and Kept are now both active and both hold data, so with HasUser answering 1 neither
    // gets a call.
    kept->OnEnable();
    Engine::hasUser = 1;
    Engine::calls.clear();
    OE::Terrain::ReattachTerrainData();
    EXPECT_TRUE(Engine::calls.empty()) << "data that knows its users is left alone";
}

TEST_F(TerrainFace, ANewTerrainObjectIsStaticAndGivesTheColliderItsDataBeforeEnabling)
{
    OE::TerrainData* data = NewData();
    OE::GameObject* made = OE::Terrain::CreateTerrainObject(data);
    ASSERT_NE(made, nullptr);
    auto* terrain = made->GetComponent<OE::Terrain>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(made->GetComponent<OE::TerrainCollider>(), nullptr);
    EXPECT_EQ(terrain->m_TerrainData, data);
    // Gives the position of the first such call, or the list's size when there is none, so a
    // missing "static 1" fails the comparison below.
    const auto at = [](const char* call) {
        return std::find(Engine::calls.begin(), Engine::calls.end(), call) - Engine::calls.begin();
    };
    EXPECT_LT(at("static 1"), at("collider data"));
    // The last push is wanted, because making the instance already pushes the data setting once
    // with the other fifteen. The reverse iterator is turned into a forward index: for a match at
    // index 3 of 5 calls, rend - lastData is 4, and less 1 gives 3. With no match the result is -1
    // and the check fails.
    const auto lastData = std::find(Engine::calls.rbegin(), Engine::calls.rend(), "set TerrainData");
    EXPECT_LT(at("collider data"), Engine::calls.rend() - lastData - 1);
    EXPECT_EQ(Engine::calls.back(), "enable");
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), terrain);
}
