/*
 * Exercises how colliders turn their settings and transforms into Box2D fixtures, and which Box2D
 * body those fixtures end up on. The tests build small object trees, change a transform, a
 * component or a setting, then read the resulting fixtures directly. A collider attaches to the
 * nearest rigidbody at or above its object, or else to the shared ground body. Shapes that come
 * out degenerate leave the collider with an empty fixture list and a not-built status. Two tests
 * query points, and one steps the world to see the shapes collide.
 */
#include <cmath>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "tests/physics/2d/Physics2DTestSupport.h"

namespace {

class Collider2DTest : public Physics2DTest {
protected:
    // Reads the first fixture and casts its shape unchecked, so the collider must have built at
    // least one fixture and its shape must be a polygon.
    static const b2PolygonShape& Polygon(const Collider2D* collider)
    {
        return *static_cast<const b2PolygonShape*>(collider->GetFixtures()[0]->GetShape());
    }
    // The bounds of the polygon's corners in its body's space (without the skin).
    static b2AABB Bounds(const Collider2D* collider)
    {
        const b2PolygonShape& polygon = Polygon(collider);
        // Starts from the first corner rather than from zero, so a polygon far from the body's
        // origin does not get the origin included in its bounds.
        b2AABB box{polygon.m_vertices[0], polygon.m_vertices[0]};
        for (int i = 1; i < polygon.m_count; ++i) {
            box.lowerBound = b2Min(box.lowerBound, polygon.m_vertices[i]);
            box.upperBound = b2Max(box.upperBound, polygon.m_vertices[i]);
        }
        return box;
    }
};

TEST_F(Collider2DTest, AChildColliderSitsOnItsParentsBodyWithItsPlacementBakedIn)
{
    GameObject* parent = Make("parent", Vector3f(10, 0, 0));
    parent->GetTransform()->SetRotation(AboutAxis(Vector3f(0, 0, 1), 0.5f * kPi2D));
    Rigidbody2D* body = AddBody(parent);
    GameObject* child = Make("child", Vector3f(10, 3, 0), parent);  // 3 above the parent in the world
    child->GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    BoxCollider2D* box = AddBox(child);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetFixtures()[0]->GetBody(), body->GetBody());
    EXPECT_EQ(box->GetAttachedRigidbody(), body);
    // In the parent's body space (turned a quarter back) the child's world
    // offset (0, 3) is (3, 0), and its local x axis (scaled by 2, along world
    // y) is the body's x axis.
    const b2AABB bounds = Bounds(box);
    // The unit box scaled by 2 has a half width of 1 around x = 3, giving 2 to 4. Its height is
    // unscaled, giving -0.5 to 0.5.
    EXPECT_NEAR(bounds.lowerBound.x, 2.0f, 1e-4f);
    EXPECT_NEAR(bounds.upperBound.x, 4.0f, 1e-4f);
    EXPECT_NEAR(bounds.lowerBound.y, -0.5f, 1e-4f);
    EXPECT_NEAR(bounds.upperBound.y, 0.5f, 1e-4f);
}

TEST_F(Collider2DTest, WithoutABodyAboveTheColliderIsOnTheGroundInWorldSpace)
{
    GameObject* go = Make("static", Vector3f(4, 5, 9));
    go->GetTransform()->SetRotation(AboutAxis(Vector3f(0, 0, 1), 0.25f * kPi2D));
    BoxCollider2D* box = AddBox(go);
    EXPECT_EQ(box->GetFixtures()[0]->GetBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    // Half the diagonal of a unit square, about 0.707. Turned by 45 degrees, the box becomes a
    // diamond whose corners lie that far from its centre along each axis.
    const float reach = std::sqrt(0.5f);
    const b2AABB bounds = Bounds(box);
    EXPECT_NEAR(bounds.lowerBound.x, 4 - reach, 1e-4f);
    EXPECT_NEAR(bounds.upperBound.y, 5 + reach, 1e-4f);
    // Inside the diamond the x and y offsets add up to at most 0.707. An offset of 0.6 straight up
    // passes, while 0.6 on both axes adds up to 1.2 and misses, although it is still within the
    // diamond's bounding box.
    EXPECT_TRUE(box->OverlapPoint(4, 5 + 0.6f));
    EXPECT_FALSE(box->OverlapPoint(4 + 0.6f, 5 + 0.6f));
}

TEST_F(Collider2DTest, ABodyAddedFromCodeTakesTheSubtreesCollidersAndGivesThemBackWhenRemoved)
{
    GameObject* root = Make("root");
    Rigidbody2D* outer = AddBody(root);
    GameObject* middle = Make("middle", Vector3f(0, 2, 0), root);
    GameObject* leaf = Make("leaf", Vector3f(0, 4, 0), middle);
    BoxCollider2D* middleBox = AddBox(middle);
    BoxCollider2D* leafBox = AddBox(leaf);
    BoxCollider2D* disabled = AddBox(leaf);
    disabled->SetEnabled(false);
    ASSERT_EQ(leafBox->GetAttachedRigidbody(), outer);

    // The new body sits between the colliders and the outer one, so it becomes the nearest for
    // both middle and leaf. The disabled collider must not gain fixtures from this move.
    Rigidbody2D* inner = AddBody(middle);
    EXPECT_EQ(middleBox->GetAttachedRigidbody(), inner);
    EXPECT_EQ(leafBox->GetAttachedRigidbody(), inner);
    EXPECT_TRUE(disabled->GetFixtures().empty());

    // With the inner body gone the search upwards finds the outer one again. Once that is
    // destroyed too, the colliders fall back to the ground body, which is then the one body left
    // in the world.
    DestroyObjectChecked(inner, true);
    EXPECT_EQ(middleBox->GetAttachedRigidbody(), outer);
    EXPECT_EQ(leafBox->GetAttachedRigidbody(), outer);
    DestroyObjectChecked(outer, true);
    EXPECT_EQ(leafBox->GetFixtures()[0]->GetBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(World().GetBodyCount(), 1);
}

TEST_F(Collider2DTest, ABoxTurnedEdgeOnBuildsNothingUntilTurnedBack)
{
    GameObject* go = Make("box");
    BoxCollider2D* box = AddBox(go);
    // A quarter turn about y points the box's width along z, so its projection onto the xy plane
    // has no width and no polygon can be made.
    go->GetTransform()->SetRotation(AboutAxis(Vector3f(0, 1, 0), 0.5f * kPi2D));
    EXPECT_EQ(box->GetShapeBuildStatus(), Collider2D::kShapeNotBuilt);
    EXPECT_TRUE(box->GetFixtures().empty());
    go->GetTransform()->SetRotation(Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(box->GetShapeBuildStatus(), Collider2D::kShapeBuilt);
    EXPECT_EQ(box->GetFixtures().size(), 1u);
}

TEST_F(Collider2DTest, SettersRebuildOnlyOnARealChange)
{
    BoxCollider2D* box = AddBox(Make("box"));
    // Kept to compare identity: a rebuild would replace the fixture, whereas setting the values it
    // already has must leave this pointer in place.
    const b2Fixture* fixture = box->GetFixtures()[0];
    box->SetSize(Vector2f(1, 1));
    box->SetIsTrigger(false);
    EXPECT_EQ(box->GetFixtures()[0], fixture);

    // The zero width is raised to 0.0001. Corners that close together weld, leaving two points, so
    // the size is stored but no shape is built.
    box->SetSize(Vector2f(0, 5));
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001f, 5));
    EXPECT_EQ(box->GetShapeBuildStatus(), Collider2D::kShapeNotBuilt);
    EXPECT_TRUE(box->GetFixtures().empty());

    box->SetEnabled(false);
    // The flag must be stored even while there is no fixture to apply it to.
    box->SetIsTrigger(true);
    EXPECT_TRUE(box->GetIsTrigger());
    EXPECT_TRUE(box->GetFixtures().empty());
}

TEST_F(Collider2DTest, ACircleTakesTheLargerScale)
{
    GameObject* parent = Make("parent");
    // The factors are compared by magnitude: 3 beats 2 and the minus sign is dropped, so the
    // default radius of 0.5 becomes 1.5. The scale is set on the parent to show that inherited
    // scale counts.
    parent->GetTransform()->SetLocalScale(Vector3f(2, -3, 1));
    GameObject* child = Make("child", Vector3f(), parent);
    CircleCollider2D* circle = AddCircle(child);
    const auto& shape = *static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(shape.m_radius, 0.5f * 3.0f);
}

TEST_F(Collider2DTest, EdgePointsTooCloseToTheLastKeptOneAreDropped)
{
    auto* edge = Add<EdgeCollider2D>(Make("edge"), ClassIDs::EdgeCollider2D);
    ASSERT_EQ(edge->GetFixtures().size(), 1u);  // the reset line
    // The second point is 0.001 from the first and is dropped. The third is then measured against
    // (0, 0), the last one kept, so three points remain and make two edges.
    const Vector2f points[] = {{0, 0}, {0, 0.001f}, {1, 0}, {1, 1}};
    ASSERT_TRUE(edge->SetPoints(points, 4));
    ASSERT_EQ(edge->GetFixtures().size(), 2u);  // (0,0)-(1,0) and (1,0)-(1,1), both two-sided
    const auto& first = *static_cast<const b2EdgeShape*>(edge->GetFixtures()[0]->GetShape());
    EXPECT_EQ(first.m_vertex2, b2Vec2(1, 0));
    EXPECT_FALSE(first.m_oneSided);

    // A list of coinciding points is accepted and stored, but one point survives the filter and no
    // edge can be made. A list of one point is refused outright and leaves the stored three
    // untouched.
    const Vector2f same[] = {{2, 2}, {2, 2}, {2, 2}};
    EXPECT_TRUE(edge->SetPoints(same, 3));
    EXPECT_EQ(edge->GetShapeBuildStatus(), Collider2D::kShapeNotBuilt);
    EXPECT_FALSE(edge->SetPoints(same, 1));
    EXPECT_EQ(edge->GetPoints().size(), 3u);
}

TEST_F(Collider2DTest, AnEdgeStopsABoxFromEitherSide)
{
    auto* edge = Add<EdgeCollider2D>(Make("edge"), ClassIDs::EdgeCollider2D);
    const Vector2f line[] = {{-5, 0}, {5, 0}};
    edge->SetPoints(line, 2);
    GameObject* above = Make("above", Vector3f(0, 1, 0));
    AddBody(above);
    AddBox(above);
    GameObject* below = Make("below", Vector3f(2, -1, 0));
    // Negative gravity scale makes this box rise towards the line from below. It is placed 2 to
    // the side so that the two unit boxes cannot touch each other.
    AddBody(below)->SetGravityScale(-1.0f);
    AddBox(below);
    Step(100);
    // A box resting on the line has its centre about 0.5 away from it. The limit of 0.4 leaves
    // room for slight overlap, yet a box that passed through would fail.
    EXPECT_GT(above->GetTransform()->GetPosition().y, 0.4f);
    EXPECT_LT(below->GetTransform()->GetPosition().y, -0.4f);
}

TEST_F(Collider2DTest, DeactivatingTheObjectRemovesTheFixtures)
{
    GameObject* go = Make("box");
    BoxCollider2D* box = AddBox(go);
    go->Deactivate(2);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_FALSE(box->OverlapPoint(0, 0));
    go->Activate();
    EXPECT_EQ(box->GetFixtures().size(), 1u);
}

}  // namespace
