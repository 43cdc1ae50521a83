/*
 * Tests a camera component from its defaults through serialization, pixel rectangles, matrices and
 * frustum planes to the device state that the ortho helpers set. Each test runs on a fixture that
 * starts the scene runtime and gives the camera registry a 1024 x 768 window, and expected aspects
 * and pixel rectangles follow from that size unless a test sets another window or surface. Cameras
 * are built by component name on fresh game objects, and a save followed by a load goes through a
 * byte buffer into a second camera. Tests that replace global state, such as the current device or
 * the graphics capabilities, put it back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Absolute tolerance per component, not relative to the size of the values. Checks on points that
// went through two conversions pass a looser 1e-3 instead.
constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected, float tolerance = kTolerance)
{
    // Written as "within tolerance" so that a NaN component makes the condition false and the
    // points are reported as different.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-5f)
{
    // Stops at the first element that differs, so the failure message names one flat index from 0
    // to 15 and its two values.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > tolerance)
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " != " << b[i];
    return ::testing::AssertionSuccess();
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime has to start first, because the registry is read right after it. A fatal
        // failure here makes gtest skip the test body, so the tests can use the registry without
        // checking it for null.
        StartSceneRuntime();
        ASSERT_NE(CurrentCameraRegistry(), nullptr);
        SetWindow(1024.0f, 768.0f);
    }

    // The size comes before the origin in the parameters, while Rectf takes the origin first. The
    // origin defaults to 0, 0, so calls that pass only a size describe a window at the origin.
    static void SetWindow(float width, float height, float x = 0.0f, float y = 0.0f)
    {
        CurrentCameraRegistry()->SetWindowRect(Rectf(x, y, width, height));
    }

    // The cast is unchecked and holds only as long as the component name "Camera" creates a
    // Camera.
    static Camera* MakeCamera(const char* name = "camera")
    {
        GameObject* go = MakeGameObject(name, false);
        return static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    }

    // Uses the same flag as Reload, since bytes written under one set of transfer flags have to be
    // read back under the same set.
    static LabeledArray<uint8_t> Bytes(Camera& camera)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(camera, bytes, kSerializedFileData);
        return bytes;
    }

    // The camera as loaded from the bytes of `source`.
    static Camera* Reload(Camera& source)
    {
        // Loading goes into a fresh camera, so a field that the read skips keeps its default and
        // shows up in the comparison. CheckConsistency is called explicitly after the read, which
        // makes the repaired values part of what callers see.
        Camera* loaded = MakeCamera("loaded");
        ReadObjectFromBytes(*loaded, Bytes(source), kSerializedFileData);
        loaded->CheckConsistency();
        return loaded;
    }
};

TEST_F(CameraTest, NewCameraHasTheDefaults)
{
    Camera* camera = MakeCamera();
    EXPECT_EQ(camera->GetNear(), 0.3f);
    EXPECT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera->GetOrthographicSize(), 5.0f);
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetClearFlags(), 1);
    EXPECT_EQ(camera->GetDepth(), 0.0f);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetRenderingPath(), -1);
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_TRUE(camera->GetNormalizedViewportRect() == Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    const ColorRGBA background = camera->GetBackgroundColor();
    // The background is given in 255ths. The check allows a few units of float rounding, unlike
    // the exact comparisons around it.
    EXPECT_FLOAT_EQ(background.r, 49.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.g, 77.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.b, 121.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.a, 5.0f / 255.0f);
    EXPECT_EQ(camera->GetStereoConvergence(), 10.0f);
    EXPECT_EQ(camera->GetStereoSeparation(), 0.022f);
    // Enabled on an active game object: registered, aspect from the window.
    EXPECT_EQ(CurrentCameraRegistry()->GetCameraAt(CameraRegistry::kOnscreen, 0), camera);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1024.0f / 768.0f);
}

TEST_F(CameraTest, LoadingRepairsClipPlanesAndRenderingPath)
{
    struct Case {
        bool orthographic;
        float nearPlane, farPlane;
        int path;
        float loadedNear, loadedFar;
        int loadedPath;
    };
    // For a perspective camera, near 0.001 is raised to 0.01, and a far plane not beyond near is
    // moved to near + 0.01: 5 and 5 load as 5 and 5.01, 0.3 and 0.1 as 0.3 and 0.31. The path is
    // held within -1..2, so 7 becomes 2 and -5 becomes -1. Orthographic cameras keep a tiny or
    // even negative near plane.
    const Case cases[] = {
        {false, 0.001f, 100.0f, 1, 0.01f, 100.0f, 1},
        {false, 5.0f, 5.0f, 7, 5.0f, 5.01f, 2},
        {false, 0.3f, 0.1f, -5, 0.3f, 0.31f, -1},
        {true, 0.001f, 100.0f, 0, 0.001f, 100.0f, 0},
        {true, -2.0f, 3.0f, 2, -2.0f, 3.0f, 2},
    };
    // Each row makes its own source, so nothing carries over, and only the loaded camera is
    // checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nearPlane) + " " + std::to_string(c.farPlane) + " " + std::to_string(c.path));
        Camera* source = MakeCamera("source");
        source->SetOrthographic(c.orthographic);
        source->SetNear(c.nearPlane);
        source->SetFar(c.farPlane);
        source->SetRenderingPath(c.path);
        Camera* loaded = Reload(*source);
        EXPECT_FLOAT_EQ(loaded->GetNear(), c.loadedNear);
        EXPECT_FLOAT_EQ(loaded->GetFar(), c.loadedFar);
        EXPECT_EQ(loaded->GetRenderingPath(), c.loadedPath);
    }
}

// The field sizes listed in the body add up to 92 bytes, but the size check itself only requires
// that a changed camera and a fresh one take equally many bytes, whatever their values.
TEST_F(CameraTest, SerializedFieldsFollowTheTableInWriteReadAndTypeTree)
{
    Camera* source = MakeCamera("source");
    // Apart from HDR, whose default is not asserted in these tests, the values set here differ
    // from the defaults checked in NewCameraHasTheDefaults, so a field lost in the round trip
    // cannot pass by accident.
    source->SetClearFlags(2);
    source->SetBackgroundColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNear(2.0f);
    source->SetFar(20.0f);
    source->SetFieldOfView(45.0f);
    source->SetOrthographic(true);
    source->SetOrthographicSize(7.0f);
    source->SetDepth(3.0f);
    source->SetCullingMask(0x0000FF00u);
    source->SetRenderingPath(0);
    source->SetHDR(true);
    source->SetOcclusionCulling(false);
    // Behaviour (enabled byte, aligned) then 17 fields: 4 + 16 + 16 + 3 x 4 +
    // bool (aligned) + 2 x 4 + mask + path + reference (8) + display + two
    // bools (aligned) + 2 x 4.
    EXPECT_EQ(Bytes(*source).size(), Bytes(*MakeCamera("fresh")).size());

    // The float checks below are exact: a stored value has to come back unchanged, not merely
    // close.
    Camera* loaded = Reload(*source);
    EXPECT_EQ(loaded->GetClearFlags(), 2);
    EXPECT_EQ(loaded->GetBackgroundColor().b, 0.3f);
    EXPECT_TRUE(loaded->GetNormalizedViewportRect() == Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(loaded->GetNear(), 2.0f);
    EXPECT_EQ(loaded->GetFar(), 20.0f);
    EXPECT_EQ(loaded->GetFieldOfView(), 45.0f);
    EXPECT_TRUE(loaded->GetOrthographic());
    EXPECT_EQ(loaded->GetOrthographicSize(), 7.0f);
    EXPECT_EQ(loaded->GetDepth(), 3.0f);
    EXPECT_EQ(loaded->GetCullingMask(), 0x0000FF00u);
    EXPECT_EQ(loaded->GetRenderingPath(), 0);
    EXPECT_TRUE(loaded->GetHDR());
    EXPECT_FALSE(loaded->GetOcclusionCulling());

    TypeTree tree;
    BuildTypeTree(*source, tree, 0);
    EXPECT_EQ(tree.m_Type, "Camera");
    EXPECT_EQ(tree.m_Version, 2);
    struct Field {
        const char* name;
        const char* type;
        int32_t metaFlags;  // without the alignment bits
    };
    const Field fields[] = {
        {"m_ClearFlags", "unsigned int", 0x800},  {"m_BackGroundColor", "ColorRGBA", 0x800},
        {"m_NormalizedViewPortRect", "Rectf", 0}, {"near clip plane", "float", 0},
        {"far clip plane", "float", 0},           {"field of view", "float", 0x800},
        {"orthographic", "bool", 0},              {"orthographic size", "float", 0},
        {"m_Depth", "float", 0},                  {"m_CullingMask", "BitField", 0},
        {"m_RenderingPath", "int", 0},            {"m_TargetTexture", "PPtr<RenderTexture>", 0},
        {"m_TargetDisplay", "unsigned int", 0},   {"m_HDR", "bool", 0},
        {"m_OcclusionCulling", "bool", 0},        {"m_StereoConvergence", "float", 0},
        {"m_StereoSeparation", "float", 0},
    };
    // The table covers only the camera's own fields, which come last among the children after
    // those of its base classes. The fatal check also guards the step back from the end, which
    // would leave the list if it held fewer children than the table.
    ASSERT_GE(tree.m_Children.size(), std::size(fields));
    auto child = tree.m_Children.end();
    // The size is converted to a signed type before it is negated. Negating the unsigned size
    // would wrap to a huge positive offset.
    std::advance(child, -static_cast<long>(std::size(fields)));
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(child->m_Name, field.name);
        EXPECT_EQ(child->m_Type, field.type);
        // Alignment bits are masked out here because they depend on where a field sits in the
        // layout. The two places where they matter are checked separately below.
        EXPECT_EQ(child->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), field.metaFlags);
        // The mask is a structure of its own, with version 2 and a single child that carries the
        // bits.
        if (std::string(field.name) == "m_CullingMask") {
            EXPECT_EQ(child->m_Version, 2);
            ASSERT_EQ(child->m_Children.size(), 1u);
            EXPECT_EQ(child->m_Children.front().m_MetaFlag, 0x400001);
        }
        // These two bools each end a run of bools: "orthographic" stands alone, while
        // "m_OcclusionCulling" follows "m_HDR". The stream is aligned after the run, so the 4-byte
        // field that comes next starts on a boundary.
        if (std::string(field.name) == "orthographic" || std::string(field.name) == "m_OcclusionCulling") {
            EXPECT_NE(child->m_MetaFlag & kMetaAlignAfter, 0);
        }
        ++child;
    }
}

TEST_F(CameraTest, PixelRectIsTheViewportClippedToItsBaseAndRoundsToAViewport)
{
    Camera* camera = MakeCamera();
    // The viewport runs from 0.5 to 1.25 of the width. It starts at pixel 512, and its 768 pixels
    // are cut to the 512 that are left before the right edge at 1024.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.75f, 1.0f));
    EXPECT_TRUE(camera->ComputePixelRect() == Rectf(512.0f, 0.0f, 512.0f, 768.0f));
    // The window's origin counts only when asked for.
    SetWindow(1024.0f, 768.0f, 100.0f, 50.0f);
    // With false the window origin is added after the clipping: 100 + 512 = 612 and 0 + 50 = 50,
    // with the size unchanged.
    EXPECT_TRUE(camera->ComputePixelRect(false) == Rectf(612.0f, 50.0f, 512.0f, 768.0f));
    EXPECT_TRUE(camera->ComputePixelRect(true) == Rectf(512.0f, 0.0f, 512.0f, 768.0f));
    // An explicit surface is the base, whatever the window.
    RenderSurfaceBase display;
    // On a surface 200 wide the same viewport starts at 100, and its 150 pixels are cut to 100.
    // The window set above, still at 100, 50, has no influence.
    display.width = 200;
    display.height = 100;
    camera->SetTargetBuffers(&display, nullptr);
    EXPECT_TRUE(camera->ComputePixelRect() == Rectf(100.0f, 0.0f, 100.0f, 100.0f));

    struct Case {
        Rectf rect;
        int viewport[4];
    };
    // The edges are rounded, not the size, so rectangles that touch still touch in pixels. In the
    // first row x runs from 10.4 to 110.6, which gives 10 to 111 and a width of 101, though 100.2
    // alone would round to 100. Halves round up: 0.5 to 1.5 becomes 1 to 2. In the third row -1.6
    // to 1.6 becomes -2 to 2, a width of 4, and a height of 0.4 vanishes.
    const Case cases[] = {
        {Rectf(10.4f, 20.6f, 100.2f, 50.3f), {10, 21, 101, 50}},
        {Rectf(0.5f, 0.5f, 1.0f, 1.0f), {1, 1, 1, 1}},
        {Rectf(-1.6f, 0.0f, 3.2f, 0.4f), {-2, 0, 4, 0}},
        // Damaged values stay within int range.
        {Rectf(std::nanf(""), 0.0f, 1e30f, -1e30f), {0, 0, 0, -1000000000}},
    };
    for (const Case& c : cases) {
        int viewport[4];
        RectfToViewport(c.rect, viewport);
        // The arrays are wrapped in vectors because comparing raw arrays would compare addresses,
        // and a failure then prints all four numbers.
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), std::vector<int>(c.viewport, c.viewport + 4))
            << c.rect.x << " " << c.rect.y << " " << c.rect.width << " " << c.rect.height;
    }
}

TEST_F(CameraTest, ViewportsTurnToTheTopLeftOriginOnlyOnAMetalBackBuffer)
{
    RenderSurfaceBase backBuffer;
    backBuffer.width = 1024;
    backBuffer.height = 768;
    backBuffer.isColor = true;
    RenderSurfaceBase backDepth;
    backDepth.width = 1024;
    backDepth.height = 768;
    for (GfxRenderer renderer : {GfxRenderer::OpenGLES30, GfxRenderer::Metal}) {
        // The device lives on the stack for one pass of the loop while the global pointer refers
        // to it, so the pointer is cleared at the end of the pass before the device is destroyed.
        GfxDeviceNull device(renderer);
        SetCurrentGfxDevice(&device);
        device.SetBackBufferMTL(&backBuffer, &backDepth);
        const bool flips = renderer == GfxRenderer::Metal;
        // This is the rectangle of the rounding test, so it becomes 10, 21, 101, 50 before any
        // flip. On Metal y is then counted from the top: 768 - 21 - 50 = 697.
        SetGLViewport(Rectf(10.4f, 20.6f, 100.2f, 50.3f));
        int viewport[4];
        device.GetViewport(viewport);
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4),
                  (flips ? std::vector<int>{10, 697, 101, 50} : std::vector<int>{10, 21, 101, 50}));
        // A rectangle reaching above the target loses the part beyond it.
        int above[4] = {0, 760, 50, 30};
        // The rectangle spans y from 760 to 790 on a target 768 high. Flipped, it would start at
        // 768 - 790 = -22, so it is cut to start at 0 and keeps the 8 rows from 760 to 768. On
        // OpenGL ES the same numbers pass through untouched, even beyond the target.
        FlipViewportForDevice(above);
        EXPECT_EQ(std::vector<int>(above, above + 4),
                  (flips ? std::vector<int>{0, 0, 50, 8} : std::vector<int>{0, 760, 50, 30}));
        SetCurrentGfxDevice(nullptr);
    }
}

TEST_F(CameraTest, ValidToRenderNeedsAViewportOnTargetAndAUsableProjection)
{
    struct Case {
        const char* what;
        Rectf viewport;
        bool orthographic;
        float nearPlane, farPlane, fieldOfView, size;
        bool valid;
    };
    const Rectf full(0.0f, 0.0f, 1.0f, 1.0f);
    // A viewport that only touches an edge of the target, such as one starting at x = 1, has no
    // overlap and is invalid, while a partial overlap is enough. The projection rules depend on
    // the mode: perspective needs a near plane above 0 and a field of view, orthographic needs a
    // size. The last row has both near and field of view at 0 and is still valid because neither
    // limits an orthographic camera.
    const Case cases[] = {
        {"default", full, false, 0.3f, 1000.0f, 60.0f, 5.0f, true},
        {"width 0", Rectf(0.0f, 0.0f, 0.0f, 1.0f), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {"right of the target", Rectf(1.0f, 0.0f, 0.5f, 1.0f), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {"left of the target", Rectf(-0.5f, 0.0f, 0.5f, 1.0f), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {"above the target", Rectf(0.0f, 1.0f, 1.0f, 1.0f), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {"partly off", Rectf(-0.5f, 0.5f, 1.0f, 1.0f), false, 0.3f, 1000.0f, 60.0f, 5.0f, true},
        {"near >= far", full, false, 10.0f, 10.0f, 60.0f, 5.0f, false},
        {"perspective near 0", full, false, 0.0f, 10.0f, 60.0f, 5.0f, false},
        {"field of view 0", full, false, 0.3f, 10.0f, 0.0f, 5.0f, false},
        {"size 0", full, true, 0.3f, 10.0f, 60.0f, 0.0f, false},
        {"orthographic near 0, no field of view", full, true, 0.0f, 10.0f, 0.0f, 5.0f, true},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases) {
        // One camera serves all rows, so each row has to set all six inputs. Leaving one out would
        // let the previous row's value decide the result.
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->SetFieldOfView(c.fieldOfView);
        camera->SetOrthographicSize(c.size);
        EXPECT_EQ(camera->IsValidToRender(), c.valid) << c.what;
    }
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays)
{
    Camera* camera = MakeCamera();
    Transform* transform = camera->GetGameObject().GetTransform();
    // The camera is moved and turned about two axes, and the viewport below is off-centre, so a
    // dropped translation, swapped axis or ignored pixel offset cannot cancel out.
    transform->SetPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f),
                                      QuaternionFromEulerRadians(Vector3f(0.2f, 1.1f, 0.0f)));
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.1f, 0.5f, 0.8f));
    const Vector3f points[] = {Vector3f(9.0f, 1.0f, 5.0f), Vector3f(6.0f, 3.5f, 2.0f), Vector3f(12.0f, 0.0f, 8.0f)};
    for (bool orthographic : {false, true}) {
        camera->SetOrthographic(orthographic);
        for (const Vector3f& p : points) {
            SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
            // The z of a screen point is the distance along the camera's forward axis. It has to
            // be carried through, since x and y alone fix only a line in the world.
            const Vector3f screen = camera->WorldToScreenPoint(p);
            EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), p, 1e-3f));
            EXPECT_TRUE(Near(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p, 1e-3f));
        }
        // The centre of the pixel rectangle lies straight ahead at its distance.
        const Rectf pixels = camera->ComputePixelRect();
        const Vector3f ahead = camera->ScreenToWorldPoint(
            Vector3f(pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f, 10.0f));
        const Vector3f forward = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(Near(ahead, Vector3f(1.0f, 2.0f, 3.0f) + forward * 10.0f, 1e-3f));
    }
    // The far plane's width and the camera-space point of the viewport's centre.
    camera->SetOrthographic(false);
    // Half of the default 60 degree field of view is 30, so the far plane at 1000 is 2 x 1000 x
    // tan 30, about 1155 high. The width scales that by the aspect, and the tolerance of 0.5 is
    // small against it.
    const float farHeight = 2.0f * 1000.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(camera->FarPlaneWidth(), farHeight * camera->GetAspect(), 0.5f);
    // The result has z = +7, so this space counts distance ahead as positive, unlike the view
    // matrix, which looks down -z.
    EXPECT_TRUE(Near(camera->ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 7.0f)), Vector3f(0.0f, 0.0f, 7.0f)));
    // A point in the camera's plane cannot be projected.
    bool visible = true;
    // The point is the camera's own position, at distance 0, where the perspective divide has no
    // result. The call gives the zero vector and clears the flag, which starts as true so that the
    // check proves it was written.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint(Vector3f(1.0f, 2.0f, 3.0f), &visible), Vector3f()));
    EXPECT_FALSE(visible);
}

TEST_F(CameraTest, MatricesAreCachedUntilTheirInputsChange)
{
    Camera* camera = MakeCamera();
    Transform* transform = camera->GetGameObject().GetTransform();
    // This call comes before the move on purpose: it fills the cache, so the check after the move
    // fails if a changed transform does not invalidate it.
    const Matrix4x4f before = camera->WorldToClipMatrix();
    transform->SetPosition(Vector3f(0.0f, 0.0f, -5.0f));
    // The eye at z = -5 looking down -z in camera space: the origin lies 5 ahead.
    EXPECT_NEAR(camera->ViewMatrix().Get(2, 3), -5.0f, kTolerance);
    EXPECT_FALSE(SameMatrix(camera->WorldToClipMatrix(), before));

    Matrix4x4f expected;
    // The aspect is the one the window gives, 4:3, and the clip planes are the defaults, so the
    // field of view is the only input that changed.
    expected.MakePerspective(30.0f, 1024.0f / 768.0f, 0.3f, 1000.0f);
    camera->SetFieldOfView(30.0f);
    EXPECT_TRUE(SameMatrix(camera->ProjectionMatrix(), expected));

    // An explicit projection ignores the field of view until it is reset.
    Matrix4x4f custom;
    // Its planes, 2 and 50, differ from the camera's own 0.3 and 1000, which shows below where the
    // projection's near and far values are taken from.
    custom.MakeOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 2.0f, 50.0f);
    camera->SetProjectionMatrix(custom);
    camera->SetFieldOfView(90.0f);
    EXPECT_TRUE(SameMatrix(camera->ProjectionMatrix(), custom));
    // No setter was given 2 or 50, so these values can only be recovered from the explicit matrix.
    // That involves arithmetic, hence the tolerance.
    EXPECT_NEAR(camera->GetProjectionNear(), 2.0f, kTolerance);
    EXPECT_NEAR(camera->GetProjectionFar(), 50.0f, kTolerance);
    camera->ResetProjectionMatrix();
    // The 90 degrees were set while the explicit matrix was in force. The setter stores the value
    // even then, and the reset brings it into effect.
    expected.MakePerspective(90.0f, 1024.0f / 768.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(SameMatrix(camera->ProjectionMatrix(), expected));
    // After the reset this is the camera's stored near plane again, so the comparison can be
    // exact.
    EXPECT_EQ(camera->GetProjectionNear(), 0.3f);

    // An explicit view stays until reset.
    Matrix4x4f view;
    view.MakeTranslation(Vector3f(1.0f, 2.0f, 3.0f));
    camera->SetWorldToCameraMatrix(view);
    transform->SetPosition(Vector3f(9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(SameMatrix(camera->ViewMatrix(), view));
    // The transform moved to 9, 9, 9 while the explicit view hid it. After the reset the view is
    // built from the current position, not from the one held before the override, which gives -9
    // in the x translation.
    camera->ResetWorldToCameraMatrix();
    EXPECT_NEAR(camera->ViewMatrix().Get(0, 3), -9.0f, kTolerance);
}

TEST_F(CameraTest, OnlyAProjectionWithoutShearBecomesTheStandardProjection)
{
    Camera* camera = MakeCamera();
    camera->SetNear(1.0f);
    camera->SetFar(100.0f);
    // An off-centre frustum: the projection with another near plane keeps its
    // shape, scaled to the new near plane.
    Matrix4x4f offCentre;
    offCentre.MakeFrustum(-1.0f, 3.0f, 2.0f, -2.0f, 1.0f, 100.0f);
    camera->SetProjectionMatrix(offCentre);
    Matrix4x4f expected;
    // The bounds at near plane 1 double at near plane 2, so -1..3 becomes -2..6. The ratio of
    // bounds to distance, and with it the angles, stays the same, and the far plane stays at 100.
    expected.MakeFrustum(-2.0f, 6.0f, 4.0f, -4.0f, 2.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(camera->ProjectionWithNear(2.0f), expected));

    // A shear at (2, 0) is used as the projection but not kept as the standard one.
    camera->ResetProjectionMatrix();
    // Starts from the off-centre matrix that was accepted above, so the one changed element alone
    // decides that this matrix is not kept as the standard projection.
    Matrix4x4f sheared = offCentre;
    sheared.Get(2, 0) = 0.5f;
    camera->SetProjectionMatrix(sheared);
    EXPECT_TRUE(SameMatrix(camera->ProjectionMatrix(), sheared));
    // The fallback is the implicit projection left by the reset: the default 60 degrees, with the
    // new near plane and the far plane of 100 set at the start. Had the off-centre frustum
    // survived, the result would be lopsided.
    expected.MakePerspective(60.0f, camera->GetAspect(), 2.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(camera->ProjectionWithNear(2.0f), expected));
    EXPECT_TRUE(SameMatrix(camera->ProjectionWithNearFar(2.0f, 100.0f), expected));
}

TEST_F(CameraTest, FrustumPlanesPointInsideWithUnitNormals)
{
    Matrix4x4f box;
    box.MakeOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    Plane planes[6];
    // The signed distance is dot(normal, point) + distance and is positive inside. For the near
    // plane, with normal 0, 0, -1 and distance -0.5, a point at z = -5 gives 5 - 0.5 = 4.5.
    ExtractFrustumPlanes(box, planes);
    // Left, right, bottom, top, near, far of the box x in -2..2, y in -1..1,
    // z in -10..-0.5 (camera space looks down -z).
    const Plane expected[6] = {
        {Vector3f(1.0f, 0.0f, 0.0f), 2.0f},  {Vector3f(-1.0f, 0.0f, 0.0f), 2.0f}, {Vector3f(0.0f, 1.0f, 0.0f), 1.0f},
        {Vector3f(0.0f, -1.0f, 0.0f), 1.0f}, {Vector3f(0.0f, 0.0f, -1.0f), -0.5f}, {Vector3f(0.0f, 0.0f, 1.0f), 10.0f},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(planes[i].normal, expected[i].normal));
        EXPECT_NEAR(planes[i].distance, expected[i].distance, kTolerance);
    }

    // A perspective frustum: a point ahead is inside all six, one behind is not.
    Matrix4x4f perspective;
    perspective.MakePerspective(60.0f, 1.5f, 0.3f, 100.0f);
    ExtractFrustumPlanes(perspective, planes);
    // Unit length matters because GetDistanceToPoint gives true distances only for normalised
    // planes. The raw rows of a perspective matrix are not unit length.
    for (const Plane& plane : planes) {
        EXPECT_NEAR(Magnitude(plane.normal), 1.0f, kTolerance);
        EXPECT_GT(plane.GetDistanceToPoint(Vector3f(0.1f, -0.2f, -5.0f)), 0.0f);
    }
    // Index 4 is the near plane. The point at z = 1 lies behind the camera, and its distance is
    // about -1 - 0.3 = -1.3.
    EXPECT_LT(planes[4].GetDistanceToPoint(Vector3f(0.0f, 0.0f, 1.0f)), 0.0f);
}

TEST_F(CameraTest, OrthoSetupsAndTheMatrixSaverDriveTheDevice)
{
    class HalfTexelDevice : public RecordingGfxDevice {
    public:
        explicit HalfTexelDevice(bool halfTexel) { m_UsesHalfTexelOffset = halfTexel; }
    };
    for (bool halfTexel : {false, true}) {
        SCOPED_TRACE(halfTexel ? "half texel" : "exact");
        HalfTexelDevice device(halfTexel);
        Matrix4x4f world;
        world.MakeTranslation(Vector3f(4.0f, 5.0f, 6.0f));
        Matrix4x4f view;
        view.MakeTranslation(Vector3f(0.0f, 0.0f, -3.0f));
        Matrix4x4f projection;
        projection.MakePerspective(60.0f, 1.0f, 1.0f, 10.0f);
        device.SetWorldMatrix(world);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        {
            // The saver takes the matrices when it is constructed and puts them back when the
            // block ends, so the checks on restored state have to stand after the closing brace.
            DeviceMatrixSaver saver;
            SetupPixelOrtho(Rectf(0.0f, 0.0f, 200.0f, 100.0f), true, false);
            Matrix4x4f expected;
            expected.MakeOrtho(0.0f, 200.0f, 0.0f, 100.0f, -1.0f, 100.0f);
            // The shift is half a pixel measured in clip space. Across 200 pixels the x scale is 2
            // / 200, which makes the shift 0.005, and across 100 pixels in y it is 0.01. The signs
            // differ because the two axes move in opposite directions.
            if (halfTexel) {
                // On the back buffer: x moves by +0.5 texel, y by -0.5.
                expected.Get(0, 3) -= 0.5f * expected.Get(0, 0);
                expected.Get(1, 3) += 0.5f * expected.Get(1, 1);
            }
            EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), expected));
            EXPECT_TRUE(device.GetViewMatrix().IsIdentity(1e-6f));

            device.SetViewport(0, 0, 50, 20);
            // Changes the world matrix too, so that its restoration is really tested. The view and
            // projection were already replaced by SetupPixelOrtho.
            device.SetWorldMatrix(view);
            // In unit coordinates the size of a texel comes from the device's viewport, which is
            // why it is set to 50 x 20 first: half a texel is 0.5 / 50 = 0.01 of the width and 0.5
            // / 20 = 0.025 of the height.
            SetupUnitOrtho(false, -1.0f, 100.0f);
            expected.MakeOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
            if (halfTexel) {
                expected.Get(0, 3) -= 0.5f / 50.0f * expected.Get(0, 0);
                expected.Get(1, 3) += 0.5f / 20.0f * expected.Get(1, 1);
            }
            EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), expected));
        }
        // Restored with the frustum planes of the restored matrices.
        EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), world));
        EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), view));
        EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), projection));
        // The planes depend on the product of projection and view, in that order. Restoring the
        // matrices without recomputing the planes would leave those of the ortho setup behind.
        Matrix4x4f viewProjection = projection;
        viewProjection *= view;
        Plane expectedPlanes[6];
        ExtractFrustumPlanes(viewProjection, expectedPlanes);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(Near(device.GetFrustumPlanes()[i].normal, expectedPlanes[i].normal));
            EXPECT_NEAR(device.GetFrustumPlanes()[i].distance, expectedPlanes[i].distance, kTolerance);
        }
    }
}

TEST_F(CameraTest, CopyFromTakesTheOtherCamerasPoseAndSettingsButNotItsViewport)
{
    Camera* camera = MakeCamera();
    Camera* source = MakeCamera("source");
    // The layer belongs to the game object and the pose to its transform, so copying them means
    // reaching beyond the camera component itself.
    source->GetGameObject().SetLayer(8);
    source->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    source->SetFieldOfView(20.0f);
    source->SetDepth(4.0f);
    source->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.5f));
    Matrix4x4f custom;
    custom.MakeOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 2.0f, 50.0f);
    source->SetProjectionMatrix(custom);

    // Both cameras have depth 4 after this call. The target, created first, had depth 0 and stood
    // ahead of the source; it is now listed at index 1, behind the source of equal depth.
    camera->CopyFrom(*source);
    EXPECT_EQ(camera->GetGameObject().GetLayer(), 8u);
    EXPECT_TRUE(Near(camera->GetGameObject().GetTransform()->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(camera->GetFieldOfView(), 20.0f);
    EXPECT_EQ(camera->GetDepth(), 4.0f);
    // The explicit matrix is copied as an override, not just the settings that would rebuild a
    // projection.
    EXPECT_FALSE(camera->IsImplicitProjection());
    EXPECT_TRUE(SameMatrix(camera->ProjectionMatrix(), custom));
    EXPECT_TRUE(camera->GetNormalizedViewportRect() == Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    // The copied depth orders the registry.
    EXPECT_EQ(CurrentCameraRegistry()->GetCameraAt(CameraRegistry::kOnscreen, 1), camera);
}

TEST_F(CameraTest, HDRCamerasWarnWhenThePlatformCannotRenderThem)
{
    Camera* camera = MakeCamera();
    camera->SetHDR(true);
    // The capability table is global, so it is set back to true further down, which also prepares
    // the second half of the test.
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = false;
    {
        ConsoleCapture console;
        // The warning is issued from OnAwake, which is called directly here, and it has to appear
        // exactly once.
        camera->OnAwake(0);
        EXPECT_EQ(ConsoleCapture::Count("HDR RenderTexture format is not supported on this platform. This camera will "
                                        "render without HDR buffers."),
                  1u);
    }
    // The warning does not change the setting: the camera still asks for HDR.
    EXPECT_TRUE(camera->GetHDR());
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = true;
    ConsoleCapture console;
    camera->OnAwake(0);
    EXPECT_EQ(ConsoleCapture::Count("HDR RenderTexture format is not supported on this platform. This camera will "
                                    "render without HDR buffers."),
              0u);
}

}  // namespace
