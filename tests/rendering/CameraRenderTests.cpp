/*
 * Drives real cameras against a recording graphics device and checks what they send to it. The
 * fixture starts the renderer runtime and makes one camera; a test then sets the global device
 * capabilities and quality settings, culls and renders, and compares the recorded call strings,
 * the console messages or the values left in the global shader properties. Capabilities, manager
 * slots and the temporary texture pool are shared state, so a test sets them before the camera or
 * the shadow code reads them. Much of the checking is about restoration: nested renders, cube
 * faces and stereo eyes must leave the camera and the device as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/ShadowKeywords.h"
#include "Runtime/rendering/ShadowMapRender.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/RenderTexture.h"
#include "devices/RecordingGfxDevice.h"
#include "rendering/RendererTestSupport.h"

namespace {

// The slots and capabilities a test changes are reset in TearDown. The temporary texture pool is
// not, so a test that creates it also destroys it.
class CameraRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartRendererRuntime();
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        // Starts from default capabilities, so a test switches on just the features it depends on
        // and the order of the tests does not matter.
        GetGraphicsCaps() = GraphicsCaps();
    }
    void TearDown() override
    {
        // The slots are global and outlive the fixture. Emptying them keeps the next test from
        // finding the quality settings or shader mapper of this one.
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        SetManagerSlot(kScriptMapperSlot, nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }

    // Matches from the start of the call string, so the prefix decides how strict the check is.
    // "Clear " counts every clear, "Clear 7 " just those with mask 7; the trailing space ends the
    // number.
    int CountCalls(const char* prefix) const
    {
        int count = 0;
        for (const std::string& call : device.calls)
            count += call.rfind(prefix, 0) == 0;
        return count;
    }

    // Installs new quality settings with a single level, so the values at index 0 are the ones the
    // camera sees. Calling it replaces whatever settings object was in the slot.
    void SetAntiAliasing(int samples, bool softParticles = false)
    {
        auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        SetManagerSlot(kQualitySettingsSlot, quality);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].antiAliasing = samples;
        levels[0].softParticles = softParticles;
        quality->SetQualitySettings(levels);
    }

    // The faces the calls bound a render target with (face -1 left out).
    std::vector<int> BoundFaces() const
    {
        std::vector<int> faces;
        for (const std::string& call : device.calls) {
            if (call.rfind("SetRenderTargets ", 0) != 0)
                continue;
            // The face is the last number of the call, so it is read from behind the last space; a
            // call ending in " 2" gives face 2.
            const int face = std::stoi(call.substr(call.rfind(' ') + 1));
            if (face >= 0)
                faces.push_back(face);
        }
        return faces;
    }

    // Attaches a script that logs the messages it gets and can run a callback from them, which is
    // how tests act in the middle of a cull or a render.
    static ScriptStandIn* AddScript(GameObject& go)
    {
        auto* script = CreateSceneObject<ScriptStandIn>(ScriptStandIn::kClassID);
        go.AddComponentInternal(script);
        return script;
    }

    ConsoleCapture console;
    // Keeps each device call as a string in order. Tests clear the list just before the step they
    // measure, so that setup calls are not counted.
    RecordingGfxDevice device;
    Camera* camera = nullptr;
};

TEST_F(CameraRenderTest, TheShadowedViewEndsAtTheShadowDistanceAndCullsThroughARegularFrustum)
{
    auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
    SetManagerSlot(kQualitySettingsSlot, quality);
    QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
    levels.emplace_back();
    levels[0].shadowDistance = 50.0f;
    // Projection mode 0 is the case without a culling sphere; mode 1, set further down, is the
    // stable fit that uses one.
    levels[0].shadowProjection = 0;
    quality->SetQualitySettings(levels);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);

    ShadowCullData view;
    CalculateShadowCullData(*camera, camera->GetPosition(), view);
    EXPECT_FLOAT_EQ(view.shadowDistance, 50.0f);
    EXPECT_FALSE(view.useCullSphere);
    // The camera still has its own regular projection here, so the matrix used for culling and the
    // one used for the view agree.
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(view.cullWorldToClip, view.worldToClip, 1e-6f));
    const Vector3f ahead = view.viewDirection;
    // The two box centres lie one unit on either side of the limit of 50, which is further than
    // the boxes reach, so neither straddles it.
    EXPECT_TRUE(IsInShadowRange(view, AABB(ahead * 49.0f, Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsInShadowRange(view, AABB(ahead * 51.0f, Vector3f(0.5f, 0.5f, 0.5f))));
    const LightShadowFade fade = CalculateLightShadowFade(view, 1.0f);
    // 20 equals the far plane 1000 divided by the shadow distance 50. Read as scale and offset, z
    // and w give 40 x 0.1 - 4 = 0 at distance 40 and 50 x 0.1 - 4 = 1 at distance 50, so the fade
    // covers the last fifth.
    EXPECT_FLOAT_EQ(fade.fade.y, 20.0f);
    EXPECT_FLOAT_EQ(fade.fade.z, 0.1f);
    EXPECT_FLOAT_EQ(fade.fade.w, -4.0f);

    // Stable fit culls by a sphere 0.4 x (1 - 60 / 180) of the distance ahead.
    levels[0].shadowProjection = 1;
    quality->SetQualitySettings(levels);
    CalculateShadowCullData(*camera, camera->GetPosition(), view);
    // k is 0.4 x 2/3, about 0.267. The centre is then 13.33 ahead and the radius 36.67, which add
    // up to 50, so the sphere ends exactly at the shadow distance.
    const float k = 0.4f * (1.0f - 60.0f / 180.0f);
    EXPECT_TRUE(view.useCullSphere);
    EXPECT_NEAR(Magnitude(view.cullSphereCentre - ahead * (k * 50.0f)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(view.cullSphereRadius, (1.0f - k) * 50.0f);

    // An off-centre projection whose clip planes are not the camera's is no
    // frustum of those distances through the camera: culling rebuilds the
    // camera's regular one.
    Matrix4x4f offCentre;
    // The left edge is 0 and the right edge 1, so the frustum is lopsided, and its clip distances
    // 1 and 500 differ from the camera's 0.3 and 1000.
    offCentre.MakeFrustum(0.0f, 1.0f, 0.5f, -0.5f, 1.0f, 500.0f);
    camera->SetProjectionMatrix(offCentre);
    CalculateShadowCullData(*camera, camera->GetPosition(), view);
    Matrix4x4f regular;
    // Builds the expected matrix by hand from the camera's field of view, aspect and clip
    // distances, times its view. The explicit projection set above must not show in it.
    regular.MakePerspective(60.0f, camera->GetAspect(), 0.3f, 1000.0f);
    regular *= camera->ViewMatrix();
    EXPECT_FALSE(Matrix4x4f::CompareApproximately(view.cullWorldToClip, view.worldToClip, 1e-3f));
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(view.cullWorldToClip, regular, 1e-5f));
}

TEST_F(CameraRenderTest, AShadowMapIsDrawnFromTheLightsCastersOrNotAtAll)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeShadowMap = caps.hasNativeDepthTexture = true;
    // Without this capability the light gets a single cascade; it is switched on later for the
    // two-cascade case.
    caps.hasShadowCollectorPass = false;
    caps.npotRenderTextures = 2;
    caps.videoMemoryMB = 512.0f;
    caps.maxRenderTextureSize = 4096;
    caps.maxCubeMapSize = 1024;
    for (int format : {0, 1, 3})
        caps.supportsRenderTextureFormat[format] = true;
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
    SetManagerSlot(kQualitySettingsSlot, quality);
    QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
    levels.emplace_back();
    levels[0].shadows = 2;
    levels[0].shadowDistance = 50.0f;
    levels[0].shadowProjection = 0;
    quality->SetQualitySettings(levels);

    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    // The second pass, tagged ShadowCaster, is what lets objects with this material be drawn into
    // a shadow map.
    ASSERT_TRUE(shader->SetScriptText(
        "Shader \"Test/Caster\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } }"));
    Material* material = Material::NewFromShader(shader, 0);
    RendererObject caster = MakeRendererObject("caster");
    caster.gameObject->GetTransform()->SetPosition(Vector3f(0, 0, 10));
    caster.renderer->SetMaterialCount(1);
    caster.renderer->SetMaterialAt(0, PPtr<Material>(material));
    GameObject* lightObject = MakeGameObject("light", false);
    auto* light = static_cast<Light*>(AddComponentByName(*lightObject, "Light"));
    light->SetType(kLightDirectional);
    light->GetShadows().m_Type = 1;
    ActiveLight active;
    active.light = light;
    active.type = kLightDirectional;
    active.screenRect = Rectf(0, 0, 1, 1);

    CullResults results;
    // Updates the renderers and culls again on every call, so changes to lights, casters or
    // settings take effect. The request points at the shared results and active light, so it
    // describes their current state and is overwritten in effect by the next call.
    auto request = [&](const MinMaxAABB& receivers) {
        UpdateAllRenderers();
        camera->CullDefault(results);
        ShadowMapRequest made;
        made.camera = camera;
        made.scene = &results;
        made.view = &results.shadowCullData;
        made.light = &active;
        made.receiverBounds = receivers;
        return made;
    };
    // A caster behind the camera, in the light's way to the view: the light
    // makes it visible.
    RendererObject behind = MakeRendererObject("behind");
    behind.gameObject->GetTransform()->SetPosition(Vector3f(0, 0, -5));
    behind.renderer->SetMaterialCount(1);
    behind.renderer->SetMaterialAt(0, PPtr<Material>(material));
    // Spans z 5 to 15, around the caster at z 10 and well clear of the object at z -5, which can
    // matter only as a caster.
    const MinMaxAABB receivers(Vector3f(-5, -5, 5), Vector3f(5, 5, 15));
    ShadowMapOutput out;
    // A default-constructed box is empty. The function must give up before it asks the pool for a
    // texture, which the created count of 0 confirms.
    EXPECT_EQ(RenderShadowMap(request(MinMaxAABB()), out), nullptr) << "no receivers";
    EXPECT_EQ(pool.GetCreatedCount(), 0);

    // The window's 128 pixels x 3.8 make 512, shifted down by 3 at low resolution.
    device.GetFrameStats().shadowCasters = 0;
    device.calls.clear();
    // The request is made apart from the render so that visibility can be checked in between: the
    // camera's cull leaves the object behind it invisible, and the shadow pass then marks it
    // visible.
    const ShadowMapRequest both = request(receivers);
    EXPECT_FALSE(behind.renderer->IsVisible());
    RenderTexture* map = RenderShadowMap(both, out);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(behind.renderer->IsVisible());
    EXPECT_EQ(map->GetWidth(), 64);
    EXPECT_EQ(map->GetColorFormat(), 3) << "native shadow map";
    EXPECT_EQ(device.GetFrameStats().shadowCasters, 2);
    EXPECT_EQ(CountCalls("Clear 7 (1, 1, 1, 1) 1 0"), 1);
    int viewport[4];
    device.GetViewport(viewport);
    // Of the 64 pixels, an offset of 1 and a width of 62 leave column 0 and column 63 free.
    EXPECT_EQ(viewport[0], 1) << "one cascade keeps a pixel off every edge";
    EXPECT_EQ(viewport[2], 62);
    EXPECT_FALSE(out.matrices[0].IsIdentity(1e-6f));
    // With one cascade the second matrix has a zero in its last element, so it is not an identity.
    // That differs from a cascade that exists but has nothing to draw, checked below.
    EXPECT_EQ(out.matrices[1].Get(3, 3), 0.0f);
    // The caster's box centre maps inside the map.
    const Vector3f centre = out.matrices[0].MultiplyPoint3(Vector3f(0, 0, 10));
    EXPECT_GT(centre.x, 0.0f);
    EXPECT_LT(centre.x, 1.0f);
    // The caller owns the returned map. Each one is released before the next request, which the
    // check at the end for no textures given out relies on.
    pool.Release(map);

    // A device that allows cascades puts two side by side in a map of half
    // the height, without the inset; the far one (16.9 to 50 ahead) misses
    // the receivers and keeps an identity matrix.
    caps.hasShadowCollectorPass = true;
    levels[0].shadowCascades = 2;
    quality->SetQualitySettings(levels);
    map = RenderShadowMap(request(receivers), out);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(out.cascadeCount, 2);
    EXPECT_EQ(map->GetHeight(), 32);
    device.GetViewport(viewport);
    // The viewport is the left half of the map at its full height. The far cascade begins at 16.9,
    // beyond the receivers' end at z 15.
    EXPECT_EQ((std::vector<int>(viewport, viewport + 4)), (std::vector<int>{0, 0, 32, 32}));
    EXPECT_TRUE(out.matrices[1].IsIdentity(1e-6f));
    EXPECT_FALSE(out.matrices[0].IsIdentity(1e-6f));
    pool.Release(map);
    // Returns to one cascade, so the spot and point cases below do not depend on the cascade
    // settings.
    caps.hasShadowCollectorPass = false;
    levels[0].shadowCascades = 1;
    quality->SetQualitySettings(levels);

    // Spot and point lights draw with their own projection's clip distances.
    struct LightCase {
        LightType type;
        float range;
        float z;
        float projNear, projFar;
    };
    const int32_t projectionParams = ShaderPropertyID::FromName("_ShadowProjectionParams");
    // The spot light's near distance is 0.04 of its range, 0.4 for 10. The point light has 0.01 of
    // its range as near and adds it to the far one: 0.005 and 0.505 for 0.5. With so short a range
    // it has to stand close to the caster at z 10, hence 9.2.
    for (const LightCase& c : {LightCase{kLightSpot, 10.0f, 0.0f, 0.4f, 10.0f},
                               LightCase{kLightPoint, 0.5f, 9.2f, 0.005f, 0.505f}}) {
        light->SetType(c.type);
        light->SetRange(c.range);
        lightObject->GetTransform()->SetPosition(Vector3f(0, 0, c.z));
        active.type = c.type;
        RenderTexture* lightMap = RenderShadowMap(request(receivers), out);
        ASSERT_NE(lightMap, nullptr) << c.type;
        // The parameters are global shader properties left behind by the render, so they must be
        // read before another shadow map is drawn.
        const Vector4f* params = Tintscript::GlobalShaderPropertySheet().GetVector(projectionParams);
        ASSERT_NE(params, nullptr);
        EXPECT_FLOAT_EQ(params->y, c.projNear) << c.type;
        EXPECT_FLOAT_EQ(params->z, c.projFar) << c.type;
        pool.Release(lightMap);
    }

    light->SetType(kLightPoint);
    active.type = kLightPoint;
    caps.hasRenderToCubemap = false;
    EXPECT_EQ(RenderShadowMap(request(receivers), out), nullptr) << "a point light needs cube targets";
    // Goes back to a directional light at the origin, a setup that produced a map above, so the
    // next null result can come just from the casters.
    light->SetType(kLightDirectional);
    active.type = kLightDirectional;
    lightObject->GetTransform()->SetPosition(Vector3f(0, 0, 0));

    // Both objects have to stop casting; either one alone would still give a map.
    caster.renderer->SetCastShadows(false);
    behind.renderer->SetCastShadows(false);
    EXPECT_EQ(RenderShadowMap(request(receivers), out), nullptr) << "no caster";
    EXPECT_EQ(pool.GetGivenOutCount(), 0) << "the texture went back to the pool";
    DestroyTempRenderTexturePool();
}

TEST_F(CameraRenderTest, TheShadowBlurPrefersTheRotatedShaderAndWithoutEitherLeavesTheShadowsHard)
{
    struct Area {
        float width, height, factor;
    };
    // The factor rises with the window size, from 1 at 320 x 240 through 1.5625 at 800 x 600 to 2
    // at 1280 x 960. The last size is the window set below, so its factor of 2 enters the expected
    // offsets.
    for (const Area& a : {Area{1280, 960, 2.0f}, Area{320, 240, 1.0f}, Area{800, 600, 1.5625f}})
        EXPECT_FLOAT_EQ(ShadowBlurAreaFactor(a.width, a.height), a.factor) << a.width;

    GetGraphicsCaps().hasRenderToTexture = true;
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 1280, 960));
    const int32_t offset0 = ShaderPropertyID::FromName("_BlurOffsets0");
    // Looks the property up on each call, so it gives the offset of the latest blur. The vector
    // has to exist by then, as the pointer is not checked.
    auto blurOffset = [&] { return Tintscript::GlobalShaderPropertySheet().GetVector(offset0)->x; };

    // No blur shader: the input comes back and nothing is drawn or kept.
    RenderTexture* input = pool.GetTemporary(64, 32, 0, 0, 0, 0, 1);
    device.calls.clear();
    EXPECT_EQ(BlurScreenSpaceShadows(input, 100.0f, 4.0f, 1.0f), input);
    // The one texture still given out is the input itself, so no output was taken from the pool
    // before the shader was found missing.
    EXPECT_EQ(pool.GetGivenOutCount(), 1);
    EXPECT_EQ(CountCalls("Clear "), 0);

    // The plain shader: softness 4 x area 2 x texel width 1/64 x tap 0.
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    // A failed ASSERT returns from the lambda alone, not from the test; the lambda has to return
    // void for the macro to compile.
    auto addShader = [&](const char* name) {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        ASSERT_TRUE(shader->SetScriptText((std::string("Shader \"") + name + "\" { SubShader { Pass { } } }").c_str()));
        mapper->AddShader(shader, name);
    };
    addShader("Hidden/Shadow-ScreenBlur");
    RenderTexture* blurred = BlurScreenSpaceShadows(input, 100.0f, 4.0f, 1.0f);
    ASSERT_NE(blurred, nullptr);
    EXPECT_NE(blurred, input);
    EXPECT_EQ(blurred->GetWidth(), 1280);
    // A successful blur takes over its input: one texture came out and one went back. The input
    // must not be used or released by the caller afterwards.
    EXPECT_EQ(pool.GetGivenOutCount(), 1) << "the input went back to the pool";
    EXPECT_EQ(CountCalls("Clear 1 (1, 0, 1, 0)"), 1);
    // 4 x 2 / 64 is 0.125, which gives an x offset of about -0.1196. The 64 is the width of the
    // input, not of the 1280 wide output.
    EXPECT_FLOAT_EQ(blurOffset(), 4.0f * 2.0f / 64.0f * -0.957152f);

    // The rotated shader, once there, is taken with 0.8 of the softness.
    addShader("Hidden/Shadow-ScreenBlurRotated");
    // Both shaders are registered now, so this also shows which one is preferred. The input is the
    // earlier output, 1280 wide, so the scale falls to 0.8 x 4 x 2 / 1280 = 0.005.
    RenderTexture* again = BlurScreenSpaceShadows(blurred, 100.0f, 4.0f, 1.0f);
    EXPECT_FLOAT_EQ(blurOffset(), 0.8f * 4.0f * 2.0f / 1280.0f * -0.957152f);
    // Just the last result needs releasing, since the second blur already gave back the first
    // one's output.
    pool.Release(again);
    DestroyTempRenderTexturePool();
}

TEST_F(CameraRenderTest, ACullFromInsideTheSameCamerasCullIsRefusedAndTheOuterOneCompletes)
{
    RendererObject object = MakeRendererObject("box");
    object.gameObject->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    object.script->mask = 0x10;  // asks for "OnWillRenderObject"
    // The mask was changed after the script was added, so the object has to collect its
    // components' masks again for the message to reach the script.
    object.gameObject->UpdateMessageMask();
    UpdateAllRenderers();
    // Starts as true so that the test fails if the callback never runs.
    bool innerCulled = true;
    object.script->onWillRenderObject = [&] {
        // The inner cull gets results of its own, so the outer list checked below shows the effect
        // of the refusal and not of shared storage.
        CullResults inner;
        camera->CullDefault(inner);
        innerCulled = inner.culled;
    };
    CullResults results;
    camera->CullDefault(results);
    EXPECT_FALSE(innerCulled);
    EXPECT_EQ(console.Count("Recursive culling with the same camera is not possible."), 1u);
    EXPECT_TRUE(results.culled);
    ASSERT_EQ(results.nodes.size(), 1u);
    EXPECT_EQ(results.nodes[0].renderer, static_cast<BaseRenderer*>(object.renderer));
    // The refused inner cull must not leave the camera marked as culling, or every later cull
    // would be refused as well.
    EXPECT_FALSE(camera->IsCulling());
}

TEST_F(CameraRenderTest, RenderingACameraFromItsOwnRenderWarnsAndDrawsNothing)
{
    // A renderable runs in the middle of the camera's render, so calling Render from it re-enters
    // the same camera. It uses the outer results, as a new cull is not what is tested.
    struct Reentry : CameraRenderable {
        Camera* camera = nullptr;
        CullResults* results = nullptr;
        void RenderRenderable(int) override { camera->Render(*results, Camera::kRenderFlagSetRenderTarget); }
    } reentry;
    CullResults results;
    camera->CullDefault(results);
    reentry.camera = camera;
    reentry.results = &results;
    CurrentCameraRegistry()->AddRenderable(2000, &reentry);
    camera->Render(results, Camera::kRenderFlagSetRenderTarget);
    // The registry holds a plain pointer to this local object, so it has to be removed before the
    // object goes out of scope.
    CurrentCameraRegistry()->RemoveRenderable(&reentry);
    EXPECT_EQ(console.Count("Attempting to render from a camera that is currently rendering. Create a copy of "
                            "the camera (Camear.CopyFrom) if you wish to do this."),
              1u);
    EXPECT_EQ(CountCalls("Clear "), 1) << "the inner render cleared nothing";
    EXPECT_FALSE(camera->IsRendering());
}

TEST_F(CameraRenderTest, TheRenderingPathFollowsTheDevice)
{
    // The wished path, the conditions and the path that comes out. Path 2 falls back to 1 for an
    // orthographic camera or without deferred support, and at shader level 10 both 1 and 2 end at
    // 0. Path 0 stays 0 on a capable device.
    struct Case {
        int path;
        bool orthographic;
        bool deferredCaps;
        int shaderLevel;
        int resolved;
    };
    const Case cases[] = {
        {2, false, true, 30, 2}, {2, true, true, 30, 1}, {2, false, false, 30, 1},
        {1, false, true, 10, 0}, {2, true, true, 10, 0}, {0, false, true, 30, 0},
    };
    for (const Case& c : cases) {
        GetGraphicsCaps().supportsDeferredLighting = c.deferredCaps;
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().shaderLevel = c.shaderLevel;
        camera->SetRenderingPath(c.path);
        camera->SetOrthographic(c.orthographic);
        EXPECT_EQ(camera->ResolveRenderingPath(), c.resolved) << c.path << " " << c.orthographic;
    }
}

TEST_F(CameraRenderTest, HDRWithQualityAntiAliasingIsOffInForwardAndOnInDeferred)
{
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = true;
    GetGraphicsCaps().supportsDeferredLighting = true;
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().shaderLevel = 30;
    camera->SetHDR(true);
    // Anti-aliasing is what rules HDR out on path 1. Path 2 keeps HDR with the same settings,
    // until the device loses the HDR texture format.
    SetAntiAliasing(2);
    camera->SetRenderingPath(1);
    EXPECT_FALSE(camera->UsesHDR());
    camera->SetRenderingPath(2);
    EXPECT_TRUE(camera->UsesHDR());
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = false;
    EXPECT_FALSE(camera->UsesHDR());
}

TEST_F(CameraRenderTest, TimeValuesFollowTheSecondsSinceTheLevelLoaded)
{
    SetTimeShaderValues(device, 10.0f, 0.001f, 0.5f);
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &index));
    const Vector4f time = values.GetVector(index);
    // The vector holds the time as t / 20, t, 2t and 3t, so 10 seconds give 0.5, 10, 20 and 30.
    EXPECT_FLOAT_EQ(time.x, 0.5f);
    EXPECT_FLOAT_EQ(time.y, 10.0f);
    EXPECT_FLOAT_EQ(time.z, 20.0f);
    EXPECT_FLOAT_EQ(time.w, 30.0f);
    ASSERT_TRUE(FindBuiltinVectorParam("orvane_DeltaTime", &index));
    const Vector4f delta = values.GetVector(index);
    // The step of 0.001 is raised to 0.005, and y is the reciprocal of the raised value, 1 / 0.005
    // = 200. The smoothed step of 0.5 is lowered to 0.2.
    EXPECT_FLOAT_EQ(delta.x, 0.005f) << "clamped up";
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.2f) << "clamped down";
}

TEST_F(CameraRenderTest, ClearFlagsPickTheBuffersCleared)
{
    struct Case {
        int flags;
        const char* clear;
    };
    // Flags 0 and 5 clear the same buffers as 1 and 2. Flag 3 drops the lowest bit of the mask, 7
    // to 6, and flag 4 sends no clear at all.
    const Case cases[] = {{1, "Clear 7 "}, {2, "Clear 7 "}, {0, "Clear 7 "}, {5, "Clear 7 "},
                          {3, "Clear 6 "}, {4, nullptr}};
    for (const Case& c : cases) {
        device.calls.clear();
        camera->SetClearFlags(c.flags);
        camera->Clear();
        EXPECT_EQ(CountCalls("Clear "), c.clear != nullptr ? 1 : 0) << c.flags;
        if (c.clear != nullptr) {
            EXPECT_EQ(CountCalls(c.clear), 1) << c.flags;
        }
    }
}

// ---- Explicit renders ----

TEST_F(CameraRenderTest, RenderWithShaderDrawsAnInactiveCameraAndSendsRenderMessagesOnlyWithoutAReplacement)
{
    auto* replacement = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(replacement->SetScriptText("Shader \"R\" { SubShader { Pass { Color (1,1,1,1) } } }"));
    AddScript(camera->GetGameObject());
    // The script is added before the object is deactivated, so the messages of the second case
    // show that an explicit render reaches scripts on an inactive object too.
    camera->GetGameObject().Deactivate(0);
    ASSERT_FALSE(camera->GetGameObject().IsActiveInHierarchy());
    struct Case {
        Shader* shader;
        int messages;
    };
    // With a replacement shader the script hears nothing; without one it gets two messages. Both
    // logs are emptied each round so the counts stand alone.
    for (const Case& c : {Case{replacement, 0}, Case{nullptr, 2}}) {
        device.calls.clear();
        MessageLog().clear();
        camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, c.shader, "");
        EXPECT_EQ(CountCalls("Clear "), 1) << "the inactive camera was drawn";
        EXPECT_EQ(static_cast<int>(MessageLog().size()), c.messages) << (c.shader != nullptr);
        EXPECT_FALSE(camera->IsRendering());
    }
}

TEST_F(CameraRenderTest, RenderWithShaderFromAnotherCamerasPostRenderPutsThatCameraBack)
{
    CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 64, 64));
    GameObject* otherGo = MakeGameObject("other", false);
    otherGo->GetTransform()->SetPosition(Vector3f(1, 2, -3));
    auto* other = static_cast<Camera*>(AddComponentByName(*otherGo, "Camera"));
    // The quarter viewport and the fields of view of 40 and 80 make the two cameras' states
    // differ, so a state that was not put back would show.
    other->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 0.5f));
    other->SetFieldOfView(40.0f);
    camera->SetFieldOfView(80.0f);
    ScriptStandIn* script = AddScript(*otherGo);

    int viewportBefore[4] = {}, viewportAfter[4] = {};
    Matrix4x4f viewBefore, projectionBefore;
    bool ran = false;
    // The checks run inside the callback because the other camera is still rendering there; after
    // its render ends, the device state it needs can no longer be observed.
    script->onPostRender = [&] {
        ran = true;
        device.GetViewport(viewportBefore);
        viewBefore = device.GetViewMatrix();
        projectionBefore = device.GetProjectionMatrix();
        camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, "");
        EXPECT_EQ(CurrentCameraRegistry()->GetCurrentCamera(), other);
        device.GetViewport(viewportAfter);
        EXPECT_TRUE(Matrix4x4f::CompareApproximately(device.GetViewMatrix(), viewBefore, 1e-6f));
        EXPECT_TRUE(Matrix4x4f::CompareApproximately(device.GetProjectionMatrix(), projectionBefore, 1e-6f));
    };
    other->Cull(Camera::kCullFlagNeedsLighting);
    other->Render(Camera::kRenderFlagSetRenderTarget);
    ASSERT_TRUE(ran);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewportAfter[i], viewportBefore[i]) << i;
    // Half of the 64 pixel window gives 32, which confirms that the viewport compared above was
    // the other camera's and not the whole window.
    EXPECT_EQ(viewportBefore[0], 32);
    EXPECT_EQ(CountCalls("Clear "), 2) << "both cameras drew";
}

TEST_F(CameraRenderTest, RenderToCubemapDrawsTheMaskedFacesInOrderAndPutsTheCameraBack)
{
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().hasRenderToCubemap = true;
    GetGraphicsCaps().supportsDeferredLighting = true;
    GetGraphicsCaps().shaderLevel = 30;
    auto* cube = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetDimension(4);
    auto* flat = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    flat->SetWidth(32);
    flat->SetHeight(16);
    // The target, field of view, aspect and path are set to values a cube face render has to
    // override, so the checks after it prove they were restored.
    camera->SetTargetTexture(flat);
    camera->SetFieldOfView(50.0f);
    camera->SetAspect(1.5f);
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);

    struct Case {
        int mask;
        std::vector<int> faces;
    };
    // Bit n of the mask selects face n: 0x3F has bits 0 to 5 set and draws all six, 0x04 has just
    // bit 2 and draws face 2.
    const Case cases[] = {{0x3F, {0, 1, 2, 3, 4, 5}}, {0x04, {2}}};
    for (const Case& c : cases) {
        device.calls.clear();
        EXPECT_TRUE(camera->RenderToCubemap(cube, c.mask));
        EXPECT_EQ(BoundFaces(), c.faces) << c.mask;
        EXPECT_EQ(CountCalls("Clear "), static_cast<int>(c.faces.size())) << c.mask;
        EXPECT_EQ(camera->GetFieldOfView(), 50.0f);
        EXPECT_EQ(camera->GetAspect(), 1.5f);
        // The aspect was set explicitly, and must come back as explicit and not just with the same
        // number.
        EXPECT_FALSE(camera->IsImplicitAspect());
        EXPECT_EQ(camera->GetTargetTexture(), flat);
        EXPECT_EQ(camera->GetRenderingPath(), Camera::kRenderingPathDeferred);
    }
    // The view follows the transform again.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 4));
    // The view matrix flips z, so a camera at z 4 shows as +4. A view left over from the last face
    // would not move with the transform.
    EXPECT_NEAR(camera->ViewMatrix().Get(2, 3), 4.0f, 1e-5f);

    EXPECT_FALSE(camera->RenderToCubemap(flat, 0x3F));
    EXPECT_EQ(console.Count("Render texture must be a cubemap"), 1u);
    GetGraphicsCaps().hasRenderToCubemap = false;
    EXPECT_FALSE(camera->RenderToCubemap(cube, 0x3F));
    camera->SetTargetTexture(nullptr);
}

// ---- Depth textures ----

TEST_F(CameraRenderTest, DepthTexturesFollowTheModeThePathAndTheDevice)
{
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] = true;
    GetGraphicsCaps().supportsDeferredLighting = true;
    GetGraphicsCaps().shaderLevel = 30;
    CreateTempRenderTexturePool();
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    for (const char* name : {"Hidden/Camera-DepthTexture", "Hidden/Camera-DepthNormalTexture"}) {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        ASSERT_TRUE(shader->SetScriptText(
            (std::string("Shader \"") + name + "\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }")
                .c_str()));
        mapper->AddShader(shader, name);
    }
    // Soft particles are enabled in the quality settings, so whether the keyword ends up on
    // depends on the depth information each case has.
    SetAntiAliasing(0, true);
    const KeywordSet soft = KeywordBit(GetShaderKeywordIndex("SOFTPARTICLES_ON"));

    struct Case {
        int path;
        bool nativeDepth;
        int mode;
        int depthTextures;
        int depthNormalsTextures;
        bool softParticles;
    };
    // On path 1, mode bit 1 draws a depth texture and bit 2 a depth and normals texture, and soft
    // particles need the first. Path 2 draws neither with native depth, and one depth texture
    // without it even for mode 0; soft particles stay on throughout.
    const Case cases[] = {
        {1, true, 0, 0, 0, false}, {1, true, 1, 1, 0, true},  {1, true, 2, 0, 1, false},
        {1, true, 3, 1, 1, true},  {2, true, 1, 0, 0, true},  {2, false, 0, 1, 0, true},
        {2, true, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        GetGraphicsCaps().hasNativeDepthTexture = c.nativeDepth;
        camera->SetRenderingPath(c.path);
        camera->SetDepthTextureMode(c.mode);
        device.calls.clear();
        CullResults results;
        camera->CullDefault(results);
        camera->Render(results, Camera::kRenderFlagSetRenderTarget);
        // The two passes are told apart by their clear colours, as both use the same mask and
        // depth. The camera's own clear matches neither string.
        EXPECT_EQ(CountCalls("Clear 7 (1, 1, 1, 1) 1 0"), c.depthTextures) << c.path << " " << c.mode;
        EXPECT_EQ(CountCalls("Clear 7 (0.5, 0.5, 1, 1) 1 0"), c.depthNormalsTextures) << c.path << " " << c.mode;
        EXPECT_EQ((Tintscript::CurrentKeywordSet() & soft) != 0, c.softParticles) << c.path << " " << c.mode;
    }
    // Without the shaders the textures are skipped and the camera still draws.
    SetManagerSlot(kScriptMapperSlot, nullptr);
    // Mode 3 on path 1 asks for both textures, so the single clear left is the camera's own.
    camera->SetRenderingPath(1);
    camera->SetDepthTextureMode(3);
    device.calls.clear();
    CullResults results;
    camera->CullDefault(results);
    camera->Render(results, Camera::kRenderFlagSetRenderTarget);
    EXPECT_EQ(CountCalls("Clear "), 1);
    DestroyTempRenderTexturePool();
}

TEST_F(CameraRenderTest, AStereoPairShiftsEachEyeAndPutsTheCameraBack)
{
    camera->SetFieldOfView(60.0f);
    camera->SetAspect(1.5f);
    // Half the separation is 0.011. At distance 10 the view's half width is 10 x tan 30 x 1.5,
    // about 8.66, and 0.011 / 8.66 is 0.00127.
    EXPECT_NEAR(camera->StereoShift(), -0.00127f, 0.00001f);  // separation 0.022, convergence 10

    ScriptStandIn* script = AddScript(camera->GetGameObject());
    std::vector<float> shear, offset;
    // The message comes once per eye while that eye's matrices are still set, so index 0 is the
    // left eye and index 1 the right.
    script->onPostRender = [&] {
        shear.push_back(camera->ProjectionMatrix().Get(0, 2));
        offset.push_back(camera->ViewMatrix().Get(0, 3));
    };
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(2, 0, 0));
    const Matrix4x4f view = camera->ViewMatrix();
    const Matrix4x4f projection = camera->ProjectionMatrix();
    device.calls.clear();
    camera->RenderStereoPair(Camera::kRenderFlagSetRenderTarget);
    ASSERT_EQ(shear.size(), 2u);
    EXPECT_NEAR(shear[0] - projection.Get(0, 2), -camera->StereoShift(), 1e-6f) << "left eye";
    EXPECT_NEAR(shear[1] - projection.Get(0, 2), camera->StereoShift(), 1e-6f) << "right eye";
    // Each eye moves by half the separation of 0.022, in opposite directions. The difference is
    // taken from the view with the camera at x 2, so the shift must add to the transform's own
    // offset.
    EXPECT_NEAR(offset[0] - view.Get(0, 3), -0.011f, 1e-6f);
    EXPECT_NEAR(offset[1] - view.Get(0, 3), 0.011f, 1e-6f);
    EXPECT_EQ(CountCalls("Clear "), 2);
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(camera->ProjectionMatrix(), projection, 1e-6f));
    EXPECT_TRUE(camera->IsImplicitProjection());
    // Before the move the offset was that of x 2, so a view matrix kept from the stereo render
    // would not give 0 here.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 0));
    EXPECT_NEAR(camera->ViewMatrix().Get(0, 3), 0.0f, 1e-6f) << "the view follows the transform again";
}

}  // namespace
