// orvane-test: engine-api
// The graphic raycaster over overlay and world canvases: cameras, distances,
// reversed graphics, blocking colliders and the order of overlapping hits.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicRaycaster.h"
#include "Scripts/EngineApi/GameObject.h"
#include "EngineApi/CanvasUI/events/RaycastSceneSupport.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GraphicRaycasterTests {

using namespace OrvaneEngine::CanvasUI;
using HitList = EventRaycasterBase::HitList;

// Passed to Canvas::SetRenderMode for the canvases placed in the scene; the overlay test passes 0.
constexpr int kWorldSpace = 2;
// Hit distances start at the near plane, so expected values subtract this. MainCamera does not set
// a near clip, which makes the expectations depend on the camera's default matching it.
constexpr float kNearClip = 0.3f;

// The raycaster field follows the canvas made last. A test that builds two canvases therefore
// casts through the second one from then on.
class GraphicRaycasting : public testing::Test {
protected:
    void SetUp() override
    {
        centre = RaycastSceneSupport::StartRaycastScene();
        pointer = PointerEventInfo::New(nullptr);
        pointer->set_pointerPosition(centre);
        hits = NewScriptObject<HitList>();
    }

    // A canvas filling the screen, with its raycaster.
    RectTransform* CanvasRoot(int renderMode, Vector3f position = Vector3f(0, 0, 0))
    {
        // The raycaster field is overwritten below, so a caller that still needs the earlier
        // canvas's raycaster has to save it first.
        RectTransform* rect = MakeRectTransformObject("canvas");
        rect->SetPosition(position);
        auto* canvas = static_cast<::Canvas*>(AddComponentByName(*rect->GetGameObjectPtr(), "Canvas"));
        canvas->SetRenderMode(renderMode);
        // A non-zero order, so the overlay test can recognise it both as the raycaster's priority
        // and in its hits.
        canvas->SetSortingOrder(7);
        raycaster = Add<GraphicRaycaster>(rect);
        return rect;
    }
    // A graphic of 4000 × 4000 drawn at the depth, placed in world space.
    CanvasGraphic* Graphic(RectTransform* parent, int depth, Vector3f position = Vector3f(0, 0, 0),
                           Quaternionf rotation = Quaternionf())
    {
        RectTransform* rect = MakeRectTransformObject("graphic", parent);
        // With both anchors on the same point the size delta is the full size; with anchors apart
        // it would be added to the parent's extent.
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(Vector2f(4000, 4000));
        rect->SetPositionAndRotation(position, rotation);
        auto* graphic = Add<CanvasGraphic>(rect);
        // The renderer was not added here by hand: it comes along with the CanvasGraphic, so the
        // lookup has to follow Add.
        auto* renderer =
            static_cast<::CanvasRenderer*>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::CanvasRenderer));
        // Written straight into the renderer, so a test picks the draw order without having a
        // frame rendered.
        renderer->GetPrimaryLink().absoluteDepth = depth;
        return graphic;
    }
    // Stands at the origin with no rotation and looks along +z, so z = 10 is ahead of it and z =
    // -10 behind. The canvases are given no camera; the world canvas test expects castCamera to
    // find one all the same.
    static void MainCamera()
    {
        GameObject* go = MakeGameObject("camera", false);
        go->GetTransform()->Reset();
        AddComponentByName(*go, "Camera");
        go->SetTag(5);
    }
    static GameObject* Box(Vector3f position)
    {
        GameObject* go = MakeGameObject("box", false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        AddComponentUnchecked(*go, ClassIDs::BoxCollider, nullptr);
        return go;
    }
    // Goes through the script wrapper's AddComponent. The cast is unchecked and relies on
    // TypeOf<T> requesting the same type.
    template <class T>
    static T* Add(RectTransform* rect)
    {
        auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    static OrvaneEngine::GameObject* ObjectOf(CanvasGraphic* graphic) { return graphic->get_gameObject(); }

    OrvaneEngine::Vector2 centre;
    PointerEventInfo* pointer = nullptr;
    HitList* hits = nullptr;
    GraphicRaycaster* raycaster = nullptr;
};

TEST_F(GraphicRaycasting, AnOverlayCanvasReportsOverlappingGraphicsTopmostFirstAtDistanceZero)
{
    RectTransform* root = CanvasRoot(0);
    CanvasGraphic* lower = Graphic(root, 1);
    CanvasGraphic* upper = Graphic(root, 3);
    // Depth -1 marks a graphic that is not drawn, so three graphics give two hits.
    Graphic(root, -1);
    // An overlay canvas has no camera to measure from, which is why its hits report distance 0.
    EXPECT_EQ(raycaster->get_castCamera(), nullptr);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 7);

    raycaster->CastRay(pointer, hits);
    ASSERT_EQ(hits->get_Count(), 2);
    // Sorted by descending depth: 3 comes before 1, although the graphic at depth 1 was created
    // first. The order field then numbers them 0 and 1.
    EXPECT_EQ((*hits)[0].get_hitObject(), ObjectOf(upper));
    EXPECT_EQ((*hits)[1].get_hitObject(), ObjectOf(lower));
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ((*hits)[i].order, static_cast<float>(i));
        EXPECT_FLOAT_EQ((*hits)[i].distance, 0.0f);
        EXPECT_EQ((*hits)[i].sortingOrder, 7);
        EXPECT_EQ((*hits)[i].raycaster, raycaster);
    }
    EXPECT_EQ((*hits)[0].depth, 3);

    // Off the screen: nothing.
    hits->Clear();
    // One pixel left of the screen. The graphics are 4000 wide and reach well past that, so it is
    // the screen bounds that must reject the pointer.
    pointer->set_pointerPosition(OrvaneEngine::Vector2(-1.0f, centre.y));
    raycaster->CastRay(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 0);
}

TEST_F(GraphicRaycasting, WorldCanvasesGiveNothingBehindTheCameraAndSkipReversedGraphics)
{
    MainCamera();
    RectTransform* behind = CanvasRoot(kWorldSpace, Vector3f(0, 0, -10));
    Graphic(behind, 1, Vector3f(0, 0, -10));
    // World canvases report the lowest possible priority instead of the sorting order 7 that
    // CanvasRoot gave them.
    EXPECT_EQ(raycaster->get_sortOrderPriority(), std::numeric_limits<int32_t>::min());
    ASSERT_NE(raycaster->get_castCamera(), nullptr);
    raycaster->CastRay(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 0);

    RectTransform* ahead = CanvasRoot(kWorldSpace, Vector3f(0, 0, 10));
    // With components x, y, z, w this is a half turn about y, so the graphic faces away from the
    // camera.
    CanvasGraphic* turned = Graphic(ahead, 1, Vector3f(0, 0, 10), Quaternionf(0, 1, 0, 0));
    raycaster->CastRay(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 0);
    // The scene stays the same, so the hit that now appears shows that the facing test alone had
    // dropped it.
    raycaster->set_ignoreReversedGraphics(false);
    raycaster->CastRay(pointer, hits);
    ASSERT_EQ(hits->get_Count(), 1);
    EXPECT_EQ((*hits)[0].get_hitObject(), ObjectOf(turned));
    // From the ray's start on the near clip plane.
    EXPECT_NEAR((*hits)[0].distance, 10.0f - kNearClip, 1e-3f);
}

TEST_F(GraphicRaycasting, ACollider3DBlocksGraphicsBeyondItOnly)
{
    MainCamera();
    // Placed between the camera and the canvas at z = 10, but beyond the one added later at z = 3.
    Box(Vector3f(0, 0, 5.5f));
    RectTransform* far = CanvasRoot(kWorldSpace, Vector3f(0, 0, 10));
    Graphic(far, 1, Vector3f(0, 0, 10));
    raycaster->set_blockingObjects(BlockingColliders::Colliders3D);
    raycaster->CastRay(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 0);
    // With blocking off the same cast finds the graphic, which shows that the collider was what
    // hid it.
    raycaster->set_blockingObjects(BlockingColliders::None);
    raycaster->CastRay(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 1);

    // The list still holds the hit from the cast above.
    hits->Clear();
    // This canvas is nearer than the box, so blocking must let its graphic through at 3 - 0.3 =
    // 2.7. The far graphic is not expected, since casts now use this canvas's raycaster.
    RectTransform* near = CanvasRoot(kWorldSpace, Vector3f(0, 0, 3));
    Graphic(near, 1, Vector3f(0, 0, 3));
    raycaster->set_blockingObjects(BlockingColliders::Colliders3D);
    raycaster->CastRay(pointer, hits);
    ASSERT_EQ(hits->get_Count(), 1);
    EXPECT_NEAR((*hits)[0].distance, 3.0f - kNearClip, 1e-3f);
}

}  // namespace GraphicRaycasterTests
