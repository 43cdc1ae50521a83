/*
 * Builds small 2D scenes on the shared physics fixture and checks what ray casts, line casts,
 * point overlaps and 3D ray intersections report. Colliders are made with Box or Add, a query runs
 * through the manager into a labelled array, and the helpers copy the result into standard
 * vectors. CollidersOf then strips the hits down to colliders, so one comparison covers both
 * membership and order. SetQueryFlags changes the settings between queries of one test. The z of a
 * game object's position serves as the depth that the queries filter and sort by.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/2d/Polygon2D.h"
#include "Runtime/physics/2d/PolygonCollider2D.h"
#include "tests/physics/2d/Physics2DTestSupport.h"

namespace Queries2DTests {

// As a depth bound it leaves that side of the range open, and as a distance it makes the ray
// endless.
constexpr float kInf = std::numeric_limits<float>::infinity();
// In two's complement -1 has all 32 bits set, so no layer is masked out.
constexpr int32_t kEveryLayer = -1;

class Physics2DQueriesTest : public Physics2DTest {
protected:
    // Rewrites the two query flags through the settings' stored form (they
    // follow gravity, the material reference, two ints and eleven floats).
    void SetQueryFlags(bool hitTriggers, bool startInColliders)
    {
        // The flags are changed by a round trip: write the settings out, patch two bytes, read
        // them back. The offsets add up to 8 + 8 + 8 + 44 = 68 for the first flag and 69 for the
        // second.
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*settings, bytes, kSerializedFileData);
        bytes[8 + 8 + 8 + 11 * 4] = hitTriggers ? 1 : 0;
        bytes[8 + 8 + 8 + 11 * 4 + 1] = startInColliders ? 1 : 0;
        ReadObjectFromBytes(*settings, bytes, kSerializedFileData);
        // These checks guard the hard-coded offsets. If the stored layout shifted, the patch would
        // land in another value and the getters would disagree with the arguments.
        ASSERT_EQ(settings->GetRaycastsHitTriggers(), hitTriggers);
        ASSERT_EQ(settings->GetRaycastsStartInColliders(), startInColliders);
    }

    // A default box reaches half a unit to each side of its position, so a ray along +x from the
    // origin meets a box at x = 5 at 4.5.
    static BoxCollider2D* Box(const char* name, Vector3f position, Vector2f size = Vector2f(1, 1))
    {
        return AddBox(Make(name, position), size);
    }

    // With the default distance of 10, a hit's fraction is its distance divided by 10. The tests'
    // expected fractions rely on that.
    static std::vector<RaycastHit2D> All(Vector2f origin, Vector2f direction, float distance = 10.0f,
                                         int32_t mask = kEveryLayer, float minDepth = -kInf, float maxDepth = kInf)
    {
        LabeledArray<RaycastHit2D> hits{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
        Manager().RaycastAll(origin, direction, mask, hits, distance, minDepth, maxDepth);
        return {hits.begin(), hits.end()};
    }

    // Keeps the order and the duplicates of the hits, so comparing the result with a list also
    // catches wrong sorting and repeated colliders.
    static std::vector<Collider2D*> CollidersOf(const std::vector<RaycastHit2D>& hits)
    {
        std::vector<Collider2D*> out;
        for (const RaycastHit2D& hit : hits)
            out.push_back(hit.collider);
        return out;
    }

    // The array starts with one dummy hit. If the query appended instead of replacing, that hit
    // would show up first in the returned list and break the comparisons.
    static std::vector<RaycastHit2D> Intersections(Vector3f origin, Vector3f direction, float distance)
    {
        LabeledArray<RaycastHit2D> hits{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
        hits.push_back(RaycastHit2D{});  // replaced, not appended to
        Manager().GetRayIntersectionAll(Ray(origin, direction), kEveryLayer, hits, distance);
        return {hits.begin(), hits.end()};
    }
};

using Colliders = std::vector<Collider2D*>;


// The box "inside" covers x from -1 to 1 and so contains the origin, while "ahead" begins at x =
// 4.5. The same two queries are run with the start flag on and then off.
TEST_F(Physics2DQueriesTest, ARayStartingInsideAColliderReportsItFirstOnlyWithStartInColliders)
{
    BoxCollider2D* inside = Box("inside", {0, 0, 0}, {2, 2});
    BoxCollider2D* ahead = Box("ahead", {5, 0, 0});

    // The direction has length 3, yet the cast covers 10 units and not 30, which is why the second
    // hit's fraction is 4.5 / 10 = 0.45.
    const std::vector<RaycastHit2D> hits = All({0, 0}, {3, 0});  // any length of direction
    ASSERT_EQ(CollidersOf(hits), (Colliders{inside, ahead}));
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point.x, 0.0f);
    EXPECT_EQ(hits[0].centroid.x, 0.0f);
    // No surface is crossed at the start, so the normal expected for a start collider is the
    // reversed ray direction: a cast along +x gives (-1, 0).
    EXPECT_EQ(hits[0].normal.x, -1.0f);
    EXPECT_EQ(hits[0].normal.y, 0.0f);
    EXPECT_NEAR(hits[1].point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[1].fraction, 0.45f, 1e-5f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-5f);

    // A segment of no length reports only what contains its start.
    LabeledArray<RaycastHit2D> line{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
    // Start and end coincide at a point inside the 2 by 2 box. There is no direction to reverse,
    // so the normal checked below is zero.
    ASSERT_EQ(Manager().LinecastAll({0.5f, 0.5f}, {0.5f, 0.5f}, kEveryLayer, line, -kInf, kInf), 1);
    EXPECT_EQ(line[0].collider, inside);
    EXPECT_EQ(line[0].normal.x, 0.0f);
    EXPECT_EQ(line[0].normal.y, 0.0f);

    // Triggers stay enabled, so the start flag is the one thing that differs from the casts above.
    SetQueryFlags(true, false);
    EXPECT_EQ(CollidersOf(All({0, 0}, {1, 0})), (Colliders{ahead}));
    line.clear();
    EXPECT_EQ(Manager().LinecastAll({0.5f, 0.5f}, {0.5f, 0.5f}, kEveryLayer, line, -kInf, kInf), 0);
}

TEST_F(Physics2DQueriesTest, AColliderCrossedTwiceIsReportedOnceAtItsNearerEntry)
{
    // A zig-zag of edges the ray along y = 0 crosses at x = 2 and x = 4.
    auto* edges = Add<EdgeCollider2D>(Make("edges"), ClassIDs::EdgeCollider2D);
    // The edge at x = 4 comes first in the list, so reporting x = 2 shows that the nearer crossing
    // wins and not the first edge made.
    const Vector2f points[] = {{4, -1}, {4, 1}, {2, 1}, {2, -1}};
    ASSERT_TRUE(edges->SetPoints(points, 4));
    // Without several fixtures the ray could not cross the collider twice as separate hits, and
    // the test would prove nothing.
    ASSERT_GT(edges->GetFixtures().size(), 1u);
    BoxCollider2D* beyond = Box("beyond", {6, 0, 0});

    const std::vector<RaycastHit2D> hits = All({0, 0}, {1, 0});
    ASSERT_EQ(CollidersOf(hits), (Colliders{edges, beyond}));
    EXPECT_NEAR(hits[0].point.x, 2.0f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.2f, 1e-5f);
    // From the far side the other edge is nearer.
    const std::vector<RaycastHit2D> back = All({10, 0}, {-1, 0});
    // Coming from x = 10, the ray meets the box's right side at 6.5 and then the edge at x = 4, so
    // both the order of colliders and the chosen edge are reversed.
    ASSERT_EQ(CollidersOf(back), (Colliders{beyond, edges}));
    EXPECT_NEAR(back[1].point.x, 4.0f, 1e-4f);
}

TEST_F(Physics2DQueriesTest, AConcavePolygonIsOneColliderToRaysAndPoints)
{
    // A U open at the top: its arms, x 0 to 2 and 4 to 6, are separate pieces.
    auto* u = Add<PolygonCollider2D>(Make("u"), ClassIDs::PolygonCollider2D);
    Polygon2D outline;
    // The base fills y from 0 to 1 and the gap between the arms is x from 2 to 4 above it. Queries
    // at y = 2.5 therefore cross both arms and miss the base.
    const Vector2f path[] = {{0, 0}, {0, 4}, {2, 4}, {2, 1}, {4, 1}, {4, 4}, {6, 4}, {6, 0}};
    outline.SetPath(0, path, 8);
    u->SetPolygon(outline);
    u->Recreate(false, nullptr);
    // The merging of hits is tested only if the outline really was split into several fixtures.
    ASSERT_GT(u->GetFixtures().size(), 1u);

    std::vector<RaycastHit2D> hits = All({-1, 2.5f}, {1, 0});
    ASSERT_EQ(CollidersOf(hits), (Colliders{u}));
    EXPECT_NEAR(hits[0].point.x, 0.0f, 1e-4f);
    // Starting in one arm, the other arm does not report the collider again.
    hits = All({1, 2.5f}, {1, 0});
    ASSERT_EQ(CollidersOf(hits), (Colliders{u}));
    EXPECT_EQ(hits[0].fraction, 0.0f);
    // The point (3, 2.5) lies in the gap. A hull around the whole outline would contain it, the
    // convex pieces do not.
    EXPECT_EQ(Manager().OverlapPoint({3, 2.5f}, kEveryLayer, -kInf, kInf), nullptr);
    EXPECT_EQ(Manager().OverlapPoint({5, 2.5f}, kEveryLayer, -kInf, kInf), u);

    // Leaving out start hits works per piece, not per collider. The arm around x = 1 is skipped,
    // but the ray still enters the other arm at x = 4 and reports the same collider there.
    SetQueryFlags(true, false);
    hits = All({1, 2.5f}, {1, 0});
    ASSERT_EQ(CollidersOf(hits), (Colliders{u}));
    EXPECT_NEAR(hits[0].point.x, 4.0f, 1e-4f);
}

TEST_F(Physics2DQueriesTest, TriggersTakePartOnlyWhenRaycastsHitTriggers)
{
    BoxCollider2D* trigger = Box("trigger", {3, 0, 0});
    trigger->SetIsTrigger(true);
    EXPECT_EQ(CollidersOf(All({0, 0}, {1, 0})), (Colliders{trigger}));
    EXPECT_EQ(Manager().OverlapPoint({3, 0}, kEveryLayer, -kInf, kInf), trigger);

    // Start hits stay enabled, so the empty result of the cast from the trigger's centre must come
    // from the trigger flag alone.
    SetQueryFlags(false, true);
    EXPECT_TRUE(All({0, 0}, {1, 0}).empty());
    EXPECT_EQ(Manager().OverlapPoint({3, 0}, kEveryLayer, -kInf, kInf), nullptr);
    EXPECT_TRUE(All({3, 0}, {1, 0}).empty()) << "nor as a start collider";
}

TEST_F(Physics2DQueriesTest, TheLayerMaskSelectsByTheGameObjectsLayer)
{
    BoxCollider2D* box = Box("layered", {3, 0, 0});
    // The layer is changed with no rebuild of the collider, so the queries have to honour the new
    // layer and not one remembered from creation.
    box->GetGameObject().SetLayer(31);  // after the collider was built
    struct Case {
        int32_t mask;
        bool found;
    };
    // Layer 31 is the sign bit of the mask: 0x80000000 selects just that layer, and 0x7FFFFFFF
    // selects the other 31. The cast is required because narrowing an unsigned constant inside
    // braces does not compile.
    for (const Case c : {Case{kEveryLayer, true}, Case{static_cast<int32_t>(0x80000000u), true},
                         Case{0x7FFFFFFF, false}, Case{0, false}, Case{1, false}}) {
        EXPECT_EQ(All({0, 0}, {1, 0}, 10.0f, c.mask).size(), c.found ? 1u : 0u) << std::hex << c.mask;
        EXPECT_EQ(Manager().OverlapPoint({3, 0}, c.mask, -kInf, kInf) != nullptr, c.found) << std::hex << c.mask;
    }
}

TEST_F(Physics2DQueriesTest, TheDepthRangeIsInclusiveAndTakenInEitherOrder)
{
    BoxCollider2D* near = Box("near", {3, 0, 1});
    BoxCollider2D* far = Box("far", {6, 0, 3});
    struct Case {
        float minDepth;
        float maxDepth;
        Colliders expected;
    };
    // With depths 1 and 3, the range 1 to 3 finds both because its ends count, and 3 to 1 means
    // the same range. The pair infinity and 3 reads as 3 and deeper, so it finds just the far box.
    const Case cases[] = {
        {-kInf, kInf, {near, far}}, {1, 3, {near, far}}, {3, 1, {near, far}}, {1, 1, {near}},
        {3, kInf, {far}},           {kInf, 3, {far}},    {-kInf, 0.5f, {}},   {1.5f, 2.5f, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollidersOf(All({0, 0}, {1, 0}, 10.0f, kEveryLayer, c.minDepth, c.maxDepth)), c.expected)
            << c.minDepth << " " << c.maxDepth;
        LabeledArray<Collider2D*> found{LabelAllocator<Collider2D*>(MemoryLabel::Physics)};
        // The point (3, 0) lies in the near box and outside the far one, so the count is 1 exactly
        // when the near box is in the depth range.
        Manager().OverlapPointAll({3, 0}, kEveryLayer, found, c.minDepth, c.maxDepth);
        // The near box comes first in each list that holds it, so testing the first element is
        // enough. The empty check must come before it, as an empty list has no first element.
        EXPECT_EQ(found.size(), c.expected.empty() || c.expected[0] != near ? 0u : 1u);
    }
    // A collider moved to another depth is found there.
    far->GetGameObject().GetTransform()->SetPosition(Vector3f(6, 0, 2));
    // The same range found nothing in the table above. Now the far box sits at depth 2 and is
    // reported.
    EXPECT_EQ(CollidersOf(All({0, 0}, {1, 0}, 10.0f, kEveryLayer, 1.5f, 2.5f)), (Colliders{far}));
}

TEST_F(Physics2DQueriesTest, ManyHitsComeOncePerColliderInFractionOrder)
{
    // 150 boxes made in a scrambled order, three at each of 50 places along
    // the ray (equal fractions), and a zig-zag of edges crossing it 4 times.
    std::vector<BoxCollider2D*> boxes;
    for (int i = 0; i < 150; ++i) {
        // 37 and 50 share no factor, so 50 consecutive values of i visit each place once, in the
        // order 0, 37, 24, 11 and so on.
        const int place = (i * 37) % 50;
        // Boxes at one place have i values 50 apart, and 50 % 3 is 2, so the three of them get the
        // depths 0, 1 and 2 in some order.
        boxes.push_back(Box("box", {2.0f + place * 2.0f, 0, static_cast<float>(i % 3)}));
    }
    auto* edges = Add<EdgeCollider2D>(Make("edges"), ClassIDs::EdgeCollider2D);
    // The nearest crossing of y = 0 is at x = 30.5, which is the one hit expected for this
    // collider.
    const Vector2f points[] = {{30.5f, -1}, {30.5f, 1}, {50.5f, 1}, {50.5f, -1}, {70.5f, -1}, {70.5f, 1}};
    ASSERT_TRUE(edges->SetPoints(points, 6));

    const std::vector<RaycastHit2D> hits = All({0, 0}, {1, 0}, 200.0f);
    // 150 boxes and one edge collider, however many of its edges are crossed.
    ASSERT_EQ(hits.size(), 151u);
    // Equal neighbours are allowed, because the three boxes at a place are met at the same
    // fraction.
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i - 1].fraction, hits[i].fraction) << i;
    Colliders colliders = CollidersOf(hits);
    // Sorting by address puts repeated colliders next to each other, where adjacent_find would see
    // them.
    std::sort(colliders.begin(), colliders.end());
    EXPECT_EQ(std::adjacent_find(colliders.begin(), colliders.end()), colliders.end());
    for (const RaycastHit2D& hit : hits) {
        // The ray starts at x = 0 and runs along +x, so the distance and the hit's x must agree.
        EXPECT_NEAR(hit.distance, hit.point.x, 1e-3f);
        if (hit.collider == edges) {
            EXPECT_NEAR(hit.point.x, 30.5f, 1e-4f);
        }
    }
}

TEST_F(Physics2DQueriesTest, RaycastCopiesTheNearestHitsAndScalesFractionsForAnEndlessRay)
{
    BoxCollider2D* first = Box("first", {3, 0, 0});
    Box("second", {6, 0, 0});
    Box("third", {9, 0, 0});

    RaycastHit2D hits[2];
    // Three boxes lie within the 20 units but the buffer holds two, so the count returned is that
    // of the hits copied, nearest first.
    ASSERT_EQ(Manager().Raycast({0, 0}, {1, 0}, kEveryLayer, hits, 2, 20.0f, -kInf, kInf), 2);
    EXPECT_NEAR(hits[0].fraction, 2.5f / 20.0f, 1e-5f);
    EXPECT_NEAR(hits[1].fraction, 5.5f / 20.0f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);

    // A fraction of an infinite length would be useless, so the fraction is given in units: 2.5
    // for the box whose side is at x = 2.5.
    ASSERT_EQ(Manager().Raycast({0, 0}, {1, 0}, kEveryLayer, hits, 1, kInf, -kInf, kInf), 1);
    EXPECT_EQ(hits[0].collider, first);
    EXPECT_NEAR(hits[0].fraction, 2.5f, 1e-2f) << "reads as units along the ray";
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-2f);
    // A null buffer goes together with a capacity of zero, and the count is then 0 although boxes
    // are in the way.
    EXPECT_EQ(Manager().Raycast({0, 0}, {1, 0}, kEveryLayer, nullptr, 0, kInf, -kInf, kInf), 0);

    // RaycastAll appends, scaling only what it appended.
    LabeledArray<RaycastHit2D> all{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
    // An entry that was there before the call. Its fraction of 0.5 must survive, while the three
    // new ones are scaled.
    all.push_back(RaycastHit2D{{}, {}, {}, 7.0f, 0.5f, nullptr});
    // The result is the size of the array after the call, 1 + 3 = 4, not the number of hits added.
    ASSERT_EQ(Manager().RaycastAll({0, 0}, {1, 0}, kEveryLayer, all, kInf, -kInf, kInf), 4);
    EXPECT_EQ(all[0].fraction, 0.5f);
    EXPECT_NEAR(all[3].fraction, 8.5f, 1e-2f);
}

TEST_F(Physics2DQueriesTest, NonFiniteInputCastsNothing)
{
    Box("box", {3, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector2f origin;
        Vector2f direction;
        float distance;
    };
    // The cases spoil the origin or the direction, and the last one pairs an infinite origin with
    // an infinite distance.
    for (const Case& c : {Case{{nan, 0}, {1, 0}, 10}, Case{{kInf, 0}, {1, 0}, 10}, Case{{0, 0}, {nan, 0}, 10},
                          Case{{-kInf, 0}, {1, 0}, kInf}}) {
        EXPECT_TRUE(All(c.origin, c.direction, c.distance).empty()) << c.origin.x << " " << c.distance;
        EXPECT_TRUE(Intersections({c.origin.x, c.origin.y, -5}, {c.direction.x, c.direction.y, 1}, c.distance)
                        .empty());
    }
    // A distance whose end is not finite falls back to 100000 units.
    EXPECT_EQ(All({0, 0}, {1, 0}, std::numeric_limits<float>::max()).size(), 1u);
    // A distance that is not a number also takes the fallback, whereas the same value in an origin
    // or a direction cancels the cast.
    EXPECT_EQ(All({0, 0}, {1, 0}, nan).size(), 1u);
    EXPECT_EQ(Manager().OverlapPoint({nan, 0}, kEveryLayer, -kInf, kInf), nullptr);
}

TEST_F(Physics2DQueriesTest, RayIntersectionsComeInTheOrderTheRayMeetsTheirDepths)
{
    BoxCollider2D* shallow = Box("shallow", {0, 0, 1}, {2, 2});
    BoxCollider2D* middle = Box("middle", {0, 0, 5}, {2, 2});
    BoxCollider2D* deep = Box("deep", {0, 0, 9}, {2, 2});
    Box("aside", {0, 20, 5}, {2, 2});

    // From z = -10 towards +z, drifting in x by 0.1 per unit of depth.
    const Vector3f direction(0.1f, 0, 1);
    // The direction is not a unit vector. Its length, about 1.005, is the distance along the ray
    // for each unit of depth.
    const float length = std::sqrt(1.01f);
    // The drift keeps the ray within the boxes' x range of -1 to 1: it passes x = -0.9 at depth 1,
    // -0.5 at depth 5 and -0.1 at depth 9.
    std::vector<RaycastHit2D> hits = Intersections({-2, 0, -10}, direction, 40.0f);
    ASSERT_EQ(CollidersOf(hits), (Colliders{shallow, middle, deep}));
    // Going from z = -10 to z = 1 takes 11 units of depth, about 11.05 along the ray, so the
    // fraction of 40 is about 0.276.
    const float t = 11.0f * length;  // where the ray reaches z = 1
    EXPECT_NEAR(hits[0].point.x, -2.0f + 1.1f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, t / 40.0f, 1e-5f);
    // For ray intersections the distance field repeats the fraction and is not a length, unlike in
    // the 2D casts above.
    EXPECT_EQ(hits[0].distance, hits[0].fraction);

    // Running the other way from z = 20, the ray reaches depth 9 after 11 units, so the order of
    // the hits reverses.
    hits = Intersections({-2, 0, 20}, {0.1f, 0, -1}, kInf);
    ASSERT_EQ(CollidersOf(hits), (Colliders{deep, middle, shallow}));
    EXPECT_NEAR(hits[0].fraction, 11.0f * length, 1e-3f) << "the ray parameter itself";

    // The end depth limits what is met; a ray that keeps its depth meets nothing.
    EXPECT_EQ(CollidersOf(Intersections({-2, 0, -10}, direction, 12.0f * length)), (Colliders{shallow}));
    // The ray passes through the outline of "middle" at its very depth of 5, and still reports
    // nothing because it crosses no depth.
    EXPECT_TRUE(Intersections({-2, 0, 5}, {1, 0, 0}, 40.0f).empty());
    EXPECT_TRUE(Intersections({-2, 0, 5}, {1, 0, 0}, kInf).empty());

    RaycastHit2D two[2];
    ASSERT_EQ(Manager().GetRayIntersection(Ray({-2, 0, -10}, direction), kEveryLayer, two, 2, 40.0f), 2);
    EXPECT_EQ(two[0].collider, shallow);
    EXPECT_EQ(two[1].collider, middle);
    EXPECT_EQ(Manager().GetRayIntersection(Ray({-2, 0, -10}, direction), kEveryLayer, nullptr, 0, 40.0f), 0);
}

TEST_F(Physics2DQueriesTest, OverlapPointFindsTheColliderAtTheLowestDepth)
{
    BoxCollider2D* back = Box("back", {0, 0, 4}, {2, 2});
    BoxCollider2D* front = Box("front", {0.5f, 0, -2}, {2, 2});
    BoxCollider2D* elsewhere = Box("elsewhere", {5, 0, -9});
    (void)elsewhere;
    // Both boxes contain (0.2, 0) and the one at depth -2 wins over the one at 4. The box at depth
    // -9 is lower still but does not contain the point.
    EXPECT_EQ(Manager().OverlapPoint({0.2f, 0}, kEveryLayer, -kInf, kInf), front);
    LabeledArray<Collider2D*> found{LabelAllocator<Collider2D*>(MemoryLabel::Physics)};
    found.push_back(elsewhere);  // replaced
    ASSERT_EQ(Manager().OverlapPointAll({0.2f, 0}, kEveryLayer, found, -kInf, kInf), 2);
    EXPECT_EQ(Colliders(found.begin(), found.end()), (Colliders{front, back}));
    // The front box starts at x = -0.5, so this point lies in the back box alone.
    EXPECT_EQ(Manager().OverlapPoint({-0.9f, 0}, kEveryLayer, -kInf, kInf), back);
    EXPECT_EQ(Manager().OverlapPoint({3, 3}, kEveryLayer, -kInf, kInf), nullptr);
    // A collider on a body is found where its body has carried it.
    BoxCollider2D* moving = Box("moving", {20, 0, 0});
    AddBody(&moving->GetGameObject());
    settings->OnAwake(0);
    // 25 steps of 0.02 make half a second, in which the body falls roughly 1.2 units.
    Step(25);
    const float y = moving->GetGameObject().GetTransform()->GetPosition().y;
    // Below -0.5 the top of the unit box is under y = 0, so the point at y = 0.4, which was inside
    // at the start, must now be free.
    ASSERT_LT(y, -0.5f);
    EXPECT_EQ(Manager().OverlapPoint({20, y}, kEveryLayer, -kInf, kInf), moving);
    EXPECT_EQ(Manager().OverlapPoint({20, 0.4f}, kEveryLayer, -kInf, kInf), nullptr);
}

}  // namespace Queries2DTests
