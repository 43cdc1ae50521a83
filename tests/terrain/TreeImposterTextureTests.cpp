/*
 * Checks how tree pictures are laid out in the imposter textures and when they are rendered again.
 * The layout tests call static functions with plain numbers. The others run on a device that
 * records its calls as text: they turn a camera, call UpdateImposters, then read the current
 * texture index, the count of still updates and the number of clears. The imposter starts at
 * texture 1, renders a changed view to texture 0, and goes back to texture 1 once the view has
 * been still for long enough.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/terrain/TreeImposterTexture.h"
#include "Runtime/textures/RenderTexture.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TreeTestShaders.h"
#include "devices/RecordingGfxDevice.h"

namespace TreeImposterTextureTests {

// Radians in one degree: 80 degrees become about 1.396.
constexpr float kDegrees = 0.017453292f;

// A device that renders to textures of format 0, a tree database whose
// prototypes are never set up, and a camera to view the trees from.
class ImposterTextureTest : public TerrainFixture {
protected:
    ImposterTextureTest()
    {
        // Tests that need other capabilities change them before constructing an imposter.
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        // The recording device is a member, so it dies before the base fixture does. The
        // destructor therefore makes the fixture's own device current first; otherwise the current
        // device would be a dangling pointer.
        SetCurrentGfxDevice(&recording);
        GameObject* go = CreateGameObjectWithTransform("viewer");
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    }
    // The objects left go with the fixture's own device.
    ~ImposterTextureTest() override { SetCurrentGfxDevice(&device); }

    // Renderings since the last call: each clears the imposter texture.
    int Renderings()
    {
        int count = 0;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        for (const std::string& call : recording.calls)
            count += call.rfind("Clear ", 0) == 0;
        // Emptying the log makes each count start from the previous call. It also drops the other
        // recorded calls.
        recording.calls.clear();
        return count;
    }
    // Sets an absolute rotation with no roll. Looks do not add up: yaw 0.05 followed by yaw -0.05
    // is a turn of 0.1 degree.
    void Look(float pitchDegrees, float yawDegrees)
    {
        camera->GetGameObject().GetTransform()->SetLocalRotation(
            QuaternionFromEulerRadians(Vector3f(pitchDegrees * kDegrees, yawDegrees * kDegrees, 0)));
    }

    RecordingGfxDevice recording;
    TreeDatabase trees{host};
    Camera* camera = nullptr;
};

}  // namespace TreeImposterTextureTests

using TreeImposterTextureTests::ImposterTextureTest;

TEST(TreeImposterLayout, WidthIsTheNearestPowerOfTwoOfThePicturesAndAreasAreInsetATexel)
{
    // An aspect of 2 gets no more room than an aspect of 1: the pictures take 128, 256 and 256
    // texels, and with one more for each the total is 643. That is 131 away from 512 but 381 away
    // from 1024, so the width is 512.
    const std::vector<float> aspects = {0.5f, 1.0f, 2.0f};
    const int width = TreeImposterTexture::ComputeTextureWidth(aspects);
    EXPECT_EQ(width, 512);
    const std::vector<Rectf> areas = TreeImposterTexture::ComputeAreas(aspects, width);
    ASSERT_EQ(areas.size(), 3u);
    const float widths[] = {128.0f / 643.0f, 256.0f / 643.0f, 256.0f / 643.0f};
    float left = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Each area loses a texel on both sides. The first is 128/643 - 2/512, about 0.195 wide,
        // and starts at 1/512; the second starts at 128/643 + 1/512, about 0.201. Only the
        // horizontal direction is inset.
        EXPECT_NEAR(areas[size_t(i)].width, widths[i] - 2.0f / 512.0f, 1e-6f);
        EXPECT_NEAR(areas[size_t(i)].x, left + 1.0f / 512.0f, 1e-6f);
        EXPECT_EQ(areas[size_t(i)].y, 0.0f);
        EXPECT_EQ(areas[size_t(i)].height, 1.0f);
        left += widths[i];
    }
    EXPECT_EQ(TreeImposterTexture::ComputeTextureWidth({}), 0);
    // Twenty square pictures need over 5120 texels, whose nearest power of two is 4096, so 2048
    // shows the upper limit.
    EXPECT_EQ(TreeImposterTexture::ComputeTextureWidth(std::vector<float>(20, 1.0f)), 2048);
}

TEST(TreeImposterLayout, BillboardTiltFollowsThePitch)
{
    // A pitch of 350 degrees counts as 10 degrees the other way, giving an offset of about 0.015.
    // The blend is 0.1 at both 10 and 20 degrees, and has risen to 0.896 at 80.
    const struct {
        float pitchDegrees, offset, blend;
    } cases[] = {
        {80.0f, 1.0f - std::cos(80.0f * TreeImposterTextureTests::kDegrees), 0.896f},
        {350.0f, 1.0f - std::cos(10.0f * TreeImposterTextureTests::kDegrees), 0.1f},
        {20.0f, 1.0f - std::cos(20.0f * TreeImposterTextureTests::kDegrees), 0.1f},
    };
    for (const auto& c : cases) {
        float offset = 0.0f, blend = 0.0f;
        TreeImposterTexture::ComputeBillboardParams(c.pitchDegrees * TreeImposterTextureTests::kDegrees, offset, blend);
        EXPECT_NEAR(offset, c.offset, 1e-4f) << c.pitchDegrees;
        EXPECT_NEAR(blend, c.blend, 1e-4f) << c.pitchDegrees;
    }
    float offset = 0.0f;
    TreeImposterTexture::ComputeBillboardParams(80.0f * TreeImposterTextureTests::kDegrees, offset, offset);
    EXPECT_NEAR(1.0f - std::cos(80.0f * TreeImposterTextureTests::kDegrees), 0.826f, 1e-3f);
}

TEST_F(ImposterTextureTest, WithoutRenderTexturesThereAreNoImposters)
{
    // Cleared before construction. The imposter can still be used without support: its getters
    // return null and its update returns false.
    GetGraphicsCaps().hasRenderToTexture = false;
    TreeImposterTexture imposter(trees);
    EXPECT_FALSE(imposter.IsSupported());
    EXPECT_EQ(imposter.GetCurrentTexture(), nullptr);
    EXPECT_EQ(imposter.GetCamera(), nullptr);
    EXPECT_FALSE(imposter.UpdateImposters(*camera));
}

TEST_F(ImposterTextureTest, MakesTwoHiddenTexturesAndADisabledOrthographicCamera)
{
    trees.GetTreePrototypes().resize(1);
    TreeImposterTexture imposter(trees);
    ASSERT_TRUE(imposter.IsSupported());
    for (int i = 0; i < 2; ++i) {
        RenderTexture* texture = imposter.GetTexture(i);
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Tree Imposter Texture");
        EXPECT_EQ(texture->GetHeight(), 256);
        EXPECT_EQ(texture->GetHideFlags(), 13u);
    }
    Camera* hidden = imposter.GetCamera();
    ASSERT_NE(hidden, nullptr);
    EXPECT_STREQ(hidden->GetGameObject().GetName(), "Imposter Camera");
    // Disabled and with a mask that selects no layer, this camera does not draw the scene by
    // itself; it only supplies a view.
    EXPECT_FALSE(hidden->GetEnabled());
    EXPECT_TRUE(hidden->GetOrthographic());
    EXPECT_EQ(hidden->GetCullingMask(), 0u);
    // Texture 1 is the target from the start, which is why the first rendered view moves to
    // texture 0.
    EXPECT_EQ(hidden->GetTargetTexture(), imposter.GetTexture(1));
}

TEST_F(ImposterTextureTest, SmallTurnsNeverReRenderAndLargerOnesDoEveryFrame)
{
    trees.GetTreePrototypes().resize(1);
    TreeImposterTexture imposter(trees);
    // A texture not yet created is rendered whatever the angles, so both are created here and the
    // turn alone decides.
    imposter.GetTexture(0)->Create();
    imposter.GetTexture(1)->Create();
    Look(10, 0);
    EXPECT_TRUE(imposter.UpdateImposters(*camera));  // the first view moves to texture 0
    EXPECT_EQ(imposter.GetCurrentTextureIndex(), 0);
    EXPECT_EQ(Renderings(), 1);
    // Turns are measured from the view last rendered: a camera wavering by
    // 0.05 degree about it is never rendered again.
    for (int frame = 1; frame <= 10; ++frame) {
        // From frame to frame the yaw swings by 0.1 degree, yet it stays 0.05 from the rendered
        // view at yaw 0.
        Look(10, frame % 2 == 1 ? 0.05f : -0.05f);
        EXPECT_FALSE(imposter.UpdateImposters(*camera));
    }
    // Ten is below the sixteen still updates that lead to a rendering into texture 1, so nothing
    // was cleared.
    EXPECT_EQ(imposter.GetStillUpdates(), 10);
    EXPECT_EQ(Renderings(), 0);
    for (int frame = 1; frame <= 5; ++frame) {
        // The yaws run from 1.2 to 2.0 degrees. Each is at least 0.2 from the view rendered before
        // it, enough to render again and to reset the still count.
        Look(10, 1.0f + 0.2f * float(frame));
        imposter.UpdateImposters(*camera);
        EXPECT_EQ(imposter.GetStillUpdates(), 0);
        EXPECT_EQ(Renderings(), 1) << frame;
    }
}

TEST_F(ImposterTextureTest, AfterSixteenStillUpdatesTheMipMappedTextureIsRenderedOnce)
{
    trees.GetTreePrototypes().resize(1);
    TreeImposterTexture imposter(trees);
    imposter.GetTexture(0)->Create();
    imposter.GetTexture(1)->Create();
    Look(30, 40);
    ASSERT_TRUE(imposter.UpdateImposters(*camera));
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(imposter.UpdateImposters(*camera));
    // The seventeenth update of the same view renders it into texture 1. The update after that
    // returns false, as the view is already there.
    EXPECT_TRUE(imposter.UpdateImposters(*camera));
    EXPECT_EQ(imposter.GetCurrentTextureIndex(), 1);
    EXPECT_EQ(imposter.GetCamera()->GetTargetTexture(), imposter.GetTexture(1));
    EXPECT_FALSE(imposter.UpdateImposters(*camera));
    Look(31, 40);
    EXPECT_TRUE(imposter.UpdateImposters(*camera));  // back to texture 0
    EXPECT_EQ(imposter.GetCurrentTextureIndex(), 0);
}

TEST_F(ImposterTextureTest, ATextureNotYetCreatedIsRenderedWhateverTheAngles)
{
    trees.GetTreePrototypes().resize(1);
    GetGraphicsCaps().supportsRenderTextureFormat[0] = false;  // creation fails
    TreeImposterTexture imposter(trees);
    Look(10, 0);
    EXPECT_FALSE(imposter.UpdateImposters(*camera));
    EXPECT_FALSE(imposter.UpdateImposters(*camera));
    // A failed update is not counted as a still one, and the index stays at its starting value of
    // 1.
    EXPECT_EQ(imposter.GetStillUpdates(), 0);
    EXPECT_EQ(imposter.GetCurrentTextureIndex(), 1);
}

TEST_F(ImposterTextureTest, EachPrototypeWithImposterMaterialsIsFramedInItsArea)
{
    // Registered before RefreshPrototypes, which builds the render data; the assertion on
    // imposterMaterials confirms that the prototype can be drawn.
    AddShader("Hidden/TreeBillboard", tree_test_shaders::kImposterShader);
    Material* bark = Material::NewFromShader(AddShader("Nature/Bark", tree_test_shaders::kBarkShader), 0);
    Mesh* mesh = MakeMesh(4, true, false);  // 2 high, 2 wide: height 2, width 1.9
    GameObject* prefab = MakePrefab("Oak", mesh, {bark});
    trees.GetTreePrototypes() = {TreePrototype{PPtr<GameObject>(prefab), 1.0f}};
    {
        ConsoleCapture quiet;
        trees.RefreshPrototypes();
    }
    ASSERT_FALSE(trees.GetRenderData()[0].imposterMaterials.empty());
    TreeImposterTexture imposter(trees);
    imposter.GetTexture(0)->Create();
    Look(0, 90);
    imposter.UpdateImposters(*camera);
    Camera& hidden = *imposter.GetCamera();
    // The orthographic size is half the height of the view: 2 / 2 = 1.
    EXPECT_FLOAT_EQ(hidden.GetOrthographicSize(), 1.0f);
    EXPECT_EQ(hidden.GetNormalizedViewportRect().width, imposter.GetAreas()[0].width);
    // Without a clear of its own, framing one picture cannot wipe another in the same texture.
    EXPECT_EQ(hidden.GetClearFlags(), Camera::kClearNothing);
    // Backed off along its own forward axis (+x for a yaw of 90 degrees).
    const Vector3f position = hidden.GetGameObject().GetTransform()->GetPosition();
    // The distance is twice the sum of height and width: 2 × (2 + 1.9) = 7.8, so x is -7.8.
    EXPECT_NEAR(position.x, -2.0f * (2.0f + 1.9f), 1e-4f);
    EXPECT_NEAR(imposter.GetCameraMatrix().Get(0, 2), -1.0f, 1e-5f);  // camera space looks down −z
    // No camera was current: the back buffer is the target again.
    EXPECT_EQ(ActiveRenderTexture(), nullptr);
}
