/*
 * Tests how terrain instances register with the terrain manager, build their per-camera renderer
 * sets and answer height queries. Most tests follow one path: build data, attach it to an
 * instance, call OnEnable to register it, make a camera current, then run a cull and inspect the
 * sets it left. The current camera and the frame counter are shared state read by the cull, so a
 * test switches cameras or advances frames before culling, not after. The fixture owns the
 * instances and destroys them before the data they use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/terrain/DetailRenderer.h"
#include "Runtime/terrain/ITerrainManager.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainInstance.h"
#include "Runtime/terrain/TerrainManager.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainShaderTexts.h"

namespace TerrainInstanceTests {

class TerrainInstanceTest : public TerrainFixture {
protected:
    TerrainInstanceTest()
    {
        // The shaders go in before any test culls, because a renderer set made at a cull looks for
        // them by these names.
        AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", terrain_shader_texts::kFirstPass);
        AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", terrain_shader_texts::kAddPass);
        AddShader("Diffuse", terrain_shader_texts::kDiffuse);
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        // The cull ages renderer sets by this manager's frame count, so it has to be in its slot
        // before the first cull.
        SetManagerSlot(kTimeManagerSlot, time);
        manager = TerrainManagerInterface();
    }
    ~TerrainInstanceTest() override
    {
        // Most tests leave their terrains enabled, which keeps them among the users of their data.
        // They go first, while the data still exists.
        instances.clear();
        // Before the fixture's sweep: each asset destroys the objects it made.
        for (TerrainData* data : datas)
            DestroyObjectAndFree(data);
        // The cameras belong to the fixture's scene and die with it, so the registry must not keep
        // pointing at one. A test may also end without a registry.
        if (CurrentCameraRegistry() != nullptr)
            CurrentCameraRegistry()->SetCurrentCamera(nullptr);
        // Emptied before the base class destroys the scene objects, or the slot would keep a
        // dangling pointer into the next test.
        SetManagerSlot(kTimeManagerSlot, nullptr);
    }

    // Sloping terrain of one patch level: height rises along x from 0 to 8.
    TerrainData* MakeTerrainData()
    {
        auto* data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        // 33 samples make 32 intervals of 2 units, so the terrain is 64 units wide along x and z.
        constexpr int side = 33;
        std::vector<int16_t> heights(size_t(side * side));
        // Samples are stored x-major, and the value ignores y, so height depends on x alone. The
        // largest value is 32 * 1000 = 32000, which still fits an int16_t.
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y)
                heights[size_t(x * side + y)] = int16_t(x * 1000);
        // The vertical scale makes 4000 stored steps one unit of height: 32000 at the far edge
        // becomes 8, and 16000 at the middle becomes 4.
        data->GetHeightmap().SetData(side, side, 1, {2, 32766.0f / 4000.0f, 2}, std::move(heights));
        std::vector<int> refreshed;
        data->GetHeightmap().RefreshStalePatches(refreshed);
        datas.push_back(data);
        return data;
    }
    // Returns a pointer the fixture owns. It stays valid as more instances are added, since the
    // vector moves the unique_ptr and not the instance. The instance is not yet enabled, so a cull
    // ignores it until the test calls OnEnable. Null data is allowed and gives a terrain with
    // nothing to draw.
    TerrainInstance* MakeInstance(TerrainData* data, const Vector3f& position = Vector3f())
    {
        GameObject* go = CreateGameObjectWithTransform("Terrain");
        go->GetTransform()->SetPosition(position);
        instances.push_back(std::make_unique<TerrainInstance>(go));
        instances.back()->SetTerrainData(PPtr<TerrainData>(data));
        return instances.back().get();
    }
    // Each call adds another camera and makes it current; earlier ones stay in the scene, so a
    // test can switch back to them through the registry.
    Camera* MakeCurrentCamera()
    {
        GameObject* go = CreateGameObjectWithTransform("Eye");
        auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        return camera;
    }
    void AdvanceFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            time->AdvanceFrame();
    }

    TimeManager* time = nullptr;
    ITerrainManager* manager = nullptr;
    std::vector<std::unique_ptr<TerrainInstance>> instances;
    std::vector<TerrainData*> datas;
};

TEST_F(TerrainInstanceTest, NewInstanceHoldsTheInitialSettings)
{
    // A null game object is enough here, since the settings are read without enabling or culling
    // the terrain.
    TerrainInstance instance(nullptr);
    EXPECT_EQ(instance.GetHeightmapPixelError(), 5.0f);
    EXPECT_EQ(instance.GetHeightmapMaximumLOD(), 0);
    EXPECT_EQ(instance.GetBasemapDistance(), 1000.0f);
    EXPECT_EQ(instance.GetTreeDistance(), 5000.0f);
    EXPECT_EQ(instance.GetTreeBillboardDistance(), 50.0f);
    EXPECT_EQ(instance.GetTreeCrossFadeLength(), 5.0f);
    EXPECT_EQ(instance.GetTreeMaximumFullLODCount(), 50);
    EXPECT_EQ(instance.GetDetailObjectDistance(), 80.0f);
    EXPECT_EQ(instance.GetDetailObjectDensity(), 1.0f);
    EXPECT_EQ(instance.GetLightmapIndex(), -1);
    EXPECT_EQ(instance.GetEditorRenderFlags(), 7);
    EXPECT_TRUE(instance.GetCastShadows());
    EXPECT_TRUE(instance.GetDrawTreesAndFoliage());
    EXPECT_TRUE(instance.GetCollectDetailPatches());
    instance.SetLightmapSize(512);
    // A size of 512 does not come back as given: the getter reports 1024.
    EXPECT_EQ(instance.GetLightmapSize(), 1024);
    instance.SetDetailObjectDensity(1.5f);
    // Density is held to the range 0 to 1, so 1.5 reads back as 1 and -0.5 as 0.
    EXPECT_EQ(instance.GetDetailObjectDensity(), 1.0f);
    instance.SetDetailObjectDensity(-0.5f);
    EXPECT_EQ(instance.GetDetailObjectDensity(), 0.0f);
}

TEST_F(TerrainInstanceTest, CullMakesOneRendererSetPerCameraAndReusesIt)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    MakeCurrentCamera();
    manager->CullAllTerrains(~0u);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    // The raw address is kept to tell reuse from replacement: a second cull with the same camera
    // must return the very same renderer, not just the same number of sets.
    TerrainRenderer* first = terrain->GetRendererSets()[0].heightmap.get();
    EXPECT_EQ(terrain->GetRendererForCurrentCamera(), first);
    manager->CullAllTerrains(~0u);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain->GetRendererSets()[0].heightmap.get(), first);
    MakeCurrentCamera();
    manager->CullAllTerrains(~0u);
    EXPECT_EQ(terrain->GetRendererSets().size(), 2u);
}

TEST_F(TerrainInstanceTest, CameraCullDrawsTheTerrainsItsMaskSees)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    Camera* camera = MakeCurrentCamera();
    camera->SetCullingMask(0);
    {
        // The block ends these results before the second cull, which starts with fresh ones.
        CullResults results;
        camera->CullDefault(results);
    }
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    // Bit 0 is the layer of the terrain's game object, so mask 1 sees it where mask 0 saw nothing.
    camera->SetCullingMask(1);
    CullResults results;
    camera->CullDefault(results);
    EXPECT_EQ(terrain->GetRendererSets().size(), 1u);
    EXPECT_EQ(results.renderers[kTerrainRenderers].count, 0);  // no trees
}

TEST_F(TerrainInstanceTest, CameraThatDoesNotSeeTheLayerGetsNoSet)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    // Every layer but layer 0. The manager is still asked for all layers, so it is the camera's
    // own mask that keeps the terrain out.
    MakeCurrentCamera()->SetCullingMask(~1u);
    manager->CullAllTerrains(~0u);
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    EXPECT_EQ(terrain->GetRendererForCurrentCamera(), nullptr);
}

TEST_F(TerrainInstanceTest, InstanceWithoutTerrainDataDrawsNothingAndAddsNoUser)
{
    TerrainInstance* terrain = MakeInstance(nullptr);
    terrain->OnEnable();
    MakeCurrentCamera();
    manager->CullAllTerrains(~0u);
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    // Disabling must also cope with having no data to remove a user from.
    terrain->OnDisable();
}

TEST_F(TerrainInstanceTest, EnableAddsTheGameObjectToTheDataUsers)
{
    TerrainData* data = MakeTerrainData();
    TerrainInstance* terrain = MakeInstance(data);
    terrain->OnEnable();
    EXPECT_TRUE(data->HasUser(terrain->GetGameObject()));
    terrain->OnDisable();
    EXPECT_FALSE(data->HasUser(terrain->GetGameObject()));
}

TEST_F(TerrainInstanceTest, TerrainChangedFlagsActNowOrAtTheNextCull)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    MakeCurrentCamera();
    manager->CullAllTerrains(~0u);
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);

    // 9 is 8 | 1. These flags drop the sets at once and leave nothing pending for the next cull.
    terrain->OnTerrainChanged(9);
    EXPECT_TRUE(terrain->GetRendererSets().empty());
    EXPECT_EQ(terrain->GetPendingChangeFlags(), 0);

    manager->CullAllTerrains(~0u);
    // 16 waits for the next cull, and so does 4. Pending flags are combined, 16 | 4 = 20, and the
    // cull that handles them clears the field while the terrain keeps one set.
    terrain->OnTerrainChanged(16);
    EXPECT_EQ(terrain->GetPendingChangeFlags(), 16);
    terrain->OnTerrainChanged(4);
    EXPECT_EQ(terrain->GetPendingChangeFlags(), 20);
    manager->CullAllTerrains(~0u);
    EXPECT_EQ(terrain->GetPendingChangeFlags(), 0);
    EXPECT_EQ(terrain->GetRendererSets().size(), 1u);
}

TEST_F(TerrainInstanceTest, UnusedRendererSetExpiresAtTheFirstCullMoreThan100FramesLater)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    Camera* first = MakeCurrentCamera();
    manager->CullAllTerrains(~0u);
    Camera* second = MakeCurrentCamera();
    // Exactly 100 frames is not yet too old: the first camera's set survives this cull, giving two
    // sets. Expiry needs 101 or more.
    AdvanceFrames(100);
    manager->CullAllTerrains(~0u);
    ASSERT_EQ(terrain->GetRendererSets().size(), 2u);
    // No cull for a long time: both stay.
    AdvanceFrames(300);
    EXPECT_EQ(terrain->GetRendererSets().size(), 2u);
    CurrentCameraRegistry()->SetCurrentCamera(first);
    manager->CullAllTerrains(~0u);
    // The second set was last used 300 frames ago, the first 400: both
    // expired before the first camera made its new set.
    ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain->GetRendererSets()[0].camera.GetInstanceID(), first->GetInstanceID());
    CurrentCameraRegistry()->SetCurrentCamera(second);
    // The first camera's set is now 100 frames old and stays, while the second camera gets a new
    // one.
    AdvanceFrames(100);
    manager->CullAllTerrains(~0u);
    EXPECT_EQ(terrain->GetRendererSets().size(), 2u);
    // One more frame takes the first set to 101, past the limit. Its own camera is culling, so it
    // is made anew in the same cull and the count stays at two.
    AdvanceFrames(1);
    CurrentCameraRegistry()->SetCurrentCamera(first);
    manager->CullAllTerrains(~0u);
    EXPECT_EQ(terrain->GetRendererSets().size(), 2u);
}

TEST_F(TerrainInstanceTest, MovingTheTransformRebuildsTheSets)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    MakeCurrentCamera();
    manager->CullAllTerrains(~0u);
    terrain->GetGameObject()->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    // The move itself is noticed here: both the new renderer and the cached position must hold x =
    // 5 afterwards.
    manager->CullAllTerrains(~0u);
    ASSERT_NE(terrain->GetRendererForCurrentCamera(), nullptr);
    EXPECT_EQ(terrain->GetRendererForCurrentCamera()->GetPosition().x, 5.0f);
    EXPECT_EQ(terrain->GetCachedPosition().x, 5.0f);
}

TEST_F(TerrainInstanceTest, HeightmapOnlyDrawingMakesEveryDrawnPatchNear)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    // With so short a basemap distance and a camera hundreds of units away, distance makes no
    // patch near. Any near flag must then come from the render flags.
    terrain->SetBasemapDistance(0.001f);
    terrain->OnEnable();
    MakeCurrentCamera()->GetGameObject().GetTransform()->SetPosition(Vector3f(500, 300, 500));
    for (int flags : {7, 1}) {
        terrain->SetEditorRenderFlags(flags);
        manager->CullAllTerrains(~0u);
        ASSERT_NE(terrain->GetRendererForCurrentCamera(), nullptr);
        int drawn = 0, near = 0;
        for (const QuadTreeNode& patch : terrain->GetRendererForCurrentCamera()->GetPatches())
            if (patch.state == QuadTreeNode::kDrawn) {
                ++drawn;
                near += (patch.flags & QuadTreeNode::kNear) != 0 ? 1 : 0;
            }
        EXPECT_GT(drawn, 0) << flags;
        // With flags 7 no drawn patch is near; with flags 1 all of them are.
        EXPECT_EQ(near, flags == 1 ? drawn : 0) << flags;
    }
}

TEST_F(TerrainInstanceTest, DetailsDrawOnlyBeyondTheMinimumDistanceWithFoliageAndTheirFlag)
{
    TerrainInstance* terrain = MakeInstance(MakeTerrainData());
    terrain->OnEnable();
    MakeCurrentCamera();
    struct Case {
        float distance;
        bool foliage;
        int flags;
        int renders;
    };
    // The second and third cases bracket the distance limit: 0.001 draws nothing and 0.002 does.
    // The last one uses flags 3, which is 7 without bit 4, the bit that details need.
    const Case cases[] = {
        {80.0f, true, 7, 1}, {0.001f, true, 7, 0}, {0.002f, true, 7, 1}, {80.0f, false, 7, 0}, {80.0f, true, 3, 0},
    };
    for (const Case& c : cases) {
        terrain->SetDetailObjectDistance(c.distance);
        terrain->SetDrawTreesAndFoliage(c.foliage);
        terrain->SetEditorRenderFlags(c.flags);
        // Starts each case from a new set. Otherwise the camera's existing set would be reused,
        // and the first and third cases could not both expect a count of 1.
        terrain->Flush();
        manager->CullAllTerrains(~0u);
        ASSERT_EQ(terrain->GetRendererSets().size(), 1u);
        EXPECT_EQ(terrain->GetRendererSets()[0].details->GetRenderCount(), c.renders) << c.distance;
    }
}

TEST_F(TerrainInstanceTest, RegistrationKeepsOneEntryAndTracksTheActiveTerrain)
{
    TerrainData* data = MakeTerrainData();
    TerrainInstance* a = MakeInstance(data);
    TerrainInstance* b = MakeInstance(data);
    EXPECT_EQ(manager->GetActiveTerrain(), nullptr);
    a->OnEnable();
    // Enabling twice must not add a second entry; the list compared below holds a once.
    a->OnEnable();
    b->OnEnable();
    EXPECT_EQ(manager->GetActiveTerrains(), (std::vector<TerrainInstance*>{a, b}));
    // The terrain enabled last becomes the active one. Disabling a, which is not active, leaves b
    // in place.
    EXPECT_EQ(manager->GetActiveTerrain(), b);
    a->OnDisable();
    EXPECT_EQ(manager->GetActiveTerrain(), b);
    b->OnDisable();
    EXPECT_EQ(manager->GetActiveTerrain(), nullptr);
    EXPECT_TRUE(manager->GetActiveTerrains().empty());
}

TEST_F(TerrainInstanceTest, DisablingTheActiveTerrainLeavesNone)
{
    TerrainData* data = MakeTerrainData();
    TerrainInstance* a = MakeInstance(data);
    TerrainInstance* b = MakeInstance(data);
    a->OnEnable();
    b->OnEnable();
    b->OnDisable();
    // The active terrain is not handed on to a, although a is still registered.
    EXPECT_EQ(manager->GetActiveTerrain(), nullptr);
    EXPECT_EQ(manager->GetActiveTerrains().size(), 1u);
    a->OnDisable();
}

TEST_F(TerrainInstanceTest, InterpolatedHeightAnswersOnTheTerrainOnly)
{
    TerrainData* data = MakeTerrainData();
    const Vector3f origin(10, 3, 20);  // size 64 x 4 x 64
    struct Case {
        Vector3f world;
        bool inside;
    };
    const Case cases[] = {
        {{74, 0, 84}, true},       // u = v = 1
        {{74.01f, 0, 84}, false},  // u just above 1
        {{10, 0, 20}, true},
        {{9.99f, 0, 20}, false},
        {{42, 0, 84.01f}, false},
        {{42, 0, 19.99f}, false},
    };
    for (const Case& c : cases) {
        // A marker value that shows whether the output was written; a point outside must leave it
        // at -7.
        float height = -7.0f;
        EXPECT_EQ(manager->GetInterpolatedHeight(data, origin, c.world, height), c.inside) << c.world.x;
        // The answer is in world space, so the origin's y of 3 is added. The second coordinate can
        // be 0 because height does not vary along it.
        if (c.inside)
            EXPECT_NEAR(height, 3.0f + data->GetHeightmap().GetInterpolatedHeight((c.world.x - 10) / 64, 0), 1e-4f);
        else
            EXPECT_EQ(height, -7.0f);
    }
    float height = 0.0f;
    EXPECT_FALSE(manager->GetInterpolatedHeight(nullptr, origin, {42, 0, 50}, height));
    // An object that is not terrain data is refused just like null.
    EXPECT_FALSE(manager->GetInterpolatedHeight(time, origin, {42, 0, 50}, height));
}

TEST_F(TerrainInstanceTest, SampleHeightIsRelativeToTheTerrainOrigin)
{
    TerrainData* data = MakeTerrainData();
    // (42 - 10) / 64 = 0.5 falls on sample 16, whose height is 16000 / 4000 = 4. Unlike the
    // manager's query above, the origin's y of 100 is not added.
    TerrainInstance* terrain = MakeInstance(data, Vector3f(10, 100, 20));
    // Half way along x: 4, whatever the terrain's y.
    EXPECT_NEAR(terrain->SampleHeight(Vector3f(42, 0, 30)), 4.0f, 1e-3f);
}

TEST_F(TerrainInstanceTest, DestroyedInstanceLeavesNoNeighbourLinks)
{
    TerrainData* data = MakeTerrainData();
    TerrainInstance* centre = MakeInstance(data);
    TerrainInstance* left = MakeInstance(data);
    TerrainInstance* top = MakeInstance(data);
    // The arguments are left, top, right and bottom. Using the same terrain on two sides checks
    // that every link to a destroyed one is cleared, not just the first found, while links to top
    // remain.
    centre->SetNeighbors(left, top, left, top);
    left->SetNeighbors(nullptr, nullptr, centre, nullptr);
    EXPECT_TRUE(TerrainInstance::IsLive(left));
    // Instances are stored in the order they were made, so index 1 is left.
    instances.erase(instances.begin() + 1);
    // The pointer now dangles, so it is passed as a bare address to look up and must not be
    // dereferenced.
    EXPECT_FALSE(TerrainInstance::IsLive(static_cast<const void*>(left)));
    EXPECT_EQ(centre->GetLeftNeighbor(), nullptr);
    EXPECT_EQ(centre->GetRightNeighbor(), nullptr);
    EXPECT_EQ(centre->GetTopNeighbor(), top);
    EXPECT_EQ(centre->GetBottomNeighbor(), top);
}

TEST_F(TerrainInstanceTest, NeighbourRenderersAreLinkedAtTheCull)
{
    TerrainData* data = MakeTerrainData();
    TerrainInstance* a = MakeInstance(data);
    // The first terrain covers x from 0 to 64, so this one starts where it ends.
    TerrainInstance* b = MakeInstance(data, Vector3f(64, 0, 0));
    a->SetNeighbors(nullptr, nullptr, b, nullptr);
    b->SetNeighbors(a, nullptr, nullptr, nullptr);
    a->OnEnable();
    b->OnEnable();
    MakeCurrentCamera();
    // One cull has to produce both renderers and join them in both directions. The links are
    // between the renderers of the same camera.
    manager->CullAllTerrains(~0u);
    ASSERT_NE(a->GetRendererForCurrentCamera(), nullptr);
    EXPECT_EQ(a->GetRendererForCurrentCamera()->GetNeighbour(HeightmapNeighbours::kRight),
              b->GetRendererForCurrentCamera());
    EXPECT_EQ(b->GetRendererForCurrentCamera()->GetNeighbour(HeightmapNeighbours::kLeft),
              a->GetRendererForCurrentCamera());
}

}  // namespace TerrainInstanceTests
