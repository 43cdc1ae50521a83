// orvane-test: engine-api
// The script side of 2D physics on a real scene: the query overloads and
// their depth defaults, the hit record and what it leads to, and the layout
// of the record the engine writes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>

#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/RaycastHit2D.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/Physics2D.h"
#include "Scripts/EngineApi/RaycastHit2D.h"
#include "Scripts/EngineApi/Rigidbody2D.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OE = OrvaneEngine;

// Size and offsets are compared at compile time, so a field that is moved, added or resized on one
// side alone stops the build. Without this, a script would read one field's bytes as another's.
static_assert(sizeof(OE::RaycastHit2D) == sizeof(::RaycastHit2D));
static_assert(offsetof(OE::RaycastHit2D, m_Point) == offsetof(::RaycastHit2D, point));
static_assert(offsetof(OE::RaycastHit2D, m_Normal) == offsetof(::RaycastHit2D, normal));
static_assert(offsetof(OE::RaycastHit2D, m_Distance) == offsetof(::RaycastHit2D, distance));
static_assert(offsetof(OE::RaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction));
static_assert(offsetof(OE::RaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider));

namespace {

// As a mask, -1 has every bit set, so no layer is filtered out.
constexpr int32_t kEveryLayer = -1;
constexpr float kInf = std::numeric_limits<float>::infinity();

class Physics2DApi : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }

    // A 1 x 1 box collider centred at position; under parent when given,
    // with a body of its own when asked.
    static BoxCollider2D* Box(Vector3f position, bool withBody = false, GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject("Box", false, true);
        go->GetTransform()->Reset();
        if (parent != nullptr)
            SetParentOf(go, parent);
        // Set once the parent link is in place, so the position is applied to the final hierarchy.
        go->GetTransform()->SetPosition(position);
        if (withBody)
            static_cast<Rigidbody2D*>(AddComponentUnchecked(*go, ClassIDs::Rigidbody2D, nullptr))
                ->SetGravityScale(0.0f);
        auto* box = static_cast<BoxCollider2D*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider2D, nullptr));
        box->SetSize(Vector2f(1, 1));
        return box;
    }
};

}  // namespace

TEST_F(Physics2DApi, TheShortRaycastSearchesEveryDepthAndAMissIsAllZero)
{
    BoxCollider2D* box = Box({5, 0, 3});
    // The box is 1 wide and centred at x = 5, so a ray along +x from the origin meets its near
    // face at 4.5, whatever its depth of 3.
    const OE::RaycastHit2D shortForm = OE::Physics2D::Raycast({0, 0}, {1, 0}, 100, kEveryLayer);
    const OE::RaycastHit2D longForm = OE::Physics2D::Raycast({0, 0}, {1, 0}, 100, kEveryLayer, -kInf, kInf);
    EXPECT_EQ(shortForm.get_collider(), Script(box));
    // Comparing raw bytes covers the fields no getter is called for here, and demands identical
    // bits rather than close values.
    EXPECT_EQ(std::memcmp(&shortForm, &longForm, sizeof(shortForm)), 0);
    EXPECT_NEAR(shortForm.get_hitPoint().x, 4.5f, 1e-3f);
    EXPECT_EQ(OE::Physics2D::Raycast({0, 0}, {1, 0}, 100, kEveryLayer, 0, 1).get_collider(), nullptr)
        << "outside the depth range";

    // The ray points away from the box. A miss must leave no stale bytes in the record, so the
    // whole of it is compared with a zeroed one.
    const OE::RaycastHit2D miss = OE::Physics2D::Raycast({0, 0}, {-1, 0}, 100, kEveryLayer);
    const OE::RaycastHit2D zero{};
    EXPECT_EQ(std::memcmp(&miss, &zero, sizeof(miss)), 0);
}

TEST_F(Physics2DApi, AHitLeadsToTheBodysTransformAndToItsOwnCollider)
{
    BoxCollider2D* hull = Box({0, 0, 0}, true);
    // The wing has no body of its own; as a child of the hull it belongs to the hull's body.
    BoxCollider2D* wing = Box({0, 5, 0}, false, &hull->GetGameObject());
    BoxCollider2D* rock = Box({5, 0, 0});
    // From y = 10 the ray reaches down to y = 3. The wing spans 4.5 to 5.5 and is hit; the hull
    // ends at 0.5, out of reach.
    OE::RaycastHit2D hit = OE::Physics2D::Raycast({0, 10}, {0, -1}, 7, kEveryLayer);
    EXPECT_EQ(hit.get_collider(), Script(wing));
    EXPECT_EQ(hit.get_rigidbody(), Script(hull->GetGameObject().QueryComponentExact(ClassIDs::Rigidbody2D)));
    EXPECT_EQ(hit.get_hitTransform(), Script(hull->GetGameObject().GetTransform()));

    // Seven units from x = 10 end at x = 3, past the rock's face at 5.5 but short of the hull.
    hit = OE::Physics2D::Raycast({10, 0}, {-1, 0}, 7, kEveryLayer);
    EXPECT_EQ(hit.get_collider(), Script(rock));
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    // With no body to lead to, the transform is the collider's own.
    EXPECT_EQ(hit.get_hitTransform(), Script(rock->GetGameObject().GetTransform()));
    DestroyGameObject(&rock->GetGameObject());
    // The record outlives the rock, and its transform then reads as null instead of a dead object.
    EXPECT_EQ(hit.get_hitTransform(), nullptr);
}

TEST_F(Physics2DApi, TheBodyReachesScriptsAsARigidbody2D)
{
    BoxCollider2D* hull = Box({0, 0, 0}, true);
    BoxCollider2D* rock = Box({5, 0, 0});
    Component* body = hull->GetGameObject().QueryComponentExact(ClassIDs::Rigidbody2D);
    OE::Rigidbody2D* attached = Script<OE::BoxCollider2D>(hull)->get_attachedRigidbody();
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached, Script(body));
    EXPECT_EQ(ScriptApi::ObjectClass(attached), ScriptClassOf<OE::Rigidbody2D*>()) << "wrapped as its own class";
    EXPECT_EQ(Script<OE::Component>(hull)->get_rigidbody2D(), attached);
    EXPECT_EQ(Script<OE::Component>(hull)->GetComponent<OE::Rigidbody2D>(), attached) << "found by its type";
    EXPECT_EQ(Script<OE::Component>(rock)->GetComponent<OE::Rigidbody2D>(), nullptr);
    EXPECT_EQ(Script<OE::BoxCollider2D>(rock)->get_attachedRigidbody(), nullptr);
}

TEST_F(Physics2DApi, ArraysAreNeverNullAndTheCallersArrayBoundsTheHits)
{
    // Five boxes stacked in depth; a ray running in depth pierces them all.
    for (int i = 0; i < 5; ++i)
        Box({float(i) * 2, 0, float(i)});
    // Box i is centred at (2i, 0, i), so the direction (2, 0, 1) runs along the centres. The
    // origin is -0.1 times that direction, just before the first centre.
    const OE::Ray ray({-0.2f, 0, -0.1f}, {2, 0, 1});
    ::Array<OE::RaycastHit2D>* two = ::Array<OE::RaycastHit2D>::New(2);
    // Five boxes lie on the ray, but the array has room for two, and the return value counts the
    // entries written.
    EXPECT_EQ(OE::Physics2D::GetRayIntersectionNonAlloc(ray, two, 100, kEveryLayer), 2);
    EXPECT_NE((*two)[0].get_collider(), nullptr);
    EXPECT_NE((*two)[1].get_collider(), nullptr);
    EXPECT_EQ(OE::Physics2D::GetRayIntersectionNonAlloc(ray, ::Array<OE::RaycastHit2D>::New(0), 100, kEveryLayer), 0);
    // The boxes sit at x = 0, 2, 4, 6 and 8, so a flat ray from x = -5 crosses them all when depth
    // is not limited.
    EXPECT_EQ(OE::Physics2D::RaycastAll({-5, 0}, {1, 0}, 100, kEveryLayer)->Count(), 5);

    ::Array<OE::Collider2D*>* none = OE::Physics2D::OverlapPointAll({0, 50}, kEveryLayer);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(OE::Physics2D::OverlapPoint({0, 50}, kEveryLayer), nullptr);
    // Only the box spanning x = 3.5 to 4.5 holds this point; its neighbours end at 2.5 and start
    // at 5.5.
    EXPECT_EQ(OE::Physics2D::OverlapPointAll({4, 0}, kEveryLayer)->Count(), 1);
    EXPECT_NE(OE::Physics2D::OverlapPoint({4, 0}, kEveryLayer), nullptr);
    EXPECT_NE(OE::Physics2D::s_Bodies, nullptr) << "the class set itself up";
    EXPECT_EQ(OE::Physics2D::s_Bodies->get_Count(), 0);
}
