/*
 * Checks the `_Wind` vector a Tree leaves in its mesh renderer's property block when its object
 * receives the will-render message. A test builds a tree, makes a wind zone first if it wants
 * wind, sends the message by hand and reads the block back. Components x, y and z are the wind in
 * the tree's own space, and w is the turbulence. No frame is drawn, so the hand-sent message is
 * the trigger the tests rely on.
 */
#include <gtest/gtest.h>

#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/Tree.h"
#include "scene/GameObjectTestSupport.h"

namespace TreeWindTests {

class TreeWindTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }

    // A directional zone blowing along world +z with strength 2 and turbulence 3, no pulse.
    static void MakeZone()
    {
        GameObject* go = MakeGameObject("wind", false, true);
        go->GetTransform()->Reset();
        auto* zone = CreateSceneObject<WindZone>(ClassIDs::WindZone);
        // With the pulse at zero, strength and turbulence alone decide the result, so the expected
        // vectors can be plain constants.
        zone->m_WindPulseMagnitude = 0.0f;
        zone->m_WindMain = 2.0f;
        zone->m_WindTurbulence = 3.0f;
        go->AddComponentInternal(zone);
        zone->OnAwake(4);
    }
    // A tree with a mesh renderer whose block holds a colour from before.
    static MeshRenderer* MakeTree(float yawDegrees, float scale)
    {
        GameObject* go = CreateGameObjectWithTransform("Tree");
        go->GetTransform()->SetLocalEulerDegrees(Vector3f(0.0f, yawDegrees, 0.0f));
        go->GetTransform()->SetLocalScale(Vector3f(scale, scale, scale));
        auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*go, "MeshRenderer"));
        AddComponentByName(*go, "Tree");
        const float colour[4] = {1, 2, 3, 4};
        // The seed entry gives the size check in ExpectWind its meaning: a wind vector merely
        // added beside `_Color` would make two entries, while a block cleared first has one.
        renderer->GetOrCreatePropertyBlock().AddVector(ShaderPropertyID::FromName("_Color"), colour);
        return renderer;
    }
    static void WillRender(MeshRenderer* renderer)
    {
        MessagePayload payload;
        renderer->GetGameObject().SendInternalMessage(kOnWillRenderObject, payload);
    }
    static void ExpectWind(const MeshRenderer* renderer, const float (&expected)[4])
    {
        const PropertyBlock* block = renderer->GetCustomProperties();
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->GetEntries().size(), 1u);
        const float* wind = block->GetVector(ShaderPropertyID::FromName("_Wind"));
        ASSERT_NE(wind, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(wind[i], expected[i], 1e-5f) << i;
    }
};

TEST_F(TreeWindTest, WithoutWindZonesTheWindIsZeroAndOtherPropertiesAreGone)
{
    MeshRenderer* renderer = MakeTree(0.0f, 1.0f);
    // Taken while the block still holds `_Color`, so the hash must move even though the wind
    // itself is zero.
    const uint32_t before = renderer->GetCustomPropertiesHash();
    WillRender(renderer);
    ExpectWind(renderer, {0, 0, 0, 0});
    EXPECT_NE(renderer->GetCustomPropertiesHash(), before);
}

TEST_F(TreeWindTest, WindIsTurnedIntoTheTreesSpaceAndItsScaleChangesNothing)
{
    MakeZone();
    struct Case {
        float yaw, scale;
        float expected[4];
    };
    // Turned 90 degrees about y, world +z is the tree's -x; 180 degrees, its -z.
    const Case cases[] = {
        {0.0f, 1.0f, {0, 0, 2, 3}},
        {90.0f, 1.0f, {-2, 0, 0, 3}},
        {90.0f, 3.0f, {-2, 0, 0, 3}},
        {180.0f, 0.5f, {0, 0, -2, 3}},
    };
    for (const Case& c : cases) {
        // Each case adds another tree under the same zone. At yaw 90 and scale 3 the strength must
        // stay 2, giving -2 and not -6.
        MeshRenderer* renderer = MakeTree(c.yaw, c.scale);
        WillRender(renderer);
        ExpectWind(renderer, c.expected);
    }
}

TEST_F(TreeWindTest, TreeWithoutMeshRendererIsLeftAlone)
{
    GameObject* go = CreateGameObjectWithTransform("Bare");
    AddComponentByName(*go, "Tree");
    MessagePayload payload;
    go->SendInternalMessage(kOnWillRenderObject, payload);
    // The Transform and the Tree: no renderer was added to hold the wind.
    EXPECT_EQ(go->GetComponentCount(), 2);
}

}  // namespace TreeWindTests
