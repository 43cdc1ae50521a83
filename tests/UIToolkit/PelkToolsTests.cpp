// orvane-test: game-scripts
// The toolkit's tree, layer and camera services: activation with and without
// compatibility mode, children, descendants and layers, the event cameras'
// list and the camera for a layer, camera sides and corners; and the script
// mesh renderer the draw calls add.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkToolsTests {

namespace OE = OrvaneEngine;
using Pelk::PelkTools;
using Pelk::UICamera;

// Gives each test live script bindings and a 1024 by 768 screen. The 4:3 shape of that screen
// enters the half width that the orthographic view test computes, so changing the size here means
// changing the numbers there too.
class ToolsScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        CreateScreenManager();
        PlayerApi::SurfaceSizeChanged(1024, 768, ScreenManager::kLandscapeLeft);
    }
    void TearDown() override { ReleaseScreenManager(); }

    static OE::GameObject* Object(const char* name) { return OE::GameObject::New(ScriptString::NewUtf8(name)); }
    // A camera seeing `mask`, at `depth`, with an event camera when asked.
    static OE::Camera* Camera(int32_t mask, float depth, bool events)
    {
        auto* camera = Object("Camera")->AddComponent<OE::Camera>();
        camera->set_cullingMask(mask);
        camera->set_depth(depth);
        // Mask and depth are already final when the event camera is added, so it never exists
        // beside a half-configured camera.
        if (events)
            camera->get_gameObject()->AddComponent<UICamera>();
        return camera;
    }
    // Compares within 1e-4 per axis, since the points come out of float arithmetic. The index is
    // printed on failure to tell which of the four sides or corners was off.
    static void ExpectPoint(OE::Vector3 actual, OE::Vector3 expected, int index)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << index;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << index;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << index;
    }
};

// Activating a parent in compatibility mode also switches its children on, but one child already
// active is taken as a deliberate choice and the others stay as they are.
TEST_F(ToolsScene, CompatibilityModeActivatesChildrenOnlyWhenNoneIsActive)
{
    struct Case {
        bool firstChildActive;
        bool secondChildAfter;
    };
    // With {false, true} both children start inactive, so the second is switched on. With {true,
    // false} the first is already active, so the second must stay off.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        OE::GameObject* parent = Object("Menu");
        OE::GameObject* first = PelkTools::CreateChild(parent);
        OE::GameObject* second = PelkTools::CreateChild(parent);
        first->SetActive(c.firstChildActive);
        second->SetActive(false);
        // The parent goes inactive last; this leaves the children's own flags as set above, and
        // those flags are what the activation has to look at.
        parent->SetActive(false);
        PelkTools::SetActiveTree(parent, true);
        EXPECT_TRUE(PelkTools::GetActive(parent));
        EXPECT_EQ(second->get_activeSelf(), c.secondChildAfter) << c.firstChildActive;

        PelkTools::SetActiveTree(parent, false);
        EXPECT_FALSE(parent->get_activeSelf());
        EXPECT_FALSE(PelkTools::GetActive(first));
    }
    // A null object is accepted and ignored. The casts below pick the overload, as a bare nullptr
    // would fit both the object and the behaviour version.
    PelkTools::SetActiveTree(nullptr, true);
    EXPECT_FALSE(PelkTools::GetActive(static_cast<OE::GameObject*>(nullptr)));
    EXPECT_FALSE(PelkTools::GetActive(static_cast<OE::Behaviour*>(nullptr)));
}

// Both conditions are needed, and each is broken alone: first the component is disabled on an
// active object, then it is enabled again before the object is deactivated.
TEST_F(ToolsScene, ABehaviourIsActiveWhenEnabledOnAnActiveObject)
{
    auto* camera = Camera(1, 0, false);
    EXPECT_TRUE(PelkTools::GetActive(camera));
    camera->set_enabled(false);
    EXPECT_FALSE(PelkTools::GetActive(camera));
    camera->set_enabled(true);
    camera->get_gameObject()->SetActive(false);
    EXPECT_FALSE(PelkTools::GetActive(camera));
}

TEST_F(ToolsScene, ChildrenSitAtTheParentsOriginOnItsLayerAndLayersGoBelowOnly)
{
    OE::GameObject* parent = Object("Parent");
    parent->set_layer(3);
    // A parent away from the origin makes the later check meaningful: the child's local position
    // must be zero, whatever the parent's own position is.
    parent->get_transform()->set_localPosition({4, 5, 6});
    OE::GameObject* child = PelkTools::CreateChild(parent);
    OE::GameObject* grandchild = PelkTools::CreateChild(child);
    EXPECT_EQ(child->get_transform()->get_parent(), parent->get_transform());
    EXPECT_EQ(child->get_layer(), 3);
    ExpectPoint(child->get_transform()->get_localPosition(), {0, 0, 0}, 0);
    ExpectPoint(child->get_transform()->get_localScale(), {1, 1, 1}, 0);
    EXPECT_EQ(PelkTools::CreateChild(nullptr)->get_transform()->get_parent(), nullptr);

    // SetLayerBelow leaves the transform it is given alone and reaches all depths under it: the
    // parent keeps 3 while child and grandchild both become 7.
    PelkTools::SetLayerBelow(parent->get_transform(), 7);
    EXPECT_EQ(parent->get_layer(), 3);
    EXPECT_EQ(child->get_layer(), 7);
    EXPECT_EQ(grandchild->get_layer(), 7);

    EXPECT_TRUE(PelkTools::IsDescendant(parent->get_transform(), grandchild->get_transform()));
    // A transform counts as its own descendant, so callers that need a strict relation must
    // compare the two themselves.
    EXPECT_TRUE(PelkTools::IsDescendant(child->get_transform(), child->get_transform()));
    EXPECT_FALSE(PelkTools::IsDescendant(grandchild->get_transform(), parent->get_transform()));
    EXPECT_FALSE(PelkTools::IsDescendant(nullptr, parent->get_transform()));
}

TEST_F(ToolsScene, EventCamerasAreListedHighestDepthFirstAndFoundByLayer)
{
    // The depths 1, 4, 2 are created out of order, so neither creation order nor its reverse could
    // produce the expected list of 4, 2, 1. Two cameras share layer 5 to show that the deeper
    // value wins the lookup.
    OE::Camera* low = Camera(1 << 5, 1.0f, true);
    OE::Camera* high = Camera(1 << 5, 4.0f, true);
    OE::Camera* middle = Camera(1 << 8, 2.0f, true);
    Pelk::BufferList<UICamera*>* list = UICamera::GetCameras();
    ASSERT_EQ(list->size, 3);
    EXPECT_EQ((*list)[0]->ownCamera(), high);
    EXPECT_EQ((*list)[1]->ownCamera(), middle);
    EXPECT_EQ((*list)[2]->ownCamera(), low);

    EXPECT_EQ(UICamera::FindByLayer(5)->ownCamera(), high);
    // 8 + 32 is 40, which wraps to bit 8, the one layer the middle camera sees.
    EXPECT_EQ(UICamera::FindByLayer(8 + 32)->ownCamera(), middle) << "layers wrap at 32";
    EXPECT_EQ(UICamera::FindByLayer(9), nullptr);
    EXPECT_EQ(PelkTools::CameraForLayer(8), middle);

    // Disabling takes the camera out of the list at once. The pointer fetched earlier shows the
    // new size, so it is the live list and not a snapshot; layer 5 then falls to the next camera
    // that sees it.
    high->get_gameObject()->GetComponent<UICamera>()->set_enabled(false);
    EXPECT_EQ(list->size, 2);
    EXPECT_EQ(UICamera::FindByLayer(5)->ownCamera(), low);

    // Without an event camera for the layer: any enabled camera that sees it.
    OE::Camera* plain = Camera(1 << 12, 0.0f, false);
    EXPECT_EQ(PelkTools::CameraForLayer(12), plain);
    plain->set_enabled(false);
    EXPECT_EQ(PelkTools::CameraForLayer(12), nullptr);
}

TEST_F(ToolsScene, AnEventCameraWithoutACameraSortsLastAndSeesNoLayer)
{
    // The bare event camera is created first and the real one has a negative depth, so ending up
    // last can come neither from creation order nor from treating a missing camera as depth 0.
    UICamera* bare = Object("Bare")->AddComponent<UICamera>();
    OE::Camera* camera = Camera(1 << 5, -3.0f, true);
    Pelk::BufferList<UICamera*>* list = UICamera::GetCameras();
    ASSERT_EQ(list->size, 2);
    EXPECT_EQ((*list)[1], bare);
    EXPECT_EQ(UICamera::FindByLayer(5)->ownCamera(), camera);
    EXPECT_EQ(PelkTools::CameraSides(nullptr), nullptr);
    // These two calls have no result to check; the test passes if null is tolerated.
    PelkTools::ActivateTransform(nullptr);
    PelkTools::SetLayerBelow(nullptr, 3);
}

TEST_F(ToolsScene, TheEventCamerasSettingsStartAtTheirDefaults)
{
    // On an inactive object, before Awake adapts the inputs to the platform.
    OE::GameObject* go = Object("Camera");
    go->SetActive(false);
    UICamera* events = go->AddComponent<UICamera>();
    EXPECT_EQ(events->eventKind, UICamera::EventKind::Widgets3D);
    // -1 has all 32 bits set, so the mask starts out accepting every layer.
    EXPECT_EQ(events->receiverLayerMask.value, -1);
    EXPECT_TRUE(events->mouseInput && events->touchInput && events->multiTouch && events->keyboardInput &&
                events->controllerInput && events->keepTooltipWhileMoving);
    EXPECT_FALSE(events->targetColliderObject || events->debugRaycast);
    EXPECT_FLOAT_EQ(events->hoverTooltipDelay, 1.0f);
    EXPECT_FLOAT_EQ(events->mouseDragPixels, 4.0f);
    EXPECT_FLOAT_EQ(events->mouseClickPixels, 10.0f);
    EXPECT_FLOAT_EQ(events->touchDragPixels, 40.0f);
    EXPECT_FLOAT_EQ(events->touchClickPixels, 40.0f);
    EXPECT_FLOAT_EQ(events->rayLength, -1.0f);
    EXPECT_EQ(ScriptString::ToUtf8(events->verticalAxis), "Vertical");
    // Key values are compared as plain integers, so renumbering the key enumeration would fail
    // here even if the names still matched.
    EXPECT_EQ(static_cast<int>(events->submitKey), 13);
    EXPECT_EQ(static_cast<int>(events->altSubmitKey), 330);
    EXPECT_EQ(static_cast<int>(events->cancelKey), 27);
    EXPECT_EQ(static_cast<int>(events->altCancelKey), 331);
}

TEST_F(ToolsScene, SidesAndCornersOfAnOrthographicViewShareOneArray)
{
    OE::Camera* camera = Camera(1, 0, false);
    camera->set_orthographic(true);
    camera->set_orthographicSize(2.0f);
    camera->get_transform()->set_localPosition({10, 0, 0});
    // The orthographic size is half the view's height, so the half width is 2 * 1024 / 768, about
    // 2.667. With the camera at x = 10 the view runs from about 7.333 to 12.667.
    const float w = 2.0f * 1024.0f / 768.0f;
    Array<OE::Vector3>* sides = PelkTools::CameraSides(camera, 5.0f);
    // Sides come in the order left, top, right, bottom; the corners further down start at the
    // bottom left and go on to top left, top right and bottom right.
    const OE::Vector3 expectedSides[4] = {{10 - w, 0, 5}, {10, 2, 5}, {10 + w, 0, 5}, {10, -2, 5}};
    for (int i = 0; i < 4; ++i)
        ExpectPoint((*sides)[static_cast<uintptr_t>(i)], expectedSides[i], i);
    // This call overwrites the array that `sides` points to, so the sides had to be checked before
    // it. Callers that need both sets must copy the first.
    Array<OE::Vector3>* corners = PelkTools::CameraCorners(camera, 5.0f);
    EXPECT_EQ(corners, sides);
    const OE::Vector3 expectedCorners[4] = {{10 - w, -2, 5}, {10 - w, 2, 5}, {10 + w, 2, 5}, {10 + w, -2, 5}};
    for (int i = 0; i < 4; ++i)
        ExpectPoint((*corners)[static_cast<uintptr_t>(i)], expectedCorners[i], i);

    // Relative to the camera itself, at the clip planes' midpoint.
    camera->set_nearClipPlane(-10.0f);
    // The midpoint of -10 and 10 is 0, which gives z = 0, and measuring from the camera itself
    // drops its x offset of 10, leaving -2.667 for the left edge.
    camera->set_farClipPlane(10.0f);
    corners = PelkTools::CameraCorners(camera, camera->get_transform());
    ExpectPoint((*corners)[0], {-w, -2, 0}, 0);
}

TEST_F(ToolsScene, TheScriptMeshRendererIsTheEnginesMeshRenderer)
{
    OE::GameObject* go = Object("Quad");
    auto* renderer = go->AddComponent<OE::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ::Object* engine = ScriptWrapperToObject(renderer, ClassIDs::Renderer);
    ASSERT_NE(engine, nullptr);
    // The engine object was looked up under ClassIDs::Renderer, so its exact class is pinned
    // separately by number.
    EXPECT_EQ(engine->GetClassID(), 23);
    // Both lookups must hand back the very pointer AddComponent returned: one component has one
    // script wrapper, and comparing wrappers by address stays valid.
    EXPECT_EQ(go->GetComponent<OE::MeshRenderer>(), renderer);
    EXPECT_EQ(go->get_renderer(), renderer);
}

}  // namespace PelkToolsTests
