// orvane-test: engine-api
// The script terrain component and terrain data over the engine's own rows on
// a real scene: a terrain object made from data, its collider taking and
// clearing the data, a destroyed terrain, and the start-up lookups of the
// terrain classes.
#include <gtest/gtest.h>

#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/terrain/TerrainCollider.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainInstance.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Terrain.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/TerrainBuilder.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OE = OrvaneEngine;

namespace terrain_scene_tests {

class TerrainScene : public ::testing::Test {
protected:
    // A failed ASSERT in the set-up keeps the test body from running, so the tests can use the
    // data without checking it again.
    void SetUp() override
    {
        StartScriptBindings();
        data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        ASSERT_TRUE(DescribeTerrainData(*data, HillsTerrainDescription()));
    }

    TerrainData* data = nullptr;
};

}  // namespace terrain_scene_tests

using namespace terrain_scene_tests;

TEST_F(TerrainScene, StartUpFindsTheTerrainClasses)
{
    const CommonScriptClasses& classes = ScriptingManagerInstance().GetCommonClasses();
    // The terrain and the splat prototype are script objects and are looked up through pointer
    // types; the tree record is a plain value and is named without one.
    EXPECT_EQ(classes.terrain, ScriptClassOf<OE::Terrain*>());
    EXPECT_EQ(classes.treeInstance, ScriptClassOf<OE::TreeInstance>());
    EXPECT_EQ(classes.splatPrototype, ScriptClassOf<OE::SplatPrototype*>());
}

TEST_F(TerrainScene, ATerrainObjectMadeFromDataIsActiveAndItsColliderHasTheData)
{
    auto* scriptData = Script<OE::TerrainData>(data);
    OE::GameObject* made = OE::Terrain::CreateTerrainObject(scriptData);
    ASSERT_NE(made, nullptr);
    auto* terrain = made->GetComponent<OE::Terrain>();
    auto* collider = made->GetComponent<OE::TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), terrain);
    // The engine's own list holds a terrain once however often it is enabled, so the count stays
    // at 1.
    EXPECT_EQ(OE::Terrain::get_activeTerrains()->Count(), 1) << "enabled as added and again: listed once";
    EXPECT_EQ(terrain->get_terrainData(), scriptData);
    // Reattaching restarts a terrain whose data does not count its object as a user. Here the data
    // does, so the terrain has to come out still active.
    OE::Terrain::ReattachTerrainData();
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), terrain) << "its data counts it as a user";
    auto* instance = static_cast<TerrainInstance*>(terrain->m_TerrainInstance);
    ASSERT_TRUE(TerrainInstance::IsLive(instance));
    // The script wrapper and the engine's reference are different things, so identity is compared
    // through the instance ID.
    EXPECT_EQ(instance->GetTerrainData().GetInstanceID(), data->GetInstanceID());
    EXPECT_EQ(instance->GetTreeDistance(), 5000.0f);
    auto* engineCollider = static_cast<TerrainCollider*>(ScriptWrapperToObject(collider, ClassIDs::TerrainCollider));
    ASSERT_NE(engineCollider, nullptr);
    EXPECT_EQ(engineCollider->GetTerrainData().GetInstanceID(), data->GetInstanceID());
    // Clears the collider alone. The terrain on the same object still holds the data, which is why
    // HasUser remains true for that object below.
    collider->set_terrainData(nullptr);
    EXPECT_EQ(engineCollider->GetTerrainData().GetInstanceID(), 0) << "null clears the collider's data";
    EXPECT_TRUE(scriptData->HasUser(made));

    // The engine value changed behind the script is put back by the next read.
    instance->SetTreeDistance(10.0f);
    EXPECT_EQ(terrain->get_treeDistance(), 5000.0f);
    EXPECT_EQ(instance->GetTreeDistance(), 5000.0f);

    // Destroying releases the instance; a later use builds a fresh one from the fields.
    terrain->set_basemapDistance(256);
    terrain->OnDestroy();
    EXPECT_EQ(terrain->m_TerrainInstance, nullptr);
    // The old pointer serves as an address to ask about; after OnDestroy it must not be
    // dereferenced.
    EXPECT_FALSE(TerrainInstance::IsLive(instance));
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), nullptr);
    // Asking for the handle is enough to build an instance again, even though the component has
    // been through OnDestroy.
    auto* fresh = static_cast<TerrainInstance*>(terrain->get_instanceHandle());
    ASSERT_TRUE(TerrainInstance::IsLive(fresh));
    EXPECT_EQ(fresh->GetBasemapDistance(), 256.0f);
    // Releases the instance that the line above brought to life, so none is left over from this
    // test.
    terrain->OnDestroy();
}

TEST_F(TerrainScene, TheDataAnswersForItsHeightmapAndLayers)
{
    auto* scriptData = Script<OE::TerrainData>(data);
    // The sizes, the scale and the three layers below come from the description applied in the
    // set-up, so a change to HillsTerrainDescription has to be matched here.
    EXPECT_EQ(scriptData->get_heightmapWidth(), 33);
    EXPECT_EQ(scriptData->get_heightmapHeight(), 33);
    EXPECT_EQ(scriptData->get_size().y, 40.0f);
    EXPECT_EQ(scriptData->get_heightmapScale().x, 2.0f);
    Texture2D* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    // Placed in the engine's first prototype before the layers are fetched, so that the script
    // array is built with the texture in it.
    data->GetSplatDatabase().GetSplatPrototypes()[0].texture = PPtr<Texture2D>(texture);
    Array<OE::SplatPrototype*>* layers = scriptData->get_splatPrototypes();
    ASSERT_EQ(layers->Count(), 3);
    // Compares wrapper pointers: the script has to see the very object that stands for this
    // texture, not a second wrapper of it.
    EXPECT_EQ(static_cast<ScriptObject*>((*layers)[0]->get_splatTexture()), ObjectToScriptWrapper(texture));
    // Read directly from the field the engine filled in, so a layout that differs between the two
    // sides would show up as a wrong number.
    EXPECT_EQ((*layers)[1]->m_TileSize.x, 8.0f);
    // Compares the two sides with each other, so the test does not depend on the resolution chosen
    // in the description.
    EXPECT_EQ(scriptData->get_alphamapWidth(), scriptData->get_alphamapHeight());
}

TEST_F(TerrainScene, ADestroyedTerrainRaisesTheNullReferenceAndNeverCrashes)
{
    OE::GameObject* made = OE::Terrain::CreateTerrainObject(Script<OE::TerrainData>(data));
    auto* terrain = made->GetComponent<OE::Terrain>();
    ASSERT_NE(terrain, nullptr);
    // Destroys the engine side. The script object remains in memory, so its methods can still be
    // called through the pointer, and they have to notice that their engine object is gone.
    OE::Object::DestroyImmediate(made);
    // Turns the outcome into text: empty when the expected exception came, otherwise what happened
    // instead, which then appears in the failure message. Searching with rfind from position 0 is
    // a prefix test, so any message after the type name is accepted.
    const auto raises = [](auto call) {
        const std::string raised = RaisedBy(call);
        if (raised.empty())
            return std::string("nothing raised");
        return raised.rfind("System.NullReferenceException", 0) == 0 ? std::string() : raised;
    };
    using Member = void (*)(OE::Terrain*);
    // Lambdas without captures convert to one function pointer type, which lets methods with
    // different parameters share a table. A failure names the position here, counted from 0, so 0
    // is get_instanceHandle.
    const Member members[] = {
        [](OE::Terrain* t) { t->get_instanceHandle(); },
        [](OE::Terrain* t) { t->get_terrainData(); },
        [](OE::Terrain* t) { t->set_terrainData(nullptr); },
        [](OE::Terrain* t) { t->get_treeDistance(); },
        [](OE::Terrain* t) { t->set_treeBillboardDistance(1); },
        [](OE::Terrain* t) { t->get_treeCrossFadeLength(); },
        [](OE::Terrain* t) { t->set_treeMaximumFullLODCount(1); },
        [](OE::Terrain* t) { t->get_detailObjectDistance(); },
        [](OE::Terrain* t) { t->set_detailObjectDensity(1); },
        [](OE::Terrain* t) { t->get_heightmapPixelError(); },
        [](OE::Terrain* t) { t->get_basemapDistanceAlias(); },
        [](OE::Terrain* t) { t->set_heightmapMaximumLOD(1); },
        [](OE::Terrain* t) { t->set_castShadows(false); },
        [](OE::Terrain* t) { t->OffsetLightmapIndex(1); },
        [](OE::Terrain* t) { t->get_lightmapSize(); },
        [](OE::Terrain* t) { t->get_drawTreesAndFoliage(); },
        [](OE::Terrain* t) { t->set_collectDetailPatches(false); },
        [](OE::Terrain* t) { t->get_materialTemplate(); },
        [](OE::Terrain* t) { t->set_editorRenderFlags(1); },
        [](OE::Terrain* t) { t->SampleHeight(OE::Vector3(1, 2, 3)); },
        [](OE::Terrain* t) { t->ApplyDelayedHeightmapModification(); },
        [](OE::Terrain* t) { t->AddTreeInstance(OE::TreeInstance{}); },
        [](OE::Terrain* t) { t->SetNeighbors(nullptr, nullptr, nullptr, nullptr); },
        [](OE::Terrain* t) { t->GetPosition(); },
        [](OE::Terrain* t) { t->Flush(); },
        [](OE::Terrain* t) { t->RemoveTrees(OE::Vector2(0.5f, 0.5f), 1, -1); },
        [](OE::Terrain* t) { t->OnTerrainChanged(1); },
        [](OE::Terrain* t) { t->OnEnable(); },
        [](OE::Terrain* t) { t->OnDisable(); },
        [](OE::Terrain* t) { t->OnDestroy(); },
    };
    // EXPECT and not ASSERT, so one method that behaves differently does not hide the ones after
    // it.
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_EQ(raises([&] { members[i](terrain); }), "") << "member " << i;
    // OnEnable is among the calls above; since it raised, it must not have put the destroyed
    // terrain on the active list.
    EXPECT_EQ(OE::Terrain::get_activeTerrain(), nullptr);
}

TEST_F(TerrainScene, ATerrainComponentWrittenByTheDataBuilderReadsBackItsSixteenSettings)
{
    const char* const file = "terrain";
    TemporaryFolder folder;
    {
        // The inner scope ends the builder's life once the file is written, so what is checked
        // afterwards comes from the file and not from the builder's objects.
        DataBuilder builder(folder.Path());
        GameObject* go = AddGameObject(builder, file, "Ground");
        TerrainData* written = AddTerrainData(builder, file, "Hills", HillsTerrainDescription());
        ASSERT_NE(written, nullptr);
        ScriptBehaviour* component = AddTerrainComponent(builder, file, *go);
        ASSERT_NE(component, nullptr);
        auto* terrain = static_cast<OE::Terrain*>(component->GetScriptObject());
        EXPECT_EQ(terrain->m_TreeDistance, 5000.0f) << "constructed with the defaults";
        // The fields are set directly and not through the setters, so no instance is made while
        // building. The values differ from the defaults and the numbers differ from one another,
        // so a setting that is lost or swapped with another shows up.
        terrain->m_TerrainData = Script<OE::TerrainData>(written);
        terrain->m_TreeDistance = 1.5f;
        terrain->m_TreeBillboardDistance = 2.5f;
        terrain->m_TreeCrossFadeLength = 3.5f;
        terrain->m_TreeMaximumFullLODCount = 4;
        terrain->m_DetailObjectDistance = 5.5f;
        // The fractions used here are exact in binary, which allows the comparisons after loading
        // to be exact too.
        terrain->m_DetailObjectDensity = 0.5f;
        terrain->m_HeightmapPixelError = 7.5f;
        terrain->m_BasemapDistance = 8.5f;
        terrain->m_HeightmapMaximumLOD = 2;
        terrain->m_CastShadows = false;
        terrain->m_LightmapIndex = 3;
        terrain->m_LightmapSize = 512;
        terrain->m_DrawTreesAndFoliage = false;
        terrain->m_CollectDetailPatches = false;
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    // The manager is a global. The former one is kept, because the local manager below ends with
    // this test and the global must not go on pointing to it.
    PersistentManager* previous = PersistentManagerInstance();
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    // Ties the short name used while building to the real path in the temporary folder; the
    // lookups below use the short name.
    manager.RemapPathName(file, (folder.Path() + "/" + file).c_str());
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs(file, localIDs);
    GameObject* ground = nullptr;
    // Every object in the file is resolved, not just the wanted one, so a single object that
    // cannot be loaded fails the test with its local ID.
    for (int32_t localID : localIDs) {
        Object* object = PPtr<Object>::Resolve(manager.InstanceIDForPathAndLocalID(file, localID));
        ASSERT_NE(object, nullptr) << localID;
        if (object->GetClassID() == ClassIDs::GameObject)
            ground = static_cast<GameObject*>(object);
    }
    ASSERT_NE(ground, nullptr);
    auto* terrain = Script<OE::GameObject>(ground)->GetComponent<OE::Terrain>();
    ASSERT_NE(terrain, nullptr);
    // The data was written as a reference to another object in the same file; the name checked
    // next shows that it leads to the right one.
    ASSERT_NE(terrain->m_TerrainData, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(terrain->m_TerrainData->get_name()), "Hills");
    EXPECT_EQ(terrain->m_TreeDistance, 1.5f);
    EXPECT_EQ(terrain->m_TreeBillboardDistance, 2.5f);
    EXPECT_EQ(terrain->m_TreeCrossFadeLength, 3.5f);
    EXPECT_EQ(terrain->m_TreeMaximumFullLODCount, 4);
    EXPECT_EQ(terrain->m_DetailObjectDistance, 5.5f);
    EXPECT_EQ(terrain->m_DetailObjectDensity, 0.5f);
    EXPECT_EQ(terrain->m_HeightmapPixelError, 7.5f);
    EXPECT_EQ(terrain->m_BasemapDistance, 8.5f);
    EXPECT_EQ(terrain->m_HeightmapMaximumLOD, 2);
    EXPECT_FALSE(terrain->m_CastShadows);
    EXPECT_EQ(terrain->m_LightmapIndex, 3);
    EXPECT_EQ(terrain->m_LightmapSize, 512);
    EXPECT_FALSE(terrain->m_DrawTreesAndFoliage);
    EXPECT_FALSE(terrain->m_CollectDetailPatches);
    // The one setting left at its default by the builder code, so an empty reference has to come
    // back as null.
    EXPECT_EQ(terrain->m_MaterialTemplate, nullptr);
    // An instance belongs to the running process, so a loaded terrain starts without one and makes
    // its own on first use.
    EXPECT_EQ(terrain->m_TerrainInstance, nullptr) << "the handle is not written";
    SetPersistentManagerInstance(previous);
}
