/*
 * Checks ray casts, capsule sweeps and sphere overlaps of the physics manager against a few box
 * colliders whose hit distances can be worked out by hand. The fixture starts the scene before
 * each test, and its helpers place the boxes and put colliders in address order, so the order of
 * the hits does not matter. RaycastAll and OverlapSphere return references to lists that their
 * next call overwrites, so a result has to be checked or copied before the same query runs again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "ColliderTestSupport.h"
#include "Runtime/physics/BoxCollider.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargestFloat = 3.4028235e38f;
constexpr uint32_t kEveryLayer = 0xFFFFFFFF;
const Ray kDown({0, 10, 0}, {0, -1, 0});

class PhysicsQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = StartPhysicsScene();
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    // A static box collider of the given size centred at position, on the layer.
    static BoxCollider* Box(Vector3f position, Vector3f size, uint32_t layer = 0, bool trigger = false)
    {
        GameObject* go = Node("Box");
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        auto* box = AddTo<BoxCollider>(go, "BoxCollider");
        box->SetSize(size);
        if (trigger)
            box->SetIsTrigger(true);
        return box;
    }

    static std::vector<Collider*> CollidersOf(const std::vector<RaycastHit>& hits)
    {
        std::vector<Collider*> colliders;
        for (const RaycastHit& hit : hits)
            colliders.push_back(hit.collider);
        std::sort(colliders.begin(), colliders.end());
        return colliders;
    }

    // Takes its argument by value, so sorting works on a copy and not on the list OverlapSphere
    // returned by reference.
    static std::vector<Collider*> Sorted(std::vector<Collider*> colliders)
    {
        std::sort(colliders.begin(), colliders.end());
        return colliders;
    }

    PhysicsManager* manager = nullptr;
};

}  // namespace

TEST_F(PhysicsQueries, LayerMasksSelectTheShapesEveryQueryConsiders)
{
    // The floor's top is at 0.5 and the crate spans y 2 to 4, so the downward ray meets the crate
    // after 6 m and the floor after 9.5 m.
    BoxCollider* floor = Box({0, 0, 0}, {20, 1, 20});
    BoxCollider* crate = Box({0, 3, 0}, {2, 2, 2}, 2);

    struct Case {
        uint32_t mask;
        Collider* closest;
        std::vector<Collider*> all;
    };
    const Case cases[] = {
        {kEveryLayer, crate, {floor, crate}},
        {~(1u << 2), floor, {floor}},
        {1u << 2, crate, {crate}},
        {0, nullptr, {}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // A distance no hit could give, so an untouched record can be told from a rewritten one.
        hit.distance = -7.0f;
        const bool hits = manager->Raycast(kDown, hit, 100.0f, c.mask);
        EXPECT_EQ(hits, c.closest != nullptr) << c.mask;
        EXPECT_EQ(hit.collider, c.closest) << c.mask;
        if (!hits) {
            EXPECT_EQ(hit.distance, -7.0f) << "a miss leaves the record";
        }
        // Raycast takes the distance before the mask, RaycastAll and CapsuleCast the mask before
        // the distance. Floats and integers convert into each other silently, so swapped arguments
        // would still compile.
        EXPECT_EQ(CollidersOf(manager->RaycastAll(kDown, c.mask, 100.0f)), Sorted(c.all)) << c.mask;
        // The sphere spans y 0.5 to 2.5: it reaches into the crate but only touches the floor's
        // top, so mere contact counts as an overlap.
        EXPECT_EQ(Sorted(manager->OverlapSphere({0, 1.5f, 0}, 1.0f, c.mask)), Sorted(c.all)) << c.mask;
        RaycastHit swept;
        EXPECT_EQ(manager->CapsuleCast({0, 9, 0}, {0, 10, 0}, 0.5f, {0, -1, 0}, swept, c.mask, 100.0f),
                  c.closest != nullptr)
            << c.mask;
        EXPECT_EQ(swept.collider, c.closest) << c.mask;
    }
}

TEST_F(PhysicsQueries, ClosestHitsFillTheRecordFromTheKit)
{
    BoxCollider* floor = Box({0, 0, 0}, {20, 1, 20});
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(Ray({1, 10, 2}, {0, -1, 0}), hit, 100.0f, kEveryLayer));
    EXPECT_EQ(hit.collider, floor);
    ExpectNear(hit.point, {1, 0.5f, 2});
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
    EXPECT_FALSE(manager->Raycast(Ray({1, 10, 2}, {0, -1, 0}), hit, 9.0f, kEveryLayer)) << "short of the floor";

    // Coinciding capsule ends sweep a sphere.
    RaycastHit swept;
    swept.u = swept.v = 3.0f;
    // The sphere's lowest point starts at 9.5, so it travels 9 m to the floor's top at 0.5, half a
    // metre less than the ray.
    ASSERT_TRUE(manager->CapsuleCast({1, 10, 2}, {1, 10, 2}, 0.5f, {0, -1, 0}, swept, kEveryLayer, 100.0f));
    EXPECT_EQ(swept.collider, floor);
    EXPECT_NEAR(swept.distance, 9.0f, 1e-3f);
    ExpectNear(swept.normal, {0, 1, 0}, 1e-4f);
    EXPECT_EQ(swept.u, 0.0f);
    EXPECT_EQ(swept.v, 0.0f);
}

// Rays take an infinite distance as the largest float; sweeps as 1,000,000 m.
TEST_F(PhysicsQueries, InfiniteDistancesAreTheLargestFloatForRaysAndAMillionMetresForSweeps)
{
    // The near box begins at x = 499.5. The far one begins at z = 1,999,500, past the sweep limit
    // but within reach of an infinite ray.
    BoxCollider* near = Box({500, 0, 0}, {1, 1, 1});
    BoxCollider* far = Box({0, 0, 2000000}, {1000, 1000, 1000});
    const Ray east({0, 0, 0}, {1, 0, 0});
    const Ray north({0, 0, 0}, {0, 0, 1});

    RaycastHit infinite;
    RaycastHit largest;
    ASSERT_TRUE(manager->Raycast(north, infinite, kInfinity, kEveryLayer));
    ASSERT_TRUE(manager->Raycast(north, largest, kLargestFloat, kEveryLayer));
    EXPECT_EQ(infinite.collider, far);
    // Compares the records byte for byte, so infinity must act exactly like the largest float, not
    // merely come close.
    EXPECT_EQ(std::memcmp(&infinite, &largest, sizeof(RaycastHit)), 0);
    EXPECT_EQ(CollidersOf(manager->RaycastAll(north, kEveryLayer, kInfinity)), std::vector<Collider*>{far});

    RaycastHit swept;
    EXPECT_FALSE(manager->CapsuleCast({0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 1}, swept, kEveryLayer, kInfinity))
        << "the far box lies beyond a million metres";
    ASSERT_TRUE(manager->CapsuleCast({0, 0, 0}, {0, 0, 0}, 0.5f, {1, 0, 0}, swept, kEveryLayer, kInfinity));
    EXPECT_EQ(swept.collider, near);
    // The sphere's radius shortens 499.5 to 499. An error in the swept fraction is multiplied by
    // 1,000,000, so 5e-8 already makes 0.05 m, which is why the tolerance is wide.
    EXPECT_NEAR(swept.distance, 499.0f, 0.05f) << "a million metres times the fraction swept";
    RaycastHit ray;
    ASSERT_TRUE(manager->Raycast(east, ray, kInfinity, kEveryLayer));
    EXPECT_EQ(ray.collider, near);
}

TEST_F(PhysicsQueries, RaycastAllReportsEveryBoxOnceAndTheNextCallReplacesTheList)
{
    std::vector<Collider*> stack;
    for (int i = 0; i < 3; ++i)
        stack.push_back(Box({0, float(i) * 2.0f, 0}, {1, 1, 1}));
    BoxCollider* aside = Box({5, 0, 0}, {1, 1, 1});

    const std::vector<RaycastHit>& hits = manager->RaycastAll(kDown, kEveryLayer, 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(CollidersOf(hits), Sorted(stack));
    for (const RaycastHit& hit : hits) {
        // The expected height comes from the collider that was hit, so the check holds in whatever
        // order the hits arrive. 0.5 is half the box's height.
        const float top = hit.collider->GetGameObject().GetTransform()->GetPosition().y + 0.5f;
        EXPECT_NEAR(hit.distance, 10.0f - top, 1e-4f) << "each box's own nearest hit";
        EXPECT_NEAR(hit.point.y, top, 1e-4f);
    }

    // From here on hits shows the new contents as well, so everything about the first cast has to
    // be checked above.
    const std::vector<RaycastHit>& again = manager->RaycastAll(Ray({5, 10, 0}, {0, -1, 0}), kEveryLayer, 100.0f);
    EXPECT_EQ(&again, &hits) << "one shared list";
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].collider, aside);
    EXPECT_TRUE(manager->RaycastAll(Ray({5, 10, 0}, {0, 1, 0}), kEveryLayer, 100.0f).empty());
}

TEST_F(PhysicsQueries, TriggersStopRaysOnlyWhenTheSettingsSaySo)
{
    // The setting takes effect on triggers made after it, each pair in a place of its own.
    for (bool hitTriggers : {true, false}) {
        SetRaycastsHitTriggers(*manager, hitTriggers);
        const float x = hitTriggers ? 0.0f : 100.0f;
        BoxCollider* floor = Box({x, 0, 0}, {20, 1, 20});
        // Spans y 2 to 6: a ray that sees triggers stops here after 4 m, otherwise it goes on to
        // the floor at 9.5 m.
        BoxCollider* trigger = Box({x, 4, 0}, {4, 4, 4}, 0, true);
        Collider* expected = hitTriggers ? static_cast<Collider*>(trigger) : floor;
        const Ray down({x, 10, 0}, {0, -1, 0});
        RaycastHit hit;
        ASSERT_TRUE(manager->Raycast(down, hit, 100.0f, kEveryLayer)) << hitTriggers;
        EXPECT_EQ(hit.collider, expected) << hitTriggers;
        EXPECT_EQ(manager->RaycastAll(down, kEveryLayer, 100.0f).size(), hitTriggers ? 2u : 1u) << hitTriggers;
        // Overlaps and sweeps see triggers and solids alike.
        EXPECT_EQ(Sorted(manager->OverlapSphere({x, 1.5f, 0}, 1.0f, kEveryLayer)), Sorted({floor, trigger}))
            << hitTriggers;
        RaycastHit swept;
        ASSERT_TRUE(manager->CapsuleCast({x, 10, 0}, {x, 10, 0}, 0.5f, {0, -1, 0}, swept, kEveryLayer, 100.0f));
        EXPECT_EQ(swept.collider, trigger) << hitTriggers;
    }
}

TEST_F(PhysicsQueries, OverlapSphereTestsEachCandidateExactlyAndReusesItsList)
{
    // The corner at (1, 1, 1) is sqrt(0.75) = 0.87 m from the sphere's centre, just inside the 0.9
    // m radius.
    BoxCollider* touching = Box({0, 0, 0}, {2, 2, 2});
    // Its bounds meet the sphere's, its volume does not.
    Box({3.3f, 3.3f, 3.3f}, {2, 2, 2});
    // The second box's corner at (2.3, 2.3, 2.3) is 0.8 m away on each axis but 1.39 m in a
    // straight line, so a test of bounds alone would report it too.
    const std::vector<Collider*>& found = manager->OverlapSphere({1.5f, 1.5f, 1.5f}, 0.9f, kEveryLayer);
    EXPECT_EQ(found, std::vector<Collider*>{touching});
    const std::vector<Collider*>& none = manager->OverlapSphere({50, 50, 50}, 1.0f, kEveryLayer);
    EXPECT_EQ(&none, &found);
    EXPECT_TRUE(none.empty());
}

// Values no caller should pass still give an answer, never a fault.
TEST_F(PhysicsQueries, NonFiniteAndNegativeInputsAreAnsweredWithoutFault)
{
    Box({0, 0, 0}, {20, 1, 20});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ray rays[] = {Ray({nan, 10, 0}, {0, -1, 0}), Ray({0, 10, 0}, {nan, nan, nan}), Ray({0, 10, 0}, {0, 0, 0})};
    for (const Ray& ray : rays) {
        RaycastHit hit;
        EXPECT_FALSE(manager->Raycast(ray, hit, 100.0f, kEveryLayer));
        EXPECT_TRUE(manager->RaycastAll(ray, kEveryLayer, 100.0f).empty());
    }
    RaycastHit hit;
    // kDown would meet the floor at 9.5 m, so these misses come from the distance alone.
    EXPECT_FALSE(manager->Raycast(kDown, hit, -1.0f, kEveryLayer));
    EXPECT_FALSE(manager->Raycast(kDown, hit, nan, kEveryLayer));
    EXPECT_FALSE(manager->CapsuleCast({0, 10, 0}, {0, 10, 0}, 0.5f, {0, -1, 0}, hit, kEveryLayer, -100.0f));
    EXPECT_FALSE(manager->CapsuleCast({nan, 10, 0}, {0, 10, 0}, 0.5f, {0, -1, 0}, hit, kEveryLayer, 100.0f));
    // The centre lies inside the floor, so it is the negative radius that makes this empty.
    EXPECT_TRUE(manager->OverlapSphere({0, 0, 0}, -1.0f, kEveryLayer).empty());
    EXPECT_TRUE(manager->OverlapSphere({nan, 0, 0}, 1.0f, kEveryLayer).empty());
}
