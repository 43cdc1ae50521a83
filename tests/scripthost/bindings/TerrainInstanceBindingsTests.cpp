// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/terrain/TerrainCollider.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainInstance.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Terrain.h"
#include "physics/ColliderTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"


namespace terrain_instance_bindings_tests {

using Self = ScriptObject*;
using Ptr = void*;

// Checks the engine calls behind the script Terrain class by looking each one up under its full
// script name and calling it with a script component and a raw native instance pointer.
// MakeTerrain makes such a pair and records it in made, and TearDown disables and cleans up
// whatever is still recorded there. RaisedBy turns a raised script exception into text, which is
// compared with this prefix, or with an empty string where nothing may be raised. The last test
// covers TerrainCollider and goes through the script classes instead of looked-up names.
const std::string kNullReference = "System.NullReferenceException:";

// The name carries the full script parameter list, and nothing ties that string to Signature, so
// the two must be kept in step by hand. Script booleans travel as int32_t and script objects as
// ScriptObject pointers.
template <class Signature>
ScriptCallable<Signature> Call(const char* name)
{
    return ScriptCallable<Signature>(name);
}

class TerrainInstanceBindings : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
    // Googletest runs this even when an assertion ended the test early. A test that cleans up an
    // instance itself must take it out of made first, or the freed pointer would be passed on
    // here.
    void TearDown() override
    {
        for (auto& [component, instance] : made) {
            static auto disable = Call<void(Self, Ptr)>("OrvaneEngine.Terrain::Internal_OnDisable(System.IntPtr)");
            static auto cleanup = Call<void(Self, Ptr)>("OrvaneEngine.Terrain::Cleanup(System.IntPtr)");
            // Disabling comes first, while the pointer is still a live instance. It also runs for
            // terrains that no test enabled, so it has to accept those.
            disable(component, instance);
            cleanup(component, instance);
        }
    }

    // A script terrain on a new game object, and its native instance.
    std::pair<Self, Ptr> MakeTerrain(const char* name)
    {
        static auto construct = Call<Ptr(Self)>("OrvaneEngine.Terrain::Construct()");
        GameObject* go = MakeGameObject(name, false, true);
        Self component = Script<OrvaneEngine::GameObject>(go)->AddComponent<OrvaneEngine::Terrain>();
        EXPECT_NE(component, nullptr);
        // The component made and enabled its own instance as it was added:
        // released here, the test drives one of its own through the rows.
        static_cast<OrvaneEngine::Terrain*>(component)->OnDestroy();
        // From here the component has no instance it manages itself. This one lives until Cleanup
        // is called on it with the same pointer.
        Ptr instance = construct(component);
        made.emplace_back(component, instance);
        return made.back();
    }

    std::vector<std::pair<Self, Ptr>> made;
};

TEST_F(TerrainInstanceBindings, NewInstanceSettingsAndTheirSetters)
{
    const std::pair<Self, Ptr> component_instance = MakeTerrain("Hills");
    Self component = component_instance.first;
    Ptr instance = component_instance.second;
    static auto treeDistance = Call<float(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetTreeDistance(System.IntPtr)");
    static auto basemap = Call<float(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetBasemapDistance(System.IntPtr)");
    static auto lightmap = Call<int32_t(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetLightmapIndex(System.IntPtr)");
    static auto flags = Call<int32_t(Self, Ptr)>("OrvaneEngine.Terrain::GetEditorRenderFlags(System.IntPtr)");
    static auto setSize =
        Call<void(Self, Ptr, int32_t)>("OrvaneEngine.Terrain::Internal_SetLightmapSize(System.IntPtr,System.Int32)");
    static auto getSize = Call<int32_t(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetLightmapSize(System.IntPtr)");
    static auto setDensity = Call<void(Self, Ptr, float)>(
        "OrvaneEngine.Terrain::Internal_SetDetailObjectDensity(System.IntPtr,System.Single)");
    static auto getDensity =
        Call<float(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetDetailObjectDensity(System.IntPtr)");
    static auto setShadows =
        Call<void(Self, Ptr, int32_t)>("OrvaneEngine.Terrain::Internal_SetCastShadows(System.IntPtr,System.Boolean)");
    static auto getShadows = Call<int32_t(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetCastShadows(System.IntPtr)");
    static auto setData = Call<void(Self, Ptr, Self)>(
        "OrvaneEngine.Terrain::Internal_SetTerrainData(System.IntPtr,OrvaneEngine.TerrainData)");
    static auto getData = Call<Self(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetTerrainData(System.IntPtr)");
    static auto position = Call<Vector3f(Self, Ptr)>("OrvaneEngine.Terrain::Internal_GetPosition(System.IntPtr)");

    // These four values are the defaults of an instance on which no setter has run, so they must
    // be read before the setter calls below.
    EXPECT_EQ(treeDistance(component, instance), 5000.0f);
    EXPECT_EQ(basemap(component, instance), 1000.0f);
    EXPECT_EQ(lightmap(component, instance), -1);
    EXPECT_EQ(flags(component, instance), 7);
    setSize(component, instance, 256);
    // The getter still reports 1024 after 256 was set: this pair does not round-trip.
    EXPECT_EQ(getSize(component, instance), 1024);
    setDensity(component, instance, 2.0f);
    // A density of 2 reads back as 1, so the stored value is limited at the top.
    EXPECT_EQ(getDensity(component, instance), 1.0f);
    setShadows(component, instance, 0);
    EXPECT_EQ(getShadows(component, instance), 0);
    // A script boolean arrives as an int32_t. Any non-zero value such as 42 must be stored as true
    // and read back as exactly 1.
    setShadows(component, instance, 42);
    EXPECT_EQ(getShadows(component, instance), 1);

    EXPECT_EQ(getData(component, instance), nullptr);
    auto* data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
    setData(component, instance, ObjectToScriptWrapper(data));
    // The wrapper is compared by address, so the getter has to return the same script object for
    // the same native data, not a fresh one.
    EXPECT_EQ(getData(component, instance), ObjectToScriptWrapper(data));
    // Null is a valid value and detaches the data. It also means the instance no longer refers to
    // the data when it is destroyed at the end of the test.
    setData(component, instance, nullptr);
    EXPECT_EQ(getData(component, instance), nullptr);

    // The position is not set on the terrain: it is moved through the transform of its game
    // object, and the instance has to report the new place.
    ScriptWrapperToObject<Component>(component)->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(position(component, instance).z, 3.0f);
    DestroyObjectAndFree(data);
}

TEST_F(TerrainInstanceBindings, OnlyLiveInstancesAreAccepted)
{
    static auto flags = Call<int32_t(Self, Ptr)>("OrvaneEngine.Terrain::GetEditorRenderFlags(System.IntPtr)");
    static auto cleanup = Call<void(Self, Ptr)>("OrvaneEngine.Terrain::Cleanup(System.IntPtr)");
    static auto neighbours = Call<void(Self, Ptr, Ptr, Ptr, Ptr, Ptr)>(
        "OrvaneEngine.Terrain::Internal_SetNeighbors(System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr,"
        "System.IntPtr)");
    const std::pair<Self, Ptr> component_instance = MakeTerrain("Hills");
    Self component = component_instance.first;
    Ptr instance = component_instance.second;
    // The address of a local integer is a non-null pointer that was never a terrain instance, so a
    // plain null check would not catch it.
    int32_t stranger = 0;
    EXPECT_EQ(RaisedBy([&] { flags(component, &stranger); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { flags(component, nullptr); }), kNullReference);
    // The neighbour arguments are checked as well as the instance itself, but there null is
    // allowed and means no neighbour, as the next call shows.
    EXPECT_EQ(RaisedBy([&] { neighbours(component, instance, &stranger, nullptr, nullptr, nullptr); }),
              kNullReference);
    EXPECT_EQ(RaisedBy([&] { neighbours(component, instance, nullptr, nullptr, nullptr, nullptr); }), "");
    // Cleanup accepts null quietly, unlike GetEditorRenderFlags above. A pointer that is not null
    // but already cleaned up still raises, as the end of this test checks.
    EXPECT_EQ(RaisedBy([&] { cleanup(component, nullptr); }), "");

    const std::pair<Self, Ptr> other_gone = MakeTerrain("Gone");
    Self other = other_gone.first;
    Ptr gone = other_gone.second;
    // This test cleans up the second terrain itself. Left in the list, it would be disabled and
    // cleaned up again by TearDown.
    made.pop_back();
    // The second instance is linked in two of the four places. Its cleanup must clear the link
    // held by the first one, or that would keep a dangling pointer.
    neighbours(component, instance, gone, nullptr, gone, nullptr);
    cleanup(other, gone);
    EXPECT_EQ(static_cast<TerrainInstance*>(instance)->GetLeftNeighbor(), nullptr);
    EXPECT_EQ(RaisedBy([&] { flags(other, gone); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { cleanup(other, gone); }), kNullReference);
}

TEST_F(TerrainInstanceBindings, ConstructRefusesAnOwnObjectThatDoesNotResolve)
{
    static auto construct = Call<Ptr(Self)>("OrvaneEngine.Terrain::Construct()");
    static auto alive = Call<void(Self)>("OrvaneEngine.Terrain::MakeSureObjectIsAlive()");
    // Construct needs a script object to attach to and raises for null, while
    // MakeSureObjectIsAlive lets the same null pass.
    EXPECT_EQ(RaisedBy([&] { construct(nullptr); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { alive(nullptr); }), "");
}

TEST_F(TerrainInstanceBindings, ActiveTerrainIsTheLastEnabledComponent)
{
    static auto active = Call<Self()>("OrvaneEngine.Terrain::get_activeTerrain()");
    static auto all = Call<ScriptArray*()>("OrvaneEngine.Terrain::get_activeTerrains()");
    static auto enable = Call<void(Self, Ptr)>("OrvaneEngine.Terrain::Internal_OnEnable(System.IntPtr)");
    static auto disable = Call<void(Self, Ptr)>("OrvaneEngine.Terrain::Internal_OnDisable(System.IntPtr)");
    EXPECT_EQ(active(), nullptr);
    // With no terrain enabled the list is an empty array, not null. This start also relies on
    // earlier tests having disabled their terrains.
    EXPECT_EQ(all()->Length(), 0u);
    const std::pair<Self, Ptr> first_a = MakeTerrain("First");
    Self first = first_a.first;
    Ptr a = first_a.second;
    const std::pair<Self, Ptr> second_b = MakeTerrain("Second");
    Self second = second_b.first;
    Ptr b = second_b.second;
    // MakeTerrain only constructs. An instance counts as active after this explicit call, and the
    // order of the two calls decides both the active terrain and the order of the list.
    enable(first, a);
    enable(second, b);
    EXPECT_EQ(active(), second);
    ScriptArray* both = all();
    ASSERT_EQ(both->Length(), 2u);
    // The array stores object references next to each other, so its data can be read as an array
    // of ScriptObject pointers.
    auto* elements = reinterpret_cast<Self const*>(both->Data());
    EXPECT_EQ(elements[0], first);
    EXPECT_EQ(elements[1], second);
    disable(second, b);
    // Disabling the active terrain leaves none active. It does not fall back to the first one,
    // although that is still enabled and still listed.
    EXPECT_EQ(active(), nullptr);
    EXPECT_EQ(all()->Length(), 1u);
}

TEST_F(TerrainInstanceBindings, TerrainColliderTakesItsDataFromTheScript)
{
    auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    // The physics manager is put in its slot and woken before the collider is added, so that it is
    // in place when the shape is made.
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    auto* data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
    // The sample vector must match the resolution: 17 by 17 gives 289 heights, all zero here.
    data->GetHeightmap().SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 0));
    auto* collider = AddTo<TerrainCollider>(Node("Ground"), "TerrainCollider");
    // Without terrain data there is no shape, so the shape found later can only come from the
    // script setter.
    ASSERT_EQ(collider->GetShape(), nullptr);
    auto* script = Script<OrvaneEngine::TerrainCollider>(collider);
    EXPECT_EQ(RaisedBy([&] { script->set_terrainData(Script<OrvaneEngine::TerrainData>(data)); }), "");
    EXPECT_EQ(collider->GetTerrainData(), PPtr<TerrainData>(data));
    EXPECT_NE(collider->GetShape(), nullptr);
    // The collider goes first because it still refers to the data.
    DestroyObjectAndFree(collider);
    DestroyObjectAndFree(data);
}

}  // namespace terrain_instance_bindings_tests
