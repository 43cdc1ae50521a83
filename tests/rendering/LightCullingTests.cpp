/*
 * Culls small sets of lights against one fixed camera and checks which lights stay, in what order,
 * and what the kept records say about screen cover, fade and shadows. A test makes lights with
 * MakeLight, may adjust the shared view, then calls Cull, which uses both as they stand at that
 * moment. The resulting ActiveLights feed two later steps, CollectShadowedLights and
 * CullLightsForRenderer, which give back indices into its list. Lights stay with the LightManager
 * after a cull, so a test that culls again first removes those it no longer wants counted. The
 * last test checks scissor rectangles on their own with a recording device.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "devices/RecordingGfxDevice.h"
#include "rendering/OcclusionRuntimeDouble.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// A camera at the origin looking down world +z: 60 degrees, aspect 1, clip
// planes 0.3 and 100.
class LightCullingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        Matrix4x4f projection;
        projection.MakePerspective(60.0f, 1.0f, 0.3f, 100.0f);
        // The perspective matrix looks down -z; negating z puts +z in front, in line with
        // viewDirection below. With the camera at the origin and unrotated, no view matrix is
        // needed and the projection alone maps world to clip space.
        projection.ScaleAxes(Vector3f(1.0f, 1.0f, -1.0f));
        m_View.worldToClip = projection;
        m_View.nearClip = m_View.projNear = 0.3f;
        m_View.farClip = 100.0f;
        m_View.viewDirection = Vector3f(0.0f, 0.0f, 1.0f);
        // Half the far clip distance, so a light can be in view and still too far away to cast
        // shadows.
        m_View.shadowDistance = 50.0f;
        // The planes come from the same matrix as worldToClip. If one changes without the other,
        // culling and screen rectangles describe different cameras.
        ExtractFrustumPlanes(projection, m_Parameters.cullingPlanes);
        m_Parameters.cullingPlaneCount = 6;
    }

    // The light stays registered after the test drops the pointer, so each later Cull sees it
    // until RemoveLight is called. Position and range are set before AddToManager; a test that
    // moves a light afterwards would have to refresh the cached position again.
    static Light* MakeLight(LightType type, const Vector3f& position = Vector3f(), float range = 10.0f)
    {
        GameObject* go = MakeGameObject("light", false);
        go->GetTransform()->SetPosition(position);
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(type);
        light->SetRange(range);
        light->AddToManager();  // refreshes the cached position
        return light;
    }

    ActiveLights Cull()
    {
        ActiveLights lights;
        CullLights(m_Parameters, m_View, lights);
        return lights;
    }

    ShadowCullData m_View;
    SceneCullingParameters m_Parameters;
};

TEST_F(LightCullingTest, LightsThatCannotLightAnythingAreLeftOut)
{
    const struct {
        const char* what;
        void (*set)(Light&);
        bool active;
    } cases[] = {
        {"dim", [](Light& l) { l.SetIntensity(0.009f); }, false},
        {"bright enough", [](Light& l) { l.SetIntensity(0.01f); }, true},
        {"other layers", [](Light& l) { l.SetCullingMask(1u << 5); }, false},
        {"baked and lightmapped",
         [](Light& l) {
             l.SetLightmappingMode(kLightmappingBakedOnly);
             l.SetActuallyLightmapped(true);
         },
         false},
        {"baked, not lightmapped", [](Light& l) { l.SetLightmappingMode(kLightmappingBakedOnly); }, true},
        {"area", [](Light& l) { l.SetType(kLightArea); }, false},
    };
    // Takes layer 5 out of the view. The "other layers" light has only that bit, so the two masks
    // share nothing and it is dropped.
    m_View.cullingMask = ~(1u << 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Light* light = MakeLight(kLightDirectional);
        // The light is changed after it was registered, so these settings have to be picked up at
        // cull time.
        c.set(*light);
        const ActiveLights lights = Cull();
        EXPECT_EQ(lights.lights.size(), c.active ? 1u : 0u);
        // Without this the next case would count this light as well and see 2 where it expects 1.
        LightManager::RemoveLight(*light);
    }
}

TEST_F(LightCullingTest, MainLightIsTheFirstBestScoringImportantDirectional)
{
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 10));
    Light* first = MakeLight(kLightDirectional);
    Light* second = MakeLight(kLightDirectional);
    ActiveLights lights = Cull();
    ASSERT_TRUE(lights.hasMainLight);
    // The two directionals score the same, and the tie goes to the one made first.
    EXPECT_EQ(lights.counts[ActiveLights::kDirectional], 2);
    EXPECT_EQ(lights.lights[0].light, first);
    EXPECT_EQ(lights.lights[1].light, second);
    // The point light was made first but comes last: the list is ordered by kind, directionals in
    // front, with the main light at its head.
    EXPECT_EQ(lights.lights[2].light, point);
    EXPECT_EQ(lights.counts[ActiveLights::kOnScreenPoint], 1);
    // A brighter later light takes over; shadows weigh 16 times.
    second->GetShadows().m_Type = 1;
    lights = Cull();
    EXPECT_EQ(lights.lights[0].light, second);

    // With the first light gone, the second is the only candidate, yet NotImportant bars it from
    // being the main light. It is still listed and counted, and covers the full width of the
    // screen.
    LightManager::RemoveLight(*first);
    second->SetRenderMode(kLightRenderNotImportant);
    lights = Cull();
    EXPECT_FALSE(lights.hasMainLight);
    EXPECT_EQ(lights.counts[ActiveLights::kDirectional], 1);
    EXPECT_EQ(lights.lights[0].light, second);
    EXPECT_EQ(lights.lights[0].screenRect.width, 1.0f);
}

TEST_F(LightCullingTest, LightsNearTheViewFadeAndFartherOnesAreDropped)
{
    // Radius 1 behind the far plane (z = 100) by 1.5 and by 2.
    const struct {
        float z;
        bool kept;
        float fade;
    } cases[] = {{101.5f, true, 0.5f}, {102.0f, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        // At 101.5 the sphere of radius 1 ends 0.5 short of the far plane, and the fade is 1 − 0.5
        // = 0.5. At 102 the gap is 1, the fade reaches 0 and the light is dropped.
        Light* light = MakeLight(kLightPoint, Vector3f(0, 0, c.z), 1.0f);
        const ActiveLights lights = Cull();
        // Stops the test on a wrong count, since lights[0] is read next.
        ASSERT_EQ(lights.lights.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            const ActiveLight& record = lights.lights[0];
            EXPECT_TRUE(record.offScreen);
            EXPECT_FALSE(record.onScreen);
            EXPECT_EQ(lights.counts[ActiveLights::kOffScreenPoint], 1);
            EXPECT_NEAR(record.fade, c.fade, 5e-3f);
        }
        LightManager::RemoveLight(*light);
    }
}

TEST_F(LightCullingTest, ScreenRectanglesAndTheOnScreenFlag)
{
    // Around the camera: the whole screen.
    Light* around = MakeLight(kLightPoint, Vector3f(0, 0, 0), 5.0f);
    ActiveLights lights = Cull();
    ASSERT_EQ(lights.lights.size(), 1u);
    // Refers into `lights`, so it must not be used once `lights` is assigned again further down.
    const Rectf& rect = lights.lights[0].screenRect;
    EXPECT_TRUE(lights.lights[0].onScreen);
    EXPECT_NEAR(rect.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rect.y, 0.0f, 1e-4f);
    EXPECT_NEAR(rect.width, 1.0f, 1e-4f);
    EXPECT_NEAR(rect.height, 1.0f, 1e-4f);
    EXPECT_TRUE(lights.lights[0].intersectsNear);
    LightManager::RemoveLight(*around);

    // A small light ahead covers part of the screen.
    Light* ahead = MakeLight(kLightPoint, Vector3f(0, 0, 20), 1.0f);
    lights = Cull();
    ASSERT_EQ(lights.lights.size(), 1u);
    // At depth 20 half the view is 20 × tan 30° = 11.5 wide, so a radius of 1 covers about 0.09 of
    // the screen around the middle: x is near 0.45 and the width near 0.09.
    EXPECT_GT(lights.lights[0].screenRect.x, 0.4f);
    EXPECT_LT(lights.lights[0].screenRect.width, 0.2f);
    EXPECT_FALSE(lights.lights[0].intersectsNear);
    LightManager::RemoveLight(*ahead);

    // A spot whose pyramid lies beyond the far plane, and an Auto-lightmapped
    // light without shadows: active, not on screen.
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 101), 20.0f);
    lights = Cull();
    ASSERT_EQ(lights.lights.size(), 1u);
    // The pyramid opens along +z from z = 101, away from the camera. The light is near enough to
    // the view to stay in the list, but its rectangle is empty.
    EXPECT_FALSE(lights.lights[0].onScreen);
    EXPECT_EQ(lights.lights[0].screenRect.width, 0.0f);
    LightManager::RemoveLight(*spot);

    Light* baked = MakeLight(kLightPoint, Vector3f(0, 0, 10), 2.0f);
    baked->SetActuallyLightmapped(true);
    lights = Cull();
    ASSERT_EQ(lights.lights.size(), 1u);
    EXPECT_EQ(lights.lights[0].lightmappingMode, kLightmappingAuto);
    // The light sits in the middle of the view, so it is its lightmapped state and not its place
    // that keeps it off screen. Turning shadows on below is enough to bring it back.
    EXPECT_FALSE(lights.lights[0].onScreen);
    baked->GetShadows().m_Type = 2;
    lights = Cull();
    EXPECT_TRUE(lights.lights[0].onScreen);
    EXPECT_TRUE(lights.lights[0].mayCastShadows);
}

TEST_F(LightCullingTest, LightsOutsideTheShadowedRangeCastNoShadows)
{
    // Shadow far plane at depth 20 (keeps depths below 20); the culling
    // sphere, when used, has radius 5 around (0, 0, 10).
    m_View.shadowPlanes[5] = Plane(Vector3f(0, 0, -1), 20.0f);
    m_View.cullSphereCentre = Vector3f(0, 0, 10);
    m_View.cullSphereRadius = 5.0f;
    const struct {
        Vector3f position;
        bool useCullSphere;
        bool mayCastShadows;
    } cases[] = {
        {Vector3f(0, 0, 10), false, true},
        {Vector3f(0, 0, 21), false, true},   // its box reaches in front of the plane
        {Vector3f(0, 0, 40), false, false},  // beyond the plane, though nearer than the shadow distance 50
        {Vector3f(0, 0, 16), true, true},    // the spheres touch
        {Vector3f(0, 0, 30), true, false},   // they do not
    };
    // Each light has radius 2. At z = 21 it spans 19 to 23 and so reaches below 20; at 40 it
    // starts at 38 and does not. For the sphere the limit is 5 + 2 = 7 between centres: z = 16 is
    // 6 away and passes, z = 30 is 20 away and fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.z);
        m_View.useCullSphere = c.useCullSphere;
        Light* light = MakeLight(kLightPoint, c.position, 2.0f);
        light->GetShadows().m_Type = 1;
        const ActiveLights lights = Cull();
        // Failing the shadow test costs a light only its shadows; it stays in the list in all five
        // cases.
        ASSERT_EQ(lights.lights.size(), 1u);
        EXPECT_EQ(lights.lights[0].mayCastShadows, c.mayCastShadows);
        LightManager::RemoveLight(*light);
    }
}

TEST_F(LightCullingTest, ShadowedLightsAreTheOnScreenOnesWithShadows)
{
    Light* sun = MakeLight(kLightDirectional);
    sun->GetShadows().m_Type = 2;
    MakeLight(kLightDirectional);                                             // no shadows
    MakeLight(kLightPoint, Vector3f(0, 0, 10), 2.0f)->GetShadows().m_Type = 1;
    // Its nearest point is at depth 58, past the shadow distance of 50, though well inside the far
    // plane at 100.
    MakeLight(kLightPoint, Vector3f(0, 0, 60), 2.0f)->GetShadows().m_Type = 1;  // beyond the shadow distance
    // The centre is (20 − 10 × tan 30°) × cos 30° = 12.3 outside the left plane, just over the
    // range of 12. That makes it off screen but close enough to be kept, so it counts towards the
    // five.
    MakeLight(kLightPoint, Vector3f(-20, 0, 10), 12.0f)->GetShadows().m_Type = 1;  // off screen
    ActiveLights lights = Cull();
    ASSERT_EQ(lights.lights.size(), 5u);
    ASSERT_EQ(lights.counts[ActiveLights::kOffScreenPoint], 1);
    LabeledArray<int> shadowed{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    CollectShadowedLights(lights, shadowed);
    // Of the five, only the sun and the point light at z = 10 pass: the others have no shadows,
    // are too far away or are off screen.
    ASSERT_EQ(shadowed.size(), 2u);
    EXPECT_EQ(lights.lights[static_cast<size_t>(shadowed[0])].light, sun);
    EXPECT_EQ(lights.lights[static_cast<size_t>(shadowed[1])].worldBounds.m_Center.z, 10.0f);
    // shadowedLight holds the address of the element in `shadowed`, so the loop needs a reference;
    // a copy would have another address. It also means that `shadowed` must stay alive and must
    // not reallocate while the records are in use.
    for (const int& entry : shadowed)
        EXPECT_EQ(lights.lights[static_cast<size_t>(entry)].shadowedLight, &entry);
    EXPECT_EQ(lights.lights[1].shadowedLight, nullptr);
}

TEST_F(LightCullingTest, OcclusionDropsHiddenLightsOfTheView)
{
    OcclusionRuntimeDouble runtime;
    // Declared after `runtime`, so it is destroyed before the object it refers to.
    ScopedOcclusionRuntime installed(runtime);
    // Hidden by its box (x < -2), hidden by the light query (x > 2).
    runtime.boxVisible = [](const Vector3f& min, const Vector3f&) { return min.x > -4.0f; };
    runtime.lightVisible = [](const Vector3f& centre, float) { return centre.x < 2.0f; };
    // The box of this light starts at x = −3 − 1 = −4, which is not above −4, so the box query
    // hides it. The light at x = 3 passes the box query, as its box starts at 2, but fails the
    // light query because its centre is not below 2. A light has to pass both.
    MakeLight(kLightPoint, Vector3f(-3, 0, 20), 1.0f);
    MakeLight(kLightPoint, Vector3f(0, 0, 20), 1.0f);
    MakeLight(kLightPoint, Vector3f(3, 0, 20), 1.0f);
    MakeLight(kLightDirectional);

    CullResults results;
    results.useLightOcclusion = true;
    results.occlusionVisibility = new OcclusionVisibility();
    // Gives the buffer pointer a non-null address and nothing more. There is no real
    // occlusion::Buffer behind it, so nothing may read through it.
    uint8_t bufferTag = 0;
    results.occlusionVisibility->buffer = reinterpret_cast<occlusion::Buffer*>(&bufferTag);
    // The view now points at a local of this test, so it can be culled with only while `results`
    // exists.
    m_View.occlusionResults = &results;
    ActiveLights lights = Cull();
    ASSERT_EQ(lights.lights.size(), 2u);
    EXPECT_EQ(lights.lights[0].type, kLightDirectional) << "directional lights are not tested";
    EXPECT_EQ(lights.lights[1].worldBounds.m_Center.x, 0.0f);

    results.useLightOcclusion = false;
    lights = Cull();
    EXPECT_EQ(lights.lights.size(), 4u) << "a cull without light occlusion keeps them";
}

TEST_F(LightCullingTest, RenderersGetTheLightsThatReachThem)
{
    Light* directional = MakeLight(kLightDirectional);
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, 10), 2.0f);
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, 5), 10.0f);  // pointing +z
    const ActiveLights lights = Cull();
    ASSERT_EQ(lights.lights.size(), 3u);

    // The matrix only moves the renderer, so local bounds centred on zero and world bounds centred
    // on `position` describe the same box. A rotation or scale would need the world bounds worked
    // out anew.
    auto rendererAt = [](const Vector3f& position, float halfSize, int kind) {
        LightCullRenderer r;
        r.worldMatrix.MakeTranslation(position);
        r.localBounds = AABB(Vector3f(), Vector3f(halfSize, halfSize, halfSize));
        r.worldBounds = AABB(position, Vector3f(halfSize, halfSize, halfSize));
        r.rendererType = kind;
        r.layerMask = 1u;
        return r;
    };
    const struct {
        const char* what;
        LightCullRenderer renderer;
        std::vector<Light*> lit;
    } cases[] = {
        {"inside the point light and the cone", rendererAt(Vector3f(0, 0, 10.5f), 0.2f, kRendererMesh),
         {directional, spot, point}},
        {"behind the spot", rendererAt(Vector3f(0, 0, 3), 0.2f, kRendererMesh), {directional}},
        {"beside the cone, in the point's box corner", rendererAt(Vector3f(1.7f, 1.7f, 8.3f), 0.2f, kRendererMesh),
         {directional}},
        {"a sprite in the same corner", rendererAt(Vector3f(1.7f, 1.7f, 8.3f), 0.2f, kRendererSprite),
         {directional, point}},
    };
    // The corner box is centred 1.7 from the point light on each axis, and its nearest corner is
    // 1.5 away on each, a distance of 2.6. That is outside the radius of 2 but inside the light's
    // box. The mesh is therefore not lit, while for the sprite the overlap of the boxes is enough.
    // The cone leaves out both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabeledArray<int> indices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
        CullLightsForRenderer(lights, c.renderer, indices);
        std::vector<Light*> lit;
        for (int index : indices)
            lit.push_back(lights.lights[index].light);
        // Comparing whole vectors also fixes the order: the spot comes before the point light,
        // although it was made later.
        EXPECT_EQ(lit, c.lit);
    }

    // Layers and lightmapped renderers.
    LightCullRenderer other = rendererAt(Vector3f(0, 0, 10.5f), 0.2f, kRendererMesh);
    // Mask 2 and the renderer's layer mask 1 share no bit, so the point light falls away and the
    // directional and the spot remain.
    point->SetCullingMask(2u);
    const ActiveLights masked = Cull();
    LabeledArray<int> indices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    CullLightsForRenderer(masked, other, indices);
    EXPECT_EQ(indices.size(), 2u);
}

TEST_F(LightCullingTest, ScissorRectangleInViewportPixels)
{
    RecordingGfxDevice device;
    // Drops whatever was recorded so far, so the indices below count from the first scissor call.
    device.calls.clear();
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(10, 20, 200, 100), false, device);
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(10, 20, 200, 100), true, device);
    const int rect[4] = {1, 2, 3, 4};
    SetScissorEnabled(true, rect, device);
    SetScissorEnabled(false, rect, device);
    ASSERT_EQ(device.calls.size(), 4u) << ::testing::PrintToString(device.calls);
    // Offset by the viewport origin: x = 10 + 0.25 × 200 = 60, y = 20 + 0.5 × 100 = 70, width 0.5
    // × 200 = 100, height 0.25 × 100 = 25.
    EXPECT_EQ(device.calls[0], "SetScissorRect 60 70 100 25");
    // With the flag set the viewport origin is left out: x = 0.25 × 200 = 50 and y = 0.5 × 100 =
    // 50, at the same size.
    EXPECT_EQ(device.calls[1], "SetScissorRect 50 50 100 25");
    EXPECT_EQ(device.calls[3], "DisableScissor");
}

}  // namespace
