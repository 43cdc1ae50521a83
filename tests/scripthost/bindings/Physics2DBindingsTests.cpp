// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptArray.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Bindings2DTests {

// Passed as -kInf and kInf for the depth range, this leaves objects at any z in the query.
constexpr float kInf = std::numeric_limits<float>::infinity();
// As a 32-bit mask, -1 has each bit set, so no layer is filtered out.
constexpr int32_t kEveryLayer = -1;

// The script side's 2D hit value as the functions read and write it.
struct ScriptHit2D {
    // The field order and sizes must match what the registered functions write, since the record
    // is passed to them by address and read straight out of script arrays. With two floats per
    // vector, the pointer starts at byte 32, so a 64-bit build has no padding that could disturb
    // the memcmp below.
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptObject* collider;
};

template <class Signature>
Signature* Callable(const char* name)
{
    // The function is looked up by its full script name on each call. The cast cannot check the
    // signature, so the alias given as Signature has to match the registered function exactly.
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

using RaycastFn = void(const Vector2f*, const Vector2f*, float, int32_t, float, float, ScriptHit2D*);
using RaycastAllFn = ScriptArray*(const Vector2f*, const Vector2f*, float, int32_t, float, float);
using IntersectionFn = int32_t(const Ray*, ScriptArray*, float, int32_t);
using OverlapPointFn = ScriptObject*(const Vector2f*, int32_t, float, float);
using OverlapPointAllFn = ScriptArray*(const Vector2f*, int32_t, float, float);
using SetTriggerFn = void(ScriptObject*, int32_t);
using SetVectorFn = void(ScriptObject*, const Vector2f*);

void Raycast(Vector2f origin, Vector2f direction, ScriptHit2D& hit)
{
    // The arguments are fixed at a distance of 100, any layer and any depth. Hit fractions in the
    // tests are therefore parts of 100.
    Callable<RaycastFn>("OrvaneEngine.Physics2D::INTERNAL_CALL_Internal_Raycast")(&origin, &direction, 100.0f,
                                                                                   kEveryLayer, -kInf, kInf, &hit);
}

ScriptArray* RaycastAll(Vector2f origin, Vector2f direction)
{
    return Callable<RaycastAllFn>("OrvaneEngine.Physics2D::INTERNAL_CALL_RaycastAll")(&origin, &direction, 100.0f,
                                                                                       kEveryLayer, -kInf, kInf);
}

int32_t RayIntersections(const Ray& ray, ScriptArray* results)
{
    return Callable<IntersectionFn>("OrvaneEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc")(
        &ray, results, 100.0f, kEveryLayer);
}

ScriptObject* OverlapPoint(Vector2f point)
{
    return Callable<OverlapPointFn>("OrvaneEngine.Physics2D::INTERNAL_CALL_OverlapPoint")(&point, kEveryLayer,
                                                                                         -kInf, kInf);
}

ScriptArray* OverlapPointAll(Vector2f point)
{
    return Callable<OverlapPointAllFn>("OrvaneEngine.Physics2D::INTERNAL_CALL_OverlapPointAll")(
        &point, kEveryLayer, -kInf, kInf);
}

// The data is reinterpreted without a check, so this is only for arrays of hit records; ObjectsOf
// is for arrays of object references.
const ScriptHit2D* HitsOf(ScriptArray* array) { return reinterpret_cast<const ScriptHit2D*>(array->Data()); }
ScriptObject* const* ObjectsOf(ScriptArray* array) { return reinterpret_cast<ScriptObject* const*>(array->Data()); }

ScriptArray* NewHitArray(int length)
{
    // The element size is taken from ScriptHit2D, so that indexing through HitsOf steps from one
    // record to the next correctly.
    return ScriptApi::NewArray(ScriptingManagerInstance().GetCommonClasses().raycastHit2D, sizeof(ScriptHit2D),
                               length);
}

class Physics2DBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        // Both are needed by the tests: the world to hold the colliders, and the hit class to
        // create result arrays.
        ASSERT_NE(GetPhysics2DWorld(), nullptr);
        ASSERT_NE(ScriptingManagerInstance().GetCommonClasses().raycastHit2D, nullptr);
        auto* settings = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
        // The settings are put into their manager slot before they wake, so code that looks them
        // up through the slot can find them.
        SetManagerSlot(kPhysics2DSettingsSlot, settings);
        settings->OnAwake(0);
    }

    static BoxCollider2D* Box(const char* name, Vector3f position, Vector2f size = Vector2f(1, 1))
    {
        GameObject* go = MakeGameObject(name, false, true);
        // The transform is reset and placed before the collider is added. The z of the position
        // serves as the depth of the box in the 2D queries.
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        auto* box = static_cast<BoxCollider2D*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider2D, nullptr));
        box->SetSize(size);
        return box;
    }
};

// A wrapper class lookup that raises, as a failing wrapper creation would.
ScriptClass* RaisingLookup(ClassID) { ScriptApi::RaiseArgumentException("no wrapper"); }


TEST_F(Physics2DBindings, HitsCrossWithTheCollidersWrapperAndMissesLeaveTheRecord)
{
    BoxCollider2D* near = Box("near", {3, 0, 0});
    BoxCollider2D* far = Box("far", {6, 0, 0});

    ScriptHit2D hit{};
    // The direction has length 2 on purpose. The near face is at 3 - 0.5 = 2.5, and the distance
    // must still be 2.5, so the direction is normalised. The fraction is 2.5 / 100 = 0.025.
    Raycast({0, 0}, {2, 0}, hit);
    EXPECT_EQ(hit.collider, ObjectToScriptWrapper(near));
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    // A ray has no width, so the centroid of the hit is the contact point itself.
    EXPECT_EQ(hit.centroid.x, hit.point.x);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.025f, 1e-6f);

    // The record is filled with distinct values first, so that a miss that cleared or changed a
    // field would show up in the byte comparison.
    ScriptHit2D missed{{1, 2}, {3, 4}, {5, 6}, 7.0f, 8.0f, ObjectToScriptWrapper(far)};
    const ScriptHit2D before = missed;
    // At y = 5 the ray passes above both boxes, which reach only to 0.5.
    Raycast({0, 5}, {1, 0}, missed);
    EXPECT_EQ(std::memcmp(&missed, &before, sizeof(missed)), 0);

    ScriptArray* all = RaycastAll({0, 0}, {1, 0});
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->Length(), 2u);
    EXPECT_EQ(HitsOf(all)[0].collider, ObjectToScriptWrapper(near));
    EXPECT_EQ(HitsOf(all)[1].collider, ObjectToScriptWrapper(far));
    // Hits come nearest first, and the near face of the second box is at 6 - 0.5 = 5.5.
    EXPECT_NEAR(HitsOf(all)[1].distance, 5.5f, 1e-4f);

    ScriptArray* none = RaycastAll({0, 5}, {1, 0});
    // No hits give an empty array and not null, so scripts can loop over the result without a
    // check.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0u);
}

TEST_F(Physics2DBindings, RayIntersectionsFillAtMostTheCallersArray)
{
    std::vector<BoxCollider2D*> boxes;
    for (int depth = 1; depth <= 5; ++depth)
        boxes.push_back(Box("layer", {0, 0, static_cast<float>(depth)}, {2, 2}));
    // The ray moves 0.1 in x for each unit of z. It crosses depth 1 at x = -0.9 and depth 5 at x =
    // -0.5, both inside the boxes, which span -1 to 1.
    const Ray ray({-2, 0, -10}, {0.1f, 0, 1});

    // Five boxes lie on the ray but only two slots are there, so the two shallowest are kept and
    // the count says 2.
    ScriptArray* two = NewHitArray(2);
    ASSERT_EQ(RayIntersections(ray, two), 2);
    EXPECT_EQ(HitsOf(two)[0].collider, ObjectToScriptWrapper(boxes[0]));
    EXPECT_EQ(HitsOf(two)[1].collider, ObjectToScriptWrapper(boxes[1]));
    EXPECT_GT(HitsOf(two)[1].fraction, HitsOf(two)[0].fraction);

    ScriptArray* room = NewHitArray(8);
    ASSERT_EQ(RayIntersections(ray, room), 5);
    EXPECT_EQ(HitsOf(room)[4].collider, ObjectToScriptWrapper(boxes[4]));
    EXPECT_EQ(HitsOf(room)[5].collider, nullptr) << "past the hits nothing is written";
    // A null array and an empty one both give a count of 0 and do not raise.
    EXPECT_EQ(RayIntersections(ray, nullptr), 0);
    EXPECT_EQ(RayIntersections(ray, NewHitArray(0)), 0);
}

TEST_F(Physics2DBindings, PointOverlapsGiveWrappersOrNull)
{
    BoxCollider2D* back = Box("back", {0, 0, 4}, {2, 2});
    BoxCollider2D* front = Box("front", {0, 0, -1}, {2, 2});
    // The point is inside both boxes. The one with the smaller z wins, although it was made
    // second.
    EXPECT_EQ(OverlapPoint({0.5f, 0}), ObjectToScriptWrapper(front));
    EXPECT_EQ(OverlapPoint({5, 5}), nullptr);

    ScriptArray* all = OverlapPointAll({0.5f, 0});
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->Length(), 2u);
    // The full list is sorted by the same rule: z = -1 comes before z = 4.
    EXPECT_EQ(ObjectsOf(all)[0], ObjectToScriptWrapper(front));
    EXPECT_EQ(ObjectsOf(all)[1], ObjectToScriptWrapper(back));
    ScriptArray* none = OverlapPointAll({5, 5});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0u);
}

TEST_F(Physics2DBindings, AConversionThatRaisesLeavesNoEngineCollidersBehind)
{
    Box("a", {3, 0, 0}, {2, 2});
    Box("b", {6, 0, 1}, {2, 2});
    // The lookup is replaced after the boxes exist but before any of their wrappers is asked for,
    // so the first conversion of a hit into a script object raises.
    ScriptApi::SetWrapperClassLookup(&RaisingLookup);
    EXPECT_EQ(RaisedBy([] { RaycastAll({0, 0}, {1, 0}); }), "System.ArgumentException:no wrapper");
    EXPECT_EQ(RaisedBy([] { OverlapPointAll({3, 0}); }), "System.ArgumentException:no wrapper");
    ScriptArray* results = NewHitArray(4);
    // The ray crosses z = 0 at x = 3, inside box a. At z = 1 it is at x = 3.5, outside box b,
    // which spans 5 to 7, so the conversion fails on the first hit.
    EXPECT_EQ(RaisedBy([results] { RayIntersections(Ray({-2, 0, -10}, {0.5f, 0, 1}), results); }),
              "System.ArgumentException:no wrapper");
    // The slot is read as a ScriptObject*, so an engine collider left in it would later be taken
    // for a script object. After the failure it has to be null.
    EXPECT_EQ(HitsOf(results)[0].collider, nullptr);
    EXPECT_EQ(HitsOf(results)[1].collider, nullptr);
}

TEST_F(Physics2DBindings, ColliderCallsCheckTheirObjectAndClampTheBox)
{
    BoxCollider2D* box = Box("box", {0, 0, 0});
    ScriptObject* wrapper = ObjectToScriptWrapper(box);
    // The fixture's address is remembered to tell whether a call rebuilt it.
    const b2Fixture* fixture = box->GetFixtures()[0];
    Callable<SetTriggerFn>("OrvaneEngine.Collider2D::set_isTrigger")(wrapper, 0);
    EXPECT_EQ(box->GetFixtures()[0], fixture) << "the same value rebuilds nothing";
    // The flag arrives as an integer, and any value other than zero must count as true; 2 shows
    // that it is not compared with 1.
    Callable<SetTriggerFn>("OrvaneEngine.Collider2D::set_isTrigger")(wrapper, 2);
    EXPECT_TRUE(box->GetIsTrigger());
    EXPECT_TRUE(box->GetFixtures()[0]->IsSensor());
    const Vector2f flat(0, 3);
    Callable<SetVectorFn>("OrvaneEngine.BoxCollider2D::INTERNAL_set_size")(wrapper, &flat);
    // A width of 0 is raised to 0.0001, while the height of 3 is left as it is.
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001f, 3));

    for (const char* name : {"OrvaneEngine.BoxCollider2D::INTERNAL_set_size",
                             "OrvaneEngine.BoxCollider2D::INTERNAL_set_center"})
        EXPECT_EQ(RaisedBy([name, &flat] { Callable<SetVectorFn>(name)(nullptr, &flat); }),
                  "System.NullReferenceException:")
            << name;
    EXPECT_EQ(RaisedBy([] { Callable<SetTriggerFn>("OrvaneEngine.Collider2D::set_isTrigger")(nullptr, 1); }),
              "System.NullReferenceException:");
    using GetBodyFn = ScriptObject*(ScriptObject*);
    EXPECT_EQ(
        RaisedBy([] { Callable<GetBodyFn>("OrvaneEngine.Collider2D::get_attachedRigidbody")(nullptr); }),
        "System.NullReferenceException:");
}

}  // namespace Bindings2DTests
