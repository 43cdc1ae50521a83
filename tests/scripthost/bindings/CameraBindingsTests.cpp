// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/LensFlare.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/Skybox.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/Material.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GeometryUtility.h"
#include "Scripts/EngineApi/LensFlare.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Skybox.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::GeometryUtility;
using OrvaneEngine::Vector3;
using ScriptCamera = OrvaneEngine::Camera;
using ScriptLight = OrvaneEngine::Light;

// Sets values through the script classes for cameras, lights, lens flares and skyboxes and reads
// them back from the engine objects, or the other way round, and checks the planes that
// GeometryUtility extracts. The fixture starts the script bindings, then creates a screen manager
// whose size the expected pixel values are derived from. Its helpers build cameras and fetch the
// script wrappers of engine objects. Points and directions are converted to the engine's vector
// type and compared within this tolerance, while values that are merely passed through are
// compared exactly.
constexpr float kTolerance = 1e-3f;
// The tag that makes a camera a candidate for get_main; cameras made with the default tag 0 are
// passed over.
constexpr uint16_t kMainCameraTag = 5;

// The vector arithmetic and the comparison below work on the engine's type, so script results pass
// through here first; its counterpart on the next line goes the other way.
Vector3f Engine(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Script(const Vector3f& v) { return {v.x, v.y, v.z}; }

::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected)
{
    // The length of the difference is bounded, not each component, so small errors on several axes
    // add up against the one limit.
    if (Magnitude(actual - expected) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Fills the array with 1, 2, 3 and so on. No two elements are equal and none is 0, so a shifted
// copy or a slot left at zero can be told from a correct one.
ScriptArray* FloatArray(int length)
{
    ScriptArray* array = ScriptApi::NewArray(ScriptClassOf<float>(), sizeof(float), length);
    for (int i = 0; i < length; ++i)
        *static_cast<float*>(ScriptApi::ArrayElementAddress(array, i, sizeof(float))) = static_cast<float>(i + 1);
    return array;
}

class CameraBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        ScreenManager& screen = CreateScreenManager();
        // Kept as floats because the expectations multiply them by viewport fractions.
        m_Width = static_cast<float>(screen.GetWidth());
        m_Height = static_cast<float>(screen.GetHeight());
    }

    float m_Width = 0.0f;
    float m_Height = 0.0f;

    // The defaults give an untagged camera at depth 0, so a test spells out only the tag or depth
    // it depends on.
    static Camera* MakeCamera(const char* name, uint16_t tag = 0, float depth = 0.0f)
    {
        GameObject* go = MakeGameObject(name, false);
        go->SetTag(tag);
        auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetDepth(depth);
        return camera;
    }

    template <class T = ScriptCamera>
    static T* Wrap(Object* object)
    {
        // The cast is unchecked: T has to be the script class that matches the engine object, and
        // the default suits cameras only.
        return static_cast<T*>(ObjectToScriptWrapper(object));
    }

    // Elements are references to script cameras, hence the pointer-sized slots. The caller picks
    // the length, including ones that are too short.
    static ScriptArray* CameraArray(int length)
    {
        return ScriptApi::NewArray(ScriptClassOf<ScriptCamera*>(), sizeof(void*), length);
    }
};

}  // namespace

TEST_F(CameraBindings, MainIsTheFirstEnabledTaggedCameraAtEachCall)
{
    MakeCamera("untagged");
    Camera* first = MakeCamera("first", kMainCameraTag);
    Camera* second = MakeCamera("second", kMainCameraTag);
    // Compares pointers, so this also relies on an engine object giving the same wrapper each time
    // it is asked for.
    EXPECT_EQ(ScriptCamera::get_main(), Wrap(first));
    first->SetEnabled(false);
    EXPECT_EQ(ScriptCamera::get_main(), Wrap(second));
    second->SetEnabled(false);
    EXPECT_EQ(ScriptCamera::get_main(), nullptr);
    // The second camera is still disabled, so the answer has to move from null back to the first
    // one; a remembered result would fail here.
    first->SetEnabled(true);
    EXPECT_EQ(ScriptCamera::get_main(), Wrap(first));
}

TEST_F(CameraBindings, AllCamerasListsScreenCamerasFirstEachByDepthAndNullsTheTail)
{
    // Created in the opposite order to their depths: the front camera at -1 has to be listed
    // before this one at 1.
    Camera* back = MakeCamera("back", 0, 1.0f);
    Camera* front = MakeCamera("front", 0, -1.0f);
    Camera* offScreen = MakeCamera("offScreen", 0, 5.0f);
    Object* renderTexture = CreateSceneObject<Object>(ClassIDs::RenderTexture);
    // Giving the camera a render texture as its target takes it off the screen, so it belongs to
    // the group listed after the screen cameras.
    Wrap(offScreen)->set_targetTexture(Wrap<OrvaneEngine::RenderTexture>(renderTexture));
    EXPECT_EQ(Wrap(offScreen)->get_targetTexture(), Wrap<OrvaneEngine::RenderTexture>(renderTexture));
    ASSERT_EQ(ScriptCamera::get_allCamerasCount(), 3);

    // Length 3 fits the cameras exactly and uses the first three entries; length 5 leaves two
    // slots over, which have to come back null.
    const std::vector<Camera*> expected = {front, back, offScreen, nullptr, nullptr};
    for (int length : {3, 5})
    {
        ScriptArray* cameras = CameraArray(length);
        for (int i = 0; i < length; ++i)  // stale entries must be cleared
            ScriptApi::SetArrayElementObject(cameras, i, Wrap(back));
        // The result is the number of cameras written, not the array's length, so it stays 3 for
        // the longer array too.
        EXPECT_EQ(ScriptCamera::GetAllCameras(cameras), 3);
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(ScriptApi::GetArrayElementObject(cameras, i), Wrap(expected[i])) << length << " " << i;
    }

    // A depth change re-sorts at once; a disabled camera leaves the lists.
    Wrap(back)->set_depth(-2.0f);
    front->SetEnabled(false);
    // The back camera, now at depth -2, and the off-screen one remain, so two slots are just
    // enough.
    ScriptArray* cameras = CameraArray(2);
    EXPECT_EQ(ScriptCamera::GetAllCameras(cameras), 2);
    EXPECT_EQ(ScriptApi::GetArrayElementObject(cameras, 0), Wrap(back));
    EXPECT_EQ(ScriptApi::GetArrayElementObject(cameras, 1), Wrap(offScreen));

    // One slot for two cameras raises instead of returning a partial list. A null array is told
    // apart from a short one by a different exception.
    EXPECT_EQ(RaisedBy([&] { ScriptCamera::GetAllCameras(CameraArray(1)); }),
              "System.ArgumentException:Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.");
    EXPECT_EQ(RaisedBy([&] { ScriptCamera::GetAllCameras(nullptr); }), "System.NullReferenceException:(null)");
}

TEST_F(CameraBindings, LayerCullDistancesNeedExactlyThirtyTwoFloats)
{
    Camera* camera = MakeCamera("camera");
    struct Case {
        ScriptArray* distances;
        const char* raised;
    };
    // Lengths 31 and 33 lie on either side of the required 32: a longer array is refused as well,
    // not cut down.
    const Case cases[] = {
        {nullptr, "System.NullReferenceException:(null)"},
        {FloatArray(31), "OrvaneEngine.OrvaneException: Array needs to contain exactly 32 floats for layerCullDistances."},
        {FloatArray(33), "OrvaneEngine.OrvaneException: Array needs to contain exactly 32 floats for layerCullDistances."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RaisedBy([&] { Wrap(camera)->set_layerCullDistances(c.distances); }), c.raised);
        // The arrays start at 1, so a first distance still at 0 shows that the refused call did
        // not begin to copy.
        EXPECT_EQ(camera->GetLayerCullDistances()[0], 0.0f);
    }
    EXPECT_EQ(RaisedBy([&] { Wrap(camera)->set_layerCullDistances(FloatArray(32)); }), "");
    // Layer i receives element i: layer 0 holds 1 and layer 5 holds 6.
    for (int i = 0; i < Camera::kLayerCount; ++i)
        EXPECT_EQ(camera->GetLayerCullDistances()[i], static_cast<float>(i + 1));
}

TEST_F(CameraBindings, PropertiesReachTheCamera)
{
    Camera* camera = MakeCamera("camera");
    ScriptCamera* script = Wrap(camera);
    script->set_fieldOfView(45.0f);
    script->set_nearClipPlane(0.5f);
    script->set_farClipPlane(250.0f);
    script->set_orthographicSize(3.0f);
    script->set_orthographic(true);
    // As a signed number, -2 has all bits set but the lowest. The engine holds the same bits
    // unsigned, 0xFFFFFFFE, and the getter has to turn them back into -2.
    script->set_cullingMask(-2);
    script->set_eventMask(6);
    script->set_clearFlags(2);
    script->set_transparencySortMode(1);
    script->set_depthTextureMode(3);
    script->set_renderingPath(2);
    script->set_layerCullSpherical(true);
    script->set_backgroundColor(OrvaneEngine::Color(0.1f, 0.2f, 0.3f, 0.4f));
    script->set_rect(OrvaneEngine::Rect(0.25f, 0.0f, 0.5f, 1.0f));

    EXPECT_EQ(script->get_fieldOfView(), 45.0f);
    EXPECT_EQ(script->get_nearClipPlane(), 0.5f);
    EXPECT_EQ(script->get_farClipPlane(), 250.0f);
    EXPECT_EQ(script->get_orthographicSize(), 3.0f);
    EXPECT_TRUE(script->get_orthographic());
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFEu);
    EXPECT_EQ(script->get_cullingMask(), -2);
    EXPECT_EQ(script->get_eventMask(), 6);
    EXPECT_EQ(script->get_clearFlags(), 2);
    EXPECT_EQ(script->get_transparencySortMode(), 1);
    EXPECT_EQ(script->get_depthTextureMode(), 3);
    EXPECT_EQ(camera->GetRenderingPath(), 2);
    EXPECT_TRUE(camera->GetLayerCullSpherical());
    // Exact equality is fine here, since the same float is stored and handed back without
    // arithmetic.
    EXPECT_EQ(camera->GetBackgroundColor().b, 0.3f);
    // The pixel rectangle is the viewport scaled to the screen.
    const OrvaneEngine::Rect pixels = script->get_pixelRect();
    // On a screen 400 pixels wide, the viewport (0.25, 0, 0.5, 1) would start at 100 and be 200
    // wide; its height is the full screen height.
    EXPECT_EQ(pixels.x, 0.25f * m_Width);
    EXPECT_EQ(pixels.width, 0.5f * m_Width);
    EXPECT_EQ(pixels.height, m_Height);
    EXPECT_EQ(script->get_pixelWidth(), 0.5f * m_Width);
    EXPECT_EQ(script->get_pixelHeight(), m_Height);
    // The aspect follows the viewport and not the screen: half the screen's width over its full
    // height.
    EXPECT_FLOAT_EQ(script->get_aspect(), 0.5f * m_Width / m_Height);
    EXPECT_EQ(script->get_rect().x, 0.25f);
    EXPECT_FALSE(script->get_hdr());  // the null device has no HDR format
}

TEST_F(CameraBindings, PointsConvertBetweenWorldViewportAndScreen)
{
    // The expectations below are chosen to hold for both projections, so one body checks the two.
    for (bool orthographic : {false, true})
    {
        // A new camera for each round, because the explicit matrices set near the end would
        // otherwise carry over into the next projection.
        Camera* camera = MakeCamera("camera");
        Transform* transform = camera->GetGameObject().GetTransform();
        transform->SetPosition({1.0f, 2.0f, 3.0f});
        transform->SetRotation(QuaternionFromEulerRadians(Vector3f(0.0f, 1.5707964f, 0.0f)));  // looks along +x
        camera->SetOrthographic(orthographic);
        camera->SetNormalizedViewportRect({0.25f, 0.0f, 0.5f, 1.0f});  // the middle half of the screen
        ScriptCamera* script = Wrap(camera);
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");

        // Ten units from the camera at (1, 2, 3) along its view direction, so it falls on the
        // viewport's centre, and z reports the distance 10.
        const Vector3f ahead(11.0f, 2.0f, 3.0f);
        EXPECT_TRUE(Near(Engine(script->WorldToViewportPoint(Script(ahead))), {0.5f, 0.5f, 10.0f}));
        // The viewport is centred on the screen, so its middle is the screen's middle: 0.25 + 0.5
        // * 0.5 = 0.5 of the width.
        EXPECT_TRUE(Near(Engine(script->WorldToScreenPoint(Script(ahead))), {0.5f * m_Width, 0.5f * m_Height, 10.0f}));
        // Relative to the viewport, x is (0.375 - 0.25) / 0.5 = 0.25. Its height is the whole
        // screen, so y stays 0.75, and z passes through unchanged.
        EXPECT_TRUE(Near(Engine(script->ScreenToViewportPoint(Vector3(0.375f * m_Width, 0.75f * m_Height, 7.0f))),
                         {0.25f, 0.75f, 7.0f}));
        // Up is +y on the viewport; looking along +x, right is -z.
        const Vector3f viewport = Engine(script->WorldToViewportPoint(Vector3(6.0f, 3.0f, 2.0f)));
        EXPECT_GT(viewport.x, 0.5f);
        EXPECT_GT(viewport.y, 0.5f);
        EXPECT_NEAR(viewport.z, 5.0f, kTolerance);

        // Lies 7 ahead, 1.5 up and 2 to the right. Being off centre on both axes, it makes the
        // round trips undo x, y and depth, which a centred point would not.
        const Vector3f offAxis(8.0f, 3.5f, 1.0f);
        EXPECT_TRUE(Near(Engine(script->ViewportToWorldPoint(script->WorldToViewportPoint(Script(offAxis)))), offAxis));
        EXPECT_TRUE(Near(Engine(script->ScreenToWorldPoint(script->WorldToScreenPoint(Script(offAxis)))), offAxis));

        // The ray through the centre starts on the near plane and runs ahead.
        const OrvaneEngine::Ray ray = script->ScreenPointToRay(Vector3(0.5f * m_Width, 0.5f * m_Height, 99.0f));
        EXPECT_TRUE(Near(Engine(ray.get_startPoint()), {1.0f + camera->GetNear(), 2.0f, 3.0f}));
        EXPECT_TRUE(Near(Engine(ray.get_heading()), {1.0f, 0.0f, 0.0f}));
        // A ray through another pixel passes through the world point of that pixel.
        const Vector3 screen = script->WorldToScreenPoint(Script(offAxis));
        const OrvaneEngine::Ray offRay = script->ScreenPointToRay(screen);
        const Vector3f toPoint = offAxis - Engine(offRay.get_startPoint());
        // Measured from the ray's own start and not from the camera's position, so the check also
        // holds for the orthographic camera, whose rays start at different points and run
        // parallel.
        EXPECT_TRUE(Near(Normalize(toPoint), Engine(offRay.get_heading())));

        // The camera's matrices come out whole; explicit ones replace them.
        const OrvaneEngine::Matrix4x4 view = script->get_worldToCameraMatrix();
        // Multiplies the view matrix's first and third rows by the point. It lies on the view
        // axis, so x is 0; view space looks down -z, so 10 units ahead becomes -10.
        EXPECT_NEAR(view.m00 * ahead.x + view.m01 * ahead.y + view.m02 * ahead.z + view.m03, 0.0f, kTolerance);
        EXPECT_NEAR(view.m20 * ahead.x + view.m21 * ahead.y + view.m22 * ahead.z + view.m23, -10.0f, kTolerance);
        OrvaneEngine::Matrix4x4 identity;
        // A diagonal of 2 and not 1, so the matrices read back cannot be mistaken for an identity.
        identity.m00 = identity.m11 = identity.m22 = identity.m33 = 2.0f;
        script->set_worldToCameraMatrix(identity);
        script->set_projectionMatrix(identity);
        EXPECT_EQ(script->get_worldToCameraMatrix().m11, 2.0f);
        EXPECT_EQ(script->get_projectionMatrix().m22, 2.0f);
        // Element 5 of the 16 is the second diagonal entry whether the matrix is stored by rows or
        // by columns.
        EXPECT_EQ(camera->ProjectionMatrix()[5], 2.0f);
        // Removes the camera that carries the explicit matrices before the next round makes its
        // own.
        DestroyGameObject(&camera->GetGameObject());
    }
}

TEST_F(CameraBindings, MissingSourcesAreLoggedAndDeadCamerasRaise)
{
    Camera* camera = MakeCamera("camera");
    // Depth 3 and a field of view of 20 differ from the target camera's values, so a copy that
    // took effect can be seen.
    Camera* source = MakeCamera("source", 0, 3.0f);
    source->SetFieldOfView(20.0f);
    {
        ConsoleCapture console;
        // A null source or cubemap is reported on the console and the call returns; it does not
        // raise as the destroyed camera does further down.
        Wrap(camera)->CopyFrom(nullptr);
        EXPECT_FALSE(Wrap(camera)->RenderToCubemap(nullptr, 63));
        EXPECT_EQ(ConsoleCapture::Count("Camera to copy from must not be null"), 1u);
        EXPECT_EQ(ConsoleCapture::Count("Cubemap must not be null"), 1u);
    }
    // Still 60 after the copy from null, so the failed call changed nothing here.
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
    Wrap(camera)->CopyFrom(Wrap(source));
    EXPECT_EQ(camera->GetFieldOfView(), 20.0f);
    EXPECT_EQ(camera->GetDepth(), 3.0f);

    // The wrapper is fetched while the camera still exists, because the engine pointer must not be
    // used after the destruction. The script object stays behind and raises when it is asked for a
    // property.
    ScriptCamera* dead = Wrap(source);
    DestroyGameObject(&source->GetGameObject());
    EXPECT_EQ(RaisedBy([&] { dead->get_fieldOfView(); }), "System.NullReferenceException:");
    // The destroyed camera has left the count as well, leaving only the copy's target.
    EXPECT_EQ(ScriptCamera::get_allCamerasCount(), 1);
}

TEST_F(CameraBindings, LightSettingsReachTheLight)
{
    GameObject* go = MakeGameObject("light", false);
    auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
    ScriptLight* script = Wrap<ScriptLight>(light);
    script->set_color(OrvaneEngine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    script->set_intensity(2.0f);
    EXPECT_EQ(script->get_color().g, 0.5f);
    EXPECT_EQ(script->get_intensity(), 2.0f);
    // The final colour is the colour times the intensity: red 1 * 2 = 2, blue 0.25 * 2 = 0.5.
    EXPECT_EQ(light->GetFinalColor().r, 2.0f);
    EXPECT_EQ(light->GetFinalColor().b, 0.5f);
    script->set_shadowStrength(0.3f);
    script->set_shadowBias(0.2f);
    EXPECT_EQ(script->get_shadowStrength(), 0.3f);
    // Read from the engine's shadow settings as well as from the script getter, so a value
    // remembered only on the script side would not pass.
    EXPECT_EQ(light->GetShadows().m_Strength, 0.3f);
    EXPECT_EQ(light->GetShadows().m_Bias, 0.2f);
}

TEST_F(CameraBindings, LensFlareBrightnessReachesItsEntry)
{
    GameObject* go = MakeGameObject("sun", false);
    auto* flare = static_cast<LensFlare*>(AddComponentByName(*go, "LensFlare"));
    Wrap<OrvaneEngine::LensFlare>(flare)->set_brightness(0.4f);
    EXPECT_EQ(flare->GetBrightness(), 0.4f);
    // Ends the test if the flare has no entry, since the handle is used for the lookup on the next
    // line.
    ASSERT_NE(flare->GetHandle(), -1);
    // The manager's entry has its own brightness, which has to follow the setter at once, with no
    // frame run in between.
    EXPECT_EQ(FlareManager::Get().GetEntry(flare->GetHandle()).brightness, 0.4f);
}

TEST_F(CameraBindings, ASkyboxTakesItsMaterialFromScriptsAndNullClearsIt)
{
    GameObject* go = MakeGameObject("eye", false);
    auto* skybox = static_cast<Skybox*>(AddComponentByName(*go, "Skybox"));
    ASSERT_NE(skybox, nullptr);
    auto* material = CreateSceneObject<Material>(ClassIDs::Material);
    Wrap<OrvaneEngine::Skybox>(skybox)->set_material(Wrap<OrvaneEngine::Material>(material));
    EXPECT_EQ(skybox->GetMaterial(), material);
    // Null is a valid value for this property: it removes the material and does not raise.
    Wrap<OrvaneEngine::Skybox>(skybox)->set_material(nullptr);
    EXPECT_EQ(skybox->GetMaterial(), nullptr);
}

TEST_F(CameraBindings, FrustumPlanesComeNormalisedInTheirOrderFromAMatrixOrACamera)
{
    // diag(2, 2, 2, 1): each plane is row 3 plus or minus a row, (+-2, 0, 0, 1)
    // and so on, normalised to a unit normal and distance 0.5.
    OrvaneEngine::Matrix4x4 scale;
    scale.m00 = scale.m11 = scale.m22 = 2.0f;
    scale.m33 = 1.0f;
    Array<OrvaneEngine::Plane>* planes = GeometryUtility::CalculateFrustumPlanes(scale);
    // The loop below indexes six planes, so any other length has to stop the test here.
    ASSERT_EQ(ScriptApi::ArrayLength(planes), 6);
    // The order is part of the contract: the plus plane of an axis comes before its minus plane,
    // with x, y and z in turn. Code that picks a plane by index depends on it.
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(Near(Engine((*planes)[i].get_normalVector()), normals[i])) << "plane " << i;
        EXPECT_NEAR((*planes)[i].get_planeDistance(), 0.5f, 1e-6f) << "plane " << i;
    }

    // A camera's planes are those of projection x world-to-camera, and bound
    // what it sees: a point ahead is inside all six, one behind is not.
    Camera* camera = MakeCamera("camera");
    Transform* transform = camera->GetGameObject().GetTransform();
    transform->SetPosition({1.0f, 2.0f, 3.0f});
    transform->SetRotation(QuaternionFromEulerRadians(Vector3f(0.0f, 1.5707964f, 0.0f)));  // looks along +x
    ScriptCamera* script = Wrap(camera);
    Array<OrvaneEngine::Plane>* fromCamera = GeometryUtility::CalculateFrustumPlanes(script);
    Array<OrvaneEngine::Plane>* fromMatrix =
        GeometryUtility::CalculateFrustumPlanes(script->get_projectionMatrix() * script->get_worldToCameraMatrix());
    ASSERT_EQ(ScriptApi::ArrayLength(fromCamera), 6);
    const Vector3f ahead(11.0f, 2.0f, 3.0f);
    const Vector3f behind(-9.0f, 2.0f, 3.0f);
    for (int i = 0; i < 6; ++i)
    {
        // Compared byte by byte, with no tolerance: the camera overload has to give exactly the
        // planes that the product of its two matrices gives.
        EXPECT_EQ(std::memcmp(&(*fromCamera)[i], &(*fromMatrix)[i], sizeof(OrvaneEngine::Plane)), 0) << "plane " << i;
        const Vector3f normal = Engine((*fromCamera)[i].get_normalVector());
        // The normals point inwards, so a positive sum of dot product and distance means the point
        // is on the visible side of that plane.
        EXPECT_GT(Dot(normal, ahead) + (*fromCamera)[i].get_planeDistance(), 0.0f) << "plane " << i;
    }
    // Index 4 is the first of the z pair, here the near plane. The point lies 10 units behind the
    // camera, so its signed distance has to be negative.
    EXPECT_LT(Dot(Engine((*fromCamera)[4].get_normalVector()), behind) + (*fromCamera)[4].get_planeDistance(), 0.0f)
        << "behind the near plane";

    // The cast gives the null a type, so the call names the camera overload and not the one that
    // takes a matrix.
    EXPECT_EQ(RaisedBy([] { GeometryUtility::CalculateFrustumPlanes(static_cast<ScriptCamera*>(nullptr)); }),
              "System.NullReferenceException:");
}

TEST_F(CameraBindings, FrustumPlanesAreNeverWrittenPastTheArray)
{
    // Looks up the engine function by its full signature and calls it directly. The wrapper used
    // above hands out an array of six itself, whereas here the test chooses the length.
    ScriptCallable<void(Array<OrvaneEngine::Plane>*, OrvaneEngine::Matrix4x4*)> extract(
        "OrvaneEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes(OrvaneEngine.Plane[],"
        "OrvaneEngine.Matrix4x4&)");
    OrvaneEngine::Matrix4x4 identity;
    identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1.0f;
    // One element short of the six planes, the closest length that has to be refused.
    Array<OrvaneEngine::Plane>* shortArray = Array<OrvaneEngine::Plane>::New(5);
    EXPECT_EQ(RaisedBy([&] { extract(shortArray, &identity); }),
              "System.IndexOutOfRangeException:The plane array holds 5 elements; 6 are needed");
    // A null array raises its own exception, distinct from the one for a short array.
    EXPECT_EQ(RaisedBy([&] { extract(nullptr, &identity); }), "System.NullReferenceException:");
}
