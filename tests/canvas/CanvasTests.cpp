/*
 * Exercises canvases without a real window: how overlay and camera canvases drive their rect
 * transform from the screen or the camera, which values a nested canvas takes from its root, how
 * canvases sort and enter the registry, and how their fields are stored. The tests build UI
 * objects, add canvases through the fixture's helpers and read results back from the canvas, its
 * RectTransform, the shared registry or the event log. The pixel figures rest on the one surface
 * size set for the suite. Where a test calls CheckConsistency or a refresh method after a setter,
 * its expectations describe the state after that call, so the order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/canvas/CanvasBatch.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/TagManager.h"
#include "canvas/CanvasComponentTestSupport.h"

namespace {

// Google Test builds a new fixture for each test, so the constructor starts the canvas runtime
// every time, while the screen manager is made once and shared by the suite. The helpers are
// static because they keep no state in the fixture.
class CanvasTest : public ::testing::Test {
protected:
    // The size is repeated as literals in the tests, so a change here must be carried into their
    // expectations, such as 568 = 1136 / 2 and 320 = 640 / 2.
    static void SetUpTestSuite()
    {
        GetHeadlessScreen().SetSurfaceSize(1136, 640);
        CreateScreenManager();
    }
    static void TearDownTestSuite() { ReleaseScreenManager(); }

    CanvasTest() { StartCanvasRuntime(); }

    static Canvas* MakeCanvas(GameObject* go, int renderMode = Canvas::kScreenSpaceOverlay)
    {
        auto* canvas = AddCanvasComponent<Canvas>(go, "Canvas");
        canvas->SetRenderMode(renderMode);
        return canvas;
    }
    static Camera* MakeCamera(const char* name)
    {
        GameObject* go = MakeGameObject(name, false);
        return static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    }
    // The cast is unchecked, so pass only objects whose transform is a RectTransform, as
    // MakeUIObject's are. A plain object's transform would make the reference invalid.
    static RectTransform& RectOf(GameObject* go) { return *static_cast<RectTransform*>(go->GetTransform()); }
    static UI::CanvasRegistry& Registry() { return *UI::GetCanvasRegistry(); }
    // IndexOf answers with the list length for a canvas that is absent, so an index below the
    // length means it is registered.
    static bool Listed(const Canvas* canvas) { return Registry().IndexOf(canvas) < static_cast<int>(Registry().GetCanvases().size()); }
};

TEST_F(CanvasTest, AnOverlayCanvasCoversTheScreenInUnitsOfItsScaleFactor)
{
    GameObject* go = MakeUIObject("overlay");
    Canvas* canvas = MakeCanvas(go);
    // A unit quaternion that is not the identity (0.36 + 0.64 = 1), so the rotation check below
    // proves that the canvas resets a rotation given to its transform.
    RectOf(go).SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    canvas->SetScaleFactor(2.0f);

    const RectTransform& rect = RectOf(go);
    // Size and position agree here only because the factor is 2. The size is the screen divided by
    // the factor, 1136 / 2 by 640 / 2 canvas units, while the position is the screen's centre in
    // pixels and does not depend on the factor.
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(568.0f, 320.0f));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(568.0f, 320.0f));
    EXPECT_EQ(rect.GetAnchorMin(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rect.GetAnchorMax(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rect.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(rect.GetRotation(), Quaternionf());
    // The rect spans the screen: its corners land on (0, 0) and (1136, 640).
    const Rectf local = RectOf(go).GetRect();
    // The local rect is (-284, -160, 568, 320), so the low corner lands at 568 - 2 * 284 = 0 and
    // the high one at 568 + 2 * 284 = 1136 across. In height it is 320 - 2 * 160 = 0 and 320 + 2 *
    // 160 = 640.
    const Vector3f low = RectOf(go).TransformPoint(Vector3f(local.x, local.y, 0.0f));
    const Vector3f high = RectOf(go).TransformPoint(Vector3f(local.x + local.width, local.y + local.height, 0.0f));
    EXPECT_NEAR(low.x, 0.0f, 1e-3f);
    EXPECT_NEAR(low.y, 0.0f, 1e-3f);
    EXPECT_NEAR(high.x, 1136.0f, 1e-3f);
    EXPECT_NEAR(high.y, 640.0f, 1e-3f);
}

TEST_F(CanvasTest, ACameraCanvasScalesOneUnitToOnePixelAtItsPlane)
{
    CameraRegistry* cameras = CurrentCameraRegistry();
    ASSERT_NE(cameras, nullptr);
    // The expected scales divide by a height of 640 pixels, so the cameras' window is given the
    // same size as the headless surface.
    cameras->SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
    Camera* camera = MakeCamera("camera");
    camera->SetFieldOfView(60.0f);
    GameObject* go = MakeUIObject("camera canvas");
    Canvas* canvas = MakeCanvas(go, Canvas::kScreenSpaceCamera);
    canvas->SetCamera(camera);
    canvas->SetPlaneDistance(100.0f);
    EXPECT_EQ(canvas->GetRenderMode(), Canvas::kScreenSpaceCamera);

    // The scale is the view's height at the plane divided by the pixel height, times the scale
    // factor. In perspective that height is 2 * 100 * tan(30 degrees) = 115.47, and 115.47 / 640 =
    // 0.180422. An orthographic view is twice its size of 5 high whatever the distance, which
    // gives 10 / 640 = 0.015625.
    const struct {
        float scaleFactor;
        bool orthographic;
        float expectedScale;
    } cases[] = {{1.0f, false, 0.180422f}, {2.0f, false, 2.0f * 0.180422f}, {1.0f, true, 2.0f * 5.0f / 640.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scaleFactor);
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(5.0f);
        canvas->SetScaleFactor(c.scaleFactor);
        // The camera's projection is changed on the camera and not on the canvas, so the layout is
        // brought up to date explicitly before it is read.
        canvas->UpdateCanvasRectTransform(true);
        EXPECT_NEAR(RectOf(go).GetLocalScale().x, c.expectedScale, 1e-5f);
        EXPECT_EQ(RectOf(go).GetSizeDelta(), Vector2f(1136.0f / c.scaleFactor, 640.0f / c.scaleFactor));
        // In front of the camera at the plane distance, facing as it does.
        EXPECT_NEAR(RectOf(go).GetPosition().z, 100.0f, 1e-4f);
    }

    // Without its camera the canvas draws as an overlay.
    DestroyObjectChecked(camera->GetGameObjectPtr(), false);
    // The fallback shows only in the effective mode. The stored mode stays as it was set, so the
    // two getters differ once the camera is gone.
    EXPECT_EQ(canvas->GetRenderMode(), Canvas::kScreenSpaceOverlay);
    EXPECT_EQ(canvas->GetStoredRenderMode(), Canvas::kScreenSpaceCamera);
}

TEST_F(CanvasTest, TheScaleFactorIsTheRootsAndNeverFallsBelowTheMinimum)
{
    GameObject* root = MakeUIObject("root");
    Canvas* rootCanvas = MakeCanvas(root);
    GameObject* nested = MakeUIObject("nested", root);
    Canvas* nestedCanvas = MakeCanvas(nested);
    ASSERT_EQ(nestedCanvas->GetParentCanvas(), rootCanvas);

    // Creating and nesting the canvases may log messages too, so the log is emptied to leave only
    // what the scale change sends.
    EventLog().clear();
    // Set through the nested canvas, the factor lands on the root: both getters then answer 3, and
    // it is the root's transform that is scaled.
    nestedCanvas->SetScaleFactor(3.0f);
    EXPECT_EQ(rootCanvas->GetScaleFactor(), 3.0f);
    EXPECT_EQ(nestedCanvas->GetScaleFactor(), 3.0f);
    EXPECT_EQ(RectOf(root).GetLocalScale().x, 3.0f);
    const std::vector<std::string> told = LoggedMessages("dimensions");
    EXPECT_NE(std::find(told.begin(), told.end(), "dimensions nested"), told.end()) << "the subtree is told";

    // Zero, a negative value and NaN all end at the floor of 0.0001. The valid 1.5 must stay last,
    // because the check after the loop sets that same value again and expects no message.
    const struct {
        float set;
        float stored;
    } cases[] = {{0.0f, 0.0001f}, {-4.0f, 0.0001f}, {std::numeric_limits<float>::quiet_NaN(), 0.0001f}, {1.5f, 1.5f}};
    for (const auto& c : cases) {
        nestedCanvas->SetScaleFactor(c.set);
        EXPECT_EQ(rootCanvas->GetScaleFactor(), c.stored) << c.set;
    }
    // An unchanged value tells nobody.
    EventLog().clear();
    rootCanvas->SetScaleFactor(1.5f);
    EXPECT_TRUE(LoggedMessages("dimensions").empty());

    nestedCanvas->SetReferencePixelsPerUnit(0.0f);
    EXPECT_EQ(rootCanvas->GetReferencePixelsPerUnit(), 0.0001f);
    rootCanvas->SetReferencePixelsPerUnit(64.0f);
    EXPECT_EQ(nestedCanvas->GetReferencePixelsPerUnit(), 64.0f);

    // There are two floors. The setter stops at 0.0001, as the cases above show, and
    // CheckConsistency then raises the stored value to 0.001.
    rootCanvas->SetScaleFactor(0.0f);
    rootCanvas->CheckConsistency();
    EXPECT_EQ(rootCanvas->GetScaleFactor(), 0.001f);
}

TEST_F(CanvasTest, CombinedBoundsJoinTheBatchedMeshesOfTheCanvasAndItsChildren)
{
    GameObject* root = MakeUIObject("root");
    Canvas* rootCanvas = MakeCanvas(root, Canvas::kWorldSpace);
    Canvas* nested = MakeCanvas(MakeUIObject("nested", root));
    // Filled by the batcher: one quad each, in its canvas's space.
    auto batch = [](Canvas& canvas, float x, float y, float size) {
        // Static, so the pointer handed to the element does not dangle when the lambda returns.
        // Each call refills the same storage, so it must be emptied first or the corners of
        // earlier quads would pile up.
        static std::vector<UIVertex> vertices;
        vertices = {};
        for (int i = 0; i < 4; ++i) {
            UIVertex v;
            // Bit 0 of the index picks the right side and bit 1 the upper one, so 0 to 3 give the
            // four corners; index 2, for instance, is (x, y + size).
            v.position = Vector3f(x + ((i & 1) ? size : 0.0f), y + ((i & 2) ? size : 0.0f), 0.0f);
            vertices.push_back(v);
        }
        CanvasElement element;
        element.material = 7;
        element.matrix.MakeIdentity();
        element.rect = Rectf(x, y, size, size);
        element.vertices = vertices.data();
        element.vertexCount = 4;
        BuildCanvasBatches(&element, 1, canvas.GetBatches(), 1.0f);
        canvas.SetBoundsDirty();
    };
    batch(*rootCanvas, 0.0f, 0.0f, 10.0f);
    batch(*nested, 20.0f, -4.0f, 2.0f);

    const AABB bounds = rootCanvas->GetCombinedBounds();
    // The root's quad spans 0 to 10 on both axes and the nested one 20 to 22 by -4 to -2. Together
    // they span 0 to 22 by -4 to 10, so the centre is (11, 3) and the half size (11, 7).
    EXPECT_EQ(bounds.m_Center, Vector3f(11.0f, 3.0f, 0.0f));
    EXPECT_EQ(bounds.m_Extent, Vector3f(11.0f, 7.0f, 0.0f));
    // Cached until marked dirty.
    batch(*nested, 100.0f, 0.0f, 1.0f);
    // The lambda marked only the nested canvas dirty, and that does not reach the root's cached
    // value. The root must be marked itself; then x spans 0 to 101, half of which is 50.5.
    EXPECT_EQ(rootCanvas->GetCombinedBounds().m_Center, Vector3f(11.0f, 3.0f, 0.0f));
    rootCanvas->SetBoundsDirty();
    EXPECT_EQ(rootCanvas->GetCombinedBounds().m_Extent.x, 50.5f);
}

TEST_F(CanvasTest, TheOverlayProjectionMapsTheCanvasRectOntoTheScreen)
{
    GameObject* go = MakeUIObject("overlay");
    Canvas* canvas = MakeCanvas(go);
    canvas->SetScaleFactor(2.0f);
    const Matrix4x4f projection = canvas->GetOverlayProjection();
    // The rect's corners (canvas units) land on the clip-space corners.
    const Rectf rect = RectOf(go).GetRect();
    // The projection takes points in canvas units, not pixels. With a factor of 2 the rect runs
    // from (-284, -160) to (284, 160), and those corners must become -1 and 1 on each axis.
    const Vector3f low = projection.MultiplyPoint3(Vector3f(rect.x, rect.y, 0.0f));
    const Vector3f high = projection.MultiplyPoint3(Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f));
    EXPECT_NEAR(low.x, -1.0f, 1e-5f);
    EXPECT_NEAR(low.y, -1.0f, 1e-5f);
    EXPECT_NEAR(high.x, 1.0f, 1e-5f);
    EXPECT_NEAR(high.y, 1.0f, 1e-5f);
}

TEST_F(CanvasTest, DamagedValuesReadAsDefaultsAfterTheConsistencyCheck)
{
    Canvas* canvas = MakeCanvas(MakeUIObject("canvas"), Canvas::kScreenSpaceCamera);
    // Both values are unusable as a distance, and the check replaces either with 100.
    for (float distance : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        canvas->SetPlaneDistance(distance);
        canvas->CheckConsistency();
        EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f) << distance;
    }
    // Modes outside the known ones become world space, on both sides of the range and at the
    // largest int.
    for (int mode : {-1, 3, 0x7fffffff}) {
        canvas->SetRenderMode(mode);
        canvas->CheckConsistency();
        EXPECT_EQ(canvas->GetStoredRenderMode(), Canvas::kWorldSpace) << mode;
    }
    // The loop leaves the canvas in world space, so a valid mode is set again to show that the
    // check keeps it.
    canvas->SetRenderMode(Canvas::kScreenSpaceCamera);
    canvas->CheckConsistency();
    EXPECT_EQ(canvas->GetStoredRenderMode(), Canvas::kScreenSpaceCamera);
}

TEST_F(CanvasTest, NestedCanvasesFindTheirParentAndLeaveTheRegistryUnlessTheyOverrideSorting)
{
    GameObject* root = MakeUIObject("root");
    Canvas* rootCanvas = MakeCanvas(root);
    GameObject* nested = MakeUIObject("nested", root);
    Canvas* nestedCanvas = MakeCanvas(nested);
    EXPECT_TRUE(Listed(rootCanvas));
    EXPECT_FALSE(Listed(nestedCanvas));
    EXPECT_EQ(rootCanvas->GetChildCanvases(), std::vector<Canvas*>{nestedCanvas});
    EXPECT_EQ(Registry().IndexOf(nestedCanvas), static_cast<int>(Registry().GetCanvases().size()));

    // An overriding canvas sorts and draws on its own but keeps its parent.
    nestedCanvas->SetOverrideSorting(true);
    // The move between the parent's child list and the registry is expected after this call, both
    // when the override is switched on and when it is switched off below.
    nestedCanvas->CheckConsistency();
    EXPECT_TRUE(Listed(nestedCanvas));
    EXPECT_TRUE(rootCanvas->GetChildCanvases().empty());
    EXPECT_EQ(nestedCanvas->GetParentCanvas(), rootCanvas);
    // Overriding the sorting cuts no other tie: scale factor, pixel perfection and the alpha of a
    // group on the root still reach the nested canvas.
    rootCanvas->SetScaleFactor(2.0f);
    EXPECT_EQ(nestedCanvas->GetScaleFactor(), 2.0f);
    rootCanvas->SetPixelPerfect(true);
    EXPECT_TRUE(nestedCanvas->GetPixelPerfect());
    auto* group = AddCanvasComponent<CanvasGroup>(root, "CanvasGroup");
    group->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(nestedCanvas->CalculateCanvasAlpha(), 0.5f);

    nestedCanvas->SetOverrideSorting(false);
    nestedCanvas->CheckConsistency();
    EXPECT_FALSE(Listed(nestedCanvas));
    EXPECT_EQ(rootCanvas->GetChildCanvases(), std::vector<Canvas*>{nestedCanvas});

    // Disabling the parent makes the nested canvas a root; enabling it back nests it again.
    rootCanvas->SetEnabled(false);
    EXPECT_EQ(nestedCanvas->GetParentCanvas(), nullptr);
    EXPECT_TRUE(Listed(nestedCanvas));
    EXPECT_FALSE(Listed(rootCanvas));
    rootCanvas->SetEnabled(true);
    EXPECT_EQ(nestedCanvas->GetParentCanvas(), rootCanvas);
    EXPECT_FALSE(Listed(nestedCanvas));
}

TEST_F(CanvasTest, PixelPerfectAndRenderModeComeFromTheRootUnlessOverridden)
{
    GameObject* root = MakeUIObject("root");
    Canvas* rootCanvas = MakeCanvas(root, Canvas::kWorldSpace);
    Canvas* nestedCanvas = MakeCanvas(MakeUIObject("nested", root), Canvas::kScreenSpaceOverlay);
    rootCanvas->SetPixelPerfect(true);
    EXPECT_EQ(nestedCanvas->GetRenderMode(), Canvas::kWorldSpace);
    EXPECT_TRUE(nestedCanvas->GetPixelPerfect());
    // The nested canvas never had its own flag set, so with the override on it answers false
    // although the root's is true.
    nestedCanvas->SetOverridePixelPerfect(true);
    EXPECT_FALSE(nestedCanvas->GetPixelPerfect());
}

TEST_F(CanvasTest, ChildCanvasesSortByLayerOrderAndPlaceWithUnreachedOnesLast)
{
    GameObject* root = MakeUIObject("root");
    MakeCanvas(root, Canvas::kWorldSpace);
    // The canvases share a sorting layer, so the comparison falls to the order and then to the
    // hierarchy index.
    auto make = [&](const char* name, int16_t order, float index) {
        Canvas* canvas = MakeCanvas(MakeUIObject(name, root));
        canvas->SetSortingOrder(order);
        canvas->SetHierarchyOrderIndex(index);
        return canvas;
    };
    Canvas* unreached = make("unreached", 0, -1.0f);
    Canvas* second = make("second", 0, 1.0f);
    Canvas* first = make("first", 0, 0.0f);
    Canvas* later = make("later", 1, 0.0f);
    std::vector<Canvas*> children = {unreached, later, second, first};
    std::sort(children.begin(), children.end(), &Canvas::ChildCanvasLess);
    // Compared as a plain number, -1 would come first. A negative index instead goes behind the
    // reached canvases of the same order, yet still ahead of a higher order.
    EXPECT_EQ(children, (std::vector<Canvas*>{first, second, unreached, later}));
}

TEST_F(CanvasTest, TheCachedSortingLayerValueIsTheLayersIndexFromTheDefaultOne)
{
    auto* tags = CreateSceneObject<TagManager>(ClassIDs::TagManager);
    SetManagerSlot(kTagManagerSlot, tags);
    TagManager::SortingLayerList layers{LabelAllocator<SortingLayerEntry>(MemoryLabel::BaseObject)};
    // The two numbers of each layer differ on purpose, such as 5 and 11 for Back, so the lookup
    // below shows that canvases refer to the unique one.
    for (const auto& [name, user, unique] : {std::tuple{"Back", 5u, 11u}, {"Default", 0u, 0u}, {"Front", 7u, 12u}})
        layers.push_back(SortingLayerEntry{CoreString(name), user, unique});
    tags->SetSortingLayers(layers);

    Canvas* canvas = MakeCanvas(MakeUIObject("canvas"));
    // Default is at index 1, so Back gives 0 - 1 = -1 and Front 2 - 1 = 1. An id that no layer has
    // gives 0, the same as the default layer.
    for (const auto& [unique, value] : {std::pair{11u, -1}, {12u, 1}, {99u, 0}}) {
        canvas->SetSortingLayerID(unique);
        canvas->RefreshCachedSortingLayerValue();
        EXPECT_EQ(canvas->GetCachedSortingLayerValue(), value) << unique;
    }
    // The slot outlives the test body, so it is emptied to keep these layers out of later tests.
    SetManagerSlot(kTagManagerSlot, nullptr);
}

TEST_F(CanvasTest, OverlaysEnterTheRegistryBySortingOrder)
{
    Canvas* ten = MakeCanvas(MakeUIObject("ten"));
    // The canvas is taken out, given its order and put back, so that it enters the registry with
    // the order already set.
    ten->SetEnabled(false);
    ten->SetSortingOrder(10);
    ten->SetEnabled(true);
    Canvas* five = MakeCanvas(MakeUIObject("five"));
    five->SetEnabled(false);
    five->SetSortingOrder(5);
    five->SetEnabled(true);
    Canvas* world = MakeCanvas(MakeUIObject("world"), Canvas::kWorldSpace);
    world->SetEnabled(false);
    world->SetEnabled(true);
    // The overlays stand by ascending order although ten was made first, and the world-space
    // canvas follows them.
    EXPECT_EQ(Registry().GetCanvases(), (std::vector<Canvas*>{five, ten, world}));

    ten->SetSortingOrder(1);
    ten->CheckConsistency();
    EXPECT_EQ(Registry().GetCanvases(), (std::vector<Canvas*>{ten, five, world}));
    EXPECT_EQ(Registry().IndexOf(world), 2);
    world->SetEnabled(false);
    // The same 2 now means something else: two canvases remain, and the list length is the answer
    // for an absent one.
    EXPECT_EQ(Registry().IndexOf(world), 2) << "absent: the list length";
}

TEST_F(CanvasTest, FieldsCarryVersionTwoAndTheirFlagsAndTravelThroughBytes)
{
    Canvas* canvas = MakeCanvas(MakeUIObject("canvas"), Canvas::kScreenSpaceCamera);
    TypeTree tree;
    BuildTypeTree(*canvas, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    const struct {
        const char* name;
        const char* type;
        int32_t flags;
    } fields[] = {{"m_RenderMode", "int", 0},          {"m_Camera", "PPtr<Camera>", 0x800},
                  {"m_PlaneDistance", "float", 0},     {"m_PixelPerfect", "bool", 0},
                  {"m_ReceivesEvents", "bool", 0},     {"m_OverrideSorting", "bool", 0},
                  {"m_OverridePixelPerfect", "bool", 0}, {"m_SortingLayerID", "unsigned int", 0x1},
                  {"m_SortingOrder", "SInt16", 0x1}};
    // An assertion that ends the test, since stepping back from the end over fewer children than
    // there are fields would leave the list. The canvas's own fields are the last ones in the
    // tree.
    ASSERT_GE(tree.m_Children.size(), std::size(fields));
    auto node = std::prev(tree.m_Children.end(), static_cast<long>(std::size(fields)));
    for (const auto& field : fields) {
        EXPECT_EQ(node->m_Name, field.name);
        EXPECT_EQ(node->m_Type, field.type) << field.name;
        // The alignment bits depend on where a field sits in the layout, so they are masked out
        // before the flags are compared.
        EXPECT_EQ(node->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), field.flags) << field.name;
        ++node;
    }

    canvas->SetPlaneDistance(42.0f);
    canvas->SetPixelPerfect(true);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerID(0x01020304u);
    canvas->SetSortingOrder(-2);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*canvas, bytes, kSerializedFileData);
    // ... plane distance, four bools, the sorting layer id, the sorting order.
    const uint8_t tail[] = {0x00, 0x00, 0x28, 0x42, 1, 1, 1, 0, 0x04, 0x03, 0x02, 0x01, 0xfe, 0xff};
    ASSERT_GE(bytes.size(), std::size(tail));
    auto end = bytes.end();
    // The tail is 4 + 4 + 4 + 2 = 14 bytes and ends two bytes past a multiple of four. With 60
    // bytes, for example, the end steps back over two bytes of padding to 58.
    while (end - bytes.begin() > 14 && (end - bytes.begin()) % 4 != 2)
        --end;  // any padding after the 16-bit order
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), end - std::size(tail)))
        << ::testing::PrintToString(std::vector<int>(bytes.end() - 20, bytes.end()));

    Canvas* loaded = MakeCanvas(MakeUIObject("loaded"));
    ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
    EXPECT_EQ(loaded->GetStoredRenderMode(), Canvas::kScreenSpaceCamera);
    EXPECT_EQ(loaded->GetPlaneDistance(), 42.0f);
    EXPECT_TRUE(loaded->GetOwnPixelPerfect());
    EXPECT_TRUE(loaded->GetReceivesEvents());
    EXPECT_TRUE(loaded->GetOverrideSorting());
    EXPECT_FALSE(loaded->GetOverridePixelPerfect());
    EXPECT_EQ(loaded->GetSortingLayerID(), 0x01020304u);
    EXPECT_EQ(loaded->GetSortingOrder(), -2);
}

}  // namespace
