// orvane-test: engine-api
// The physics raycasters of the canvas UI library over real 3D and 2D
// colliders, and their registry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterRegistry.h"
#include "Scripts/EngineApi/CanvasUI/events/Physics2DRaycaster.h"
#include "Scripts/EngineApi/CanvasUI/events/PhysicsRaycaster.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "EngineApi/CanvasUI/events/RaycastSceneSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasRaycasterTests {

using namespace OrvaneEngine::CanvasUI;
using HitList = EventRaycasterBase::HitList;

// An object given this tag supplies the camera for raycasters whose own object has none.
constexpr uint16_t kMainCameraTag = 5;

class CanvasRaycasters : public testing::Test {
protected:
    // The scene has to start first: it yields the screen point at which the pointer is placed, and
    // script objects are made after it. The tests put their targets on the camera's viewing axis,
    // where a ray through this point meets them.
    void SetUp() override
    {
        centre = RaycastSceneSupport::StartRaycastScene();
        pointer = PointerEventInfo::New(nullptr);
        pointer->set_pointerPosition(centre);
        hits = NewScriptObject<HitList>();
    }

    // A camera at `position` looking along `rotation` (down +z by default).
    static GameObject* CameraObject(const char* name, Vector3f position, Quaternionf rotation = Quaternionf())
    {
        GameObject* go = MakeGameObject(name, false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPositionAndRotation(position, rotation);
        AddComponentByName(*go, "Camera");
        return go;
    }
    // The tests count on an extent of half a unit to each side: a box at z = 5.5 shows the camera
    // its face at z = 5.
    static GameObject* Box(const char* name, Vector3f position, int colliderClass = ClassIDs::BoxCollider)
    {
        GameObject* go = MakeGameObject(name, false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        AddComponentUnchecked(*go, colliderClass, nullptr);
        return go;
    }
    template <class T>
    static T* Add(GameObject* go)
    {
        return static_cast<T*>(Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<T>()));
    }
    // Counts the entries instead of stopping at the first, so a raycaster registered twice would
    // show as 2.
    static int32_t Registered(EventRaycasterBase* raycaster)
    {
        int32_t count = 0;
        EventRaycasterRegistry::RaycasterList* all = EventRaycasterRegistry::All();
        for (int32_t i = 0; i < all->get_Count(); ++i)
            count += (*all)[i] == raycaster ? 1 : 0;
        return count;
    }
    static OrvaneEngine::GameObject* ScriptObjectOf(GameObject* go) { return Script<OrvaneEngine::GameObject>(go); }

    OrvaneEngine::Vector2 centre;
    PointerEventInfo* pointer = nullptr;
    HitList* hits = nullptr;
};

TEST_F(CanvasRaycasters, TheRegistryHoldsARaycasterOnceWhileItIsEnabled)
{
    auto* raycaster = Add<PhysicsRaycaster>(CameraObject("camera", Vector3f(0, 0, 0)));
    // Taken after the raycaster was added, so this number already includes it.
    const int32_t before = EventRaycasterRegistry::All()->get_Count();
    EXPECT_EQ(Registered(raycaster), 1);
    // Called by hand on a raycaster that is already registered; the registry must not gain a
    // second entry.
    raycaster->OnEnable();
    EXPECT_EQ(Registered(raycaster), 1);
    EXPECT_EQ(EventRaycasterRegistry::All()->get_Count(), before);

    raycaster->set_enabled(false);
    EXPECT_EQ(Registered(raycaster), 0);
    EXPECT_EQ(EventRaycasterRegistry::All()->get_Count(), before - 1);
    // A second removal finds nothing, and must not take away another raycaster's entry instead.
    raycaster->OnDisable();
    EXPECT_EQ(EventRaycasterRegistry::All()->get_Count(), before - 1);
    raycaster->set_enabled(true);
    EXPECT_EQ(Registered(raycaster), 1);
}

TEST_F(CanvasRaycasters, WithoutAnyCameraNothingIsCastAndTheMainCameraServesAnObjectWithout)
{
    GameObject* box = Box("box", Vector3f(0, 0, 5));
    // The raycaster brings its camera along; taking it away leaves none.
    GameObject* host = MakeGameObject("host", false);
    auto* raycaster = Add<PhysicsRaycaster>(host);
    DestroyObjectChecked(host->QueryComponentExact(ClassIDs::Camera), true);
    // Without a camera the getters still answer with fixed values. The mask of -1 has all bits
    // set, and both priorities are the lowest int32_t, so they can never outrank a set one.
    EXPECT_EQ(raycaster->get_castCamera(), nullptr);
    EXPECT_EQ(raycaster->get_cameraDepth(), 16777215);
    EXPECT_EQ(raycaster->get_effectiveMask(), -1);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(raycaster->get_renderOrderPriority(), std::numeric_limits<int32_t>::min());
    // The box is already in the scene, so the empty list comes from the missing camera and not
    // from a lack of targets.
    raycaster->CastRay(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 0);

    GameObject* main = CameraObject("main", Vector3f(0, 0, 0));
    main->SetTag(kMainCameraTag);
    auto* camera = Script<OrvaneEngine::Camera>(main->QueryComponentExact(ClassIDs::Camera));
    camera->set_depth(2.75f);
    camera->set_cullingMask(0x0F);
    raycaster->set_layerMask(OrvaneEngine::LayerMask(0x3C));
    EXPECT_EQ(raycaster->get_castCamera(), camera);
    // The depth of 2.75 is cut to the whole number 2, not rounded to 3.
    EXPECT_EQ(raycaster->get_cameraDepth(), 2);
    // Only layers in both masks remain: 0x0F has bits 0 to 3, 0x3C has bits 2 to 5, and together
    // they leave bits 2 and 3, which is 0x0C.
    EXPECT_EQ(raycaster->get_effectiveMask(), 0x0C);
    // With all bits set, the camera's culling mask alone decides again, and the same box is now
    // hit.
    raycaster->set_layerMask(OrvaneEngine::LayerMask(-1));
    raycaster->CastRay(pointer, hits);
    ASSERT_EQ(hits->get_Count(), 1);
    EXPECT_EQ((*hits)[0].get_hitObject(), ScriptObjectOf(box));
}

TEST_F(CanvasRaycasters, ACachedCameraThatDiedIsLookedUpAgain)
{
    GameObject* host = CameraObject("host", Vector3f(0, 0, 0));
    auto* raycaster = Add<PhysicsRaycaster>(host);
    // This first call lets the raycaster remember its own camera, which the steps below then
    // destroy.
    OrvaneEngine::Camera* own = raycaster->get_castCamera();
    ASSERT_EQ(own, Script<OrvaneEngine::Camera>(host->QueryComponentExact(ClassIDs::Camera)));
    GameObject* main = CameraObject("main", Vector3f(0, 0, 0));
    main->SetTag(kMainCameraTag);

    DestroyObjectChecked(host->QueryComponentExact(ClassIDs::Camera), true);
    // The remembered camera is dead, so the lookup runs again, finds none on the object and falls
    // back to the tagged one.
    EXPECT_EQ(raycaster->get_castCamera(), Script<OrvaneEngine::Camera>(main->QueryComponentExact(ClassIDs::Camera)));
    AddComponentByName(*host, "Camera");
    // A new camera on the raycaster's own object takes precedence again; having used the fallback
    // once does not bind the raycaster to it.
    EXPECT_EQ(raycaster->get_castCamera(), Script<OrvaneEngine::Camera>(host->QueryComponentExact(ClassIDs::Camera)));
}

TEST_F(CanvasRaycasters, ThreeDimensionalHitsAreAppendedNearestFirstAfterWhatTheListHeld)
{
    GameObject* cameraObject = CameraObject("camera", Vector3f(0, 0, 0));
    auto* raycaster = Add<PhysicsRaycaster>(cameraObject);
    // Created neither nearest first nor farthest first, so the expected order cannot come from the
    // order of creation.
    GameObject* five = Box("five", Vector3f(0, 0, 5.5f));
    GameObject* two = Box("two", Vector3f(0, 0, 2.5f));
    GameObject* nine = Box("nine", Vector3f(0, 0, 9.5f));
    // This entry must stay at index 0. The three hits then take indices 1 to 3, and their `order`
    // continues from there.
    hits->Add(UIRaycastHit{});
    // Distances run from the near plane, where the ray starts.
    const float near = raycaster->get_castCamera()->get_nearClipPlane();

    raycaster->CastRay(pointer, hits);
    ASSERT_EQ(hits->get_Count(), 4);
    GameObject* const boxes[] = {two, five, nine};
    const float distances[] = {2.0f, 5.0f, 9.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        const UIRaycastHit& hit = (*hits)[i + 1];
        EXPECT_EQ(hit.get_hitObject(), ScriptObjectOf(boxes[i])) << i;
        // The hit counts from the near plane while the expected value counts from the camera, so
        // the near distance is added back: the box at 2.5 has its face at 2.
        EXPECT_NEAR(hit.distance + near, distances[i], 1e-3f);
        EXPECT_EQ(hit.order, static_cast<float>(i + 1));
        EXPECT_EQ(hit.raycaster, raycaster);
        EXPECT_EQ(hit.depth, 0);
        EXPECT_EQ(hit.sortingLayer, 0);
        EXPECT_EQ(hit.sortingOrder, 0);
        EXPECT_NEAR(hit.worldPosition.z, distances[i], 1e-3f);
        // The normal points back at the camera, against the ray's direction of +z.
        EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hit.screenPoint.x, centre.x);
        EXPECT_EQ(hit.screenPoint.y, centre.y);
    }
}

TEST_F(CanvasRaycasters, SortingByDistanceTakesNaNFirstAndStaysInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float given[] = {5.0f, nan, 2.0f, 9.0f, nan, 2.0f, -1.0f};
    // The face id carries each hit's original index, so that equal distances and the two NaNs can
    // still be told apart after sorting.
    auto* found = Array<OrvaneEngine::RaycastHit>::New(std::size(given));
    for (size_t i = 0; i < std::size(given); ++i)
    {
        (*found)[i].m_Distance = given[i];
        (*found)[i].m_FaceID = static_cast<uint32_t>(i);
    }
    PhysicsRaycaster::SortByDistance(found);
    // The NaNs from indices 1 and 4 lead, then -1 from 6, the two 2.0 from 2 and 5, then 5 from 0
    // and 9 from 3. Ties keep their given order, so the sort has to be stable.
    const uint32_t expected[] = {1, 4, 6, 2, 5, 0, 3};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ((*found)[i].m_FaceID, expected[i]) << i;
}

TEST_F(CanvasRaycasters, ATwoDimensionalHitWithoutRendererHasSortingLayerAndOrderZero)
{
    // Looking along +x, so that the ray keeps a direction in the plane.
    GameObject* cameraObject =
        CameraObject("camera", Vector3f(-10, 0, 0), Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    // The rotation is a quarter turn about y, which takes the camera's +z view to +x.
    auto* raycaster = Add<Physics2DRaycaster>(cameraObject);
    GameObject* flat = Box("flat", Vector3f(0, 0, 0), ClassIDs::BoxCollider2D);
    // Two entries already in the list put the new hit at index 2, and its `order` has to say the
    // same.
    hits->Add(UIRaycastHit{});
    hits->Add(UIRaycastHit{});

    raycaster->CastRay(pointer, hits);
    ASSERT_EQ(hits->get_Count(), 3);
    const UIRaycastHit& hit = (*hits)[2];
    EXPECT_EQ(hit.get_hitObject(), ScriptObjectOf(flat));
    EXPECT_EQ(hit.raycaster, raycaster);
    EXPECT_EQ(hit.order, 2.0f);
    EXPECT_EQ(hit.sortingLayer, 0);
    EXPECT_EQ(hit.sortingOrder, 0);
    // The camera stands at x = -10 and 10 is the distance to the box's centre at 0. The hit point
    // below lies on the face at -0.5, only 9.5 from the camera, so the two values do not measure
    // the same thing.
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.worldPosition.x, -0.5f, 1e-3f);
    // A 2D hit has no depth of its own, so the z of both position and normal is exactly 0.
    EXPECT_EQ(hit.worldPosition.z, 0.0f);
    EXPECT_NEAR(hit.worldNormal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.worldNormal.z, 0.0f);
}

}  // namespace CanvasRaycasterTests
