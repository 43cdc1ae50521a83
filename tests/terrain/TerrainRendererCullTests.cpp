/*
 * Follows terrain patches through a whole camera frame: a cull puts one record per drawn patch and
 * splat pass into the camera's intermediate renderer list, and rendering empties it again. The
 * fixture sets up one enabled terrain under a current camera, so the test just alternates Cull and
 * Render. The camera must stay current, because the terrain's renderer is looked up through it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/terrain/QuadTreeNodeRenderer.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainInstance.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainShaderTexts.h"

namespace TerrainRendererCullTests {

// A terrain instance of a flat 64 x 64 terrain (two patch levels) and a
// camera above its middle looking down, culled as the player culls a camera.
class TerrainRendererCullTest : public TerrainFixture {
protected:
    TerrainRendererCullTest()
    {
        AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", terrain_shader_texts::kFirstPass);
        AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", terrain_shader_texts::kAddPass);
        AddShader("Diffuse", terrain_shader_texts::kDiffuse);
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);

        data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        // 65 samples one unit apart give 64 units each way. All heights are zero, so the terrain
        // is flat.
        data->GetHeightmap().SetData(65, 65, 2, {1, 1, 1}, std::vector<int16_t>(65 * 65, 0));
        std::vector<int> refreshed;
        data->GetHeightmap().RefreshStalePatches(refreshed);
        // The second pass is what makes the test expect two records for each drawn patch.
        data->GetSplatDatabase().GetSplatPrototypes().resize(5);  // two splat passes
        terrain = std::make_unique<TerrainInstance>(CreateGameObjectWithTransform("Terrain"));
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        terrain->OnEnable();

        GameObject* eye = CreateGameObjectWithTransform("Eye");
        eye->GetTransform()->SetPosition(Vector3f(32, 20, 32));
        // A quarter turn about x tips the view from +z to straight down, onto the terrain's centre
        // 20 units below.
        eye->GetTransform()->SetRotation(QuaternionFromEulerRadians(Vector3f(3.14159265f / 2.0f, 0, 0)));
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
    }
    ~TerrainRendererCullTest() override
    {
        // The terrain is still enabled and counted among the data's users, so it goes before the
        // data.
        terrain.reset();
        DestroyObjectAndFree(data);
        CurrentCameraRegistry()->SetCurrentCamera(nullptr);
        SetManagerSlot(kTimeManagerSlot, nullptr);
    }

    // The patch records the camera's list holds.
    std::vector<QuadTreeNodeRenderer*> PatchRecords() const
    {
        std::vector<QuadTreeNodeRenderer*> records;
        IntermediateRendererList& list = camera->GetIntermediateRenderers();
        // The list can hold other kinds of renderer; the cast yields null for those and they are
        // skipped.
        for (int i = 0; i < list.Count(); ++i)
            if (auto* record = dynamic_cast<QuadTreeNodeRenderer*>(list.GetRenderer(i)))
                records.push_back(record);
        return records;
    }

    TimeManager* time = nullptr;
    TerrainData* data = nullptr;
    std::unique_ptr<TerrainInstance> terrain;
    Camera* camera = nullptr;
};

TEST_F(TerrainRendererCullTest, ACameraCullSubmitsEveryDrawnPatchPerPassAndItsRenderReleasesThem)
{
    camera->Cull(0);
    const std::vector<QuadTreeNodeRenderer*> records = PatchRecords();
    TerrainRenderer* renderer = terrain->GetRendererForCurrentCamera();
    ASSERT_NE(renderer, nullptr);
    int drawn = 0;
    for (const QuadTreeNode& patch : renderer->GetPatches())
        drawn += patch.state == QuadTreeNode::kDrawn;
    // With no patch drawn the comparison below would pass as 0 == 0 and prove nothing.
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(int(records.size()), 2 * drawn);
    for (QuadTreeNodeRenderer* record : records)
        EXPECT_EQ(record->GetTerrainRenderer(), renderer);
    // Nothing but patch records is in the list, so the count after rendering speaks for them
    // alone.
    EXPECT_EQ(camera->GetIntermediateRenderers().Count(), int(records.size()));

    camera->Render(0);
    EXPECT_EQ(camera->GetIntermediateRenderers().Count(), 0);
    // The next frame's records come from the same blocks.
    camera->Cull(0);
    // The same number again, not double: no record of the first frame was left behind or submitted
    // twice.
    EXPECT_EQ(PatchRecords().size(), records.size());
    camera->Render(0);
    EXPECT_EQ(camera->GetIntermediateRenderers().Count(), 0);
}

}  // namespace TerrainRendererCullTests
