#include "Runtime/physics/2d/Raycast2DQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/OverlapPointQuery2D.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"

namespace {

// Segments this short or shorter (squared length 2^-46) are not cast.
constexpr float kShortestSquaredLength = 1.4210855e-14f;

bool StartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->GetRaycastsStartInColliders();
}

// A fraction's order as an unsigned integer: fractions are never negative, and
// the bit patterns of non-negative floats order as the floats do (-0 is made +0).
uint32_t FractionBits(float fraction)
{
    const float canonical = fraction + 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &canonical, sizeof(bits));
    return bits;
}

// Below this many hits the keys are sorted directly.
constexpr size_t kDirectSortLimit = 64;

uint64_t KeyOf(const RaycastHit2D& hit, size_t position)
{
    return (static_cast<uint64_t>(FractionBits(hit.fraction)) << 32) | position;
}

// Above this many keys a bucket is sorted on its own before the final pass.
constexpr size_t kInsertionSortLimit = 16;

// Sorts keys that are already in order but within runs of at most a few
// (kInsertionSortLimit) keys: each key moves back past the few larger ones
// before it, in one pass whose branches mostly go the same way.
void InsertionSort(uint64_t* first, uint64_t* last)
{
    for (uint64_t* i = first + 1; i < last; ++i) {
        const uint64_t key = *i;
        if (*(i - 1) <= key)
            continue;
        uint64_t* j = i;
        do {
            *j = *(j - 1);
            --j;
        } while (j != first && *(j - 1) > key);
        *j = key;
    }
}

// The hits' keys (fraction bits, then position) in ascending order.
// Fractions run from 0 to 1 and spread along the segment, so longer runs are
// dealt into one bucket per hit by fraction (in linear time) and only each
// bucket is then sorted: a few keys each, all of them when every fraction is
// the same.
LabeledArray<uint64_t> SortedKeys(const RaycastHit2D* hits, size_t count)
{
    LabeledArray<uint64_t> keys{LabelAllocator<uint64_t>(MemoryLabel::Physics)};
    keys.resize(count);
    if (count <= kDirectSortLimit) {
        for (size_t i = 0; i < count; ++i)
            keys[i] = KeyOf(hits[i], i);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    auto bucketOf = [count](float fraction) {
        const float scaled = fraction * static_cast<float>(count);
        return scaled < static_cast<float>(count) ? static_cast<size_t>(scaled) : count - 1;
    };
    LabeledArray<uint32_t> ends{LabelAllocator<uint32_t>(MemoryLabel::Physics)};
    ends.resize(count + 1);
    for (size_t i = 0; i < count; ++i)
        ++ends[bucketOf(hits[i].fraction) + 1];
    for (size_t b = 1; b <= count; ++b)
        ends[b] += ends[b - 1];
    for (size_t i = 0; i < count; ++i)
        keys[ends[bucketOf(hits[i].fraction)]++] = KeyOf(hits[i], i);
    // ends[b] is now where bucket b ends (and b + 1 begins). Keys are out of
    // order only within a bucket: the rare large bucket is sorted on its own,
    // then one insertion pass over all keys sorts the small ones.
    for (size_t b = 0, begin = 0; b < count; begin = ends[b++])
        if (ends[b] - begin > kInsertionSortLimit)
            std::sort(keys.data() + begin, keys.data() + ends[b]);
    InsertionSort(keys.data(), keys.data() + count);
    return keys;
}

}  // namespace

int Raycast2DQuery::Run()
{
    LabeledArray<RaycastHit2D>& hits = *results;
    m_First = hits.size();
    m_StartCount = 0;
    m_SeveralShapes = false;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return static_cast<int>(hits.size());
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float lengthSquared = dx * dx + dy * dy;
    if (StartInColliders())
        AddStartHits(lengthSquared);
    // A non-finite segment (from non-finite input) is not handed to the world.
    if (lengthSquared > kShortestSquaredLength && std::isfinite(lengthSquared)) {
        world->RayCast(this, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
        KeepAcceptedHits();
    }
    return static_cast<int>(hits.size());
}

void Raycast2DQuery::AddStartHits(float lengthSquared)
{
    LabeledArray<Collider2D*> inside{LabelAllocator<Collider2D*>(MemoryLabel::Physics)};
    OverlapPointQuery2D overlap;
    overlap.point = start;
    overlap.filter = filter;
    overlap.results = &inside;
    if (overlap.Run() == 0)
        return;
    Vector2f back;
    if (lengthSquared > kShortestSquaredLength) {
        const float length = std::sqrt(lengthSquared);
        back = Vector2f((start.x - end.x) / length, (start.y - end.y) / length);
    }
    for (Collider2D* collider : inside)
        results->push_back(RaycastHit2D{start, start, back, 0.0f, 0.0f, collider});
    m_StartCount = inside.size();
}

float Raycast2DQuery::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction)
{
    // The whole filter runs here, on what the fixture Box2D has just read
    // carries, so no collider is visited. Rejected and accepted fixtures
    // alike leave the cast unclipped: -1 only tells Box2D not to clip.
    if (!filter.Accepts(fixture))
        return -1.0f;
    if (FixtureQueryKey::Of(fixture).severalShapes)
        m_SeveralShapes = true;
    Collider2D* collider = ColliderOf(fixture);
    RaycastHit2D& hit = results->emplace_back();
    hit.centroid = Vector2f(point.x, point.y);
    hit.point = hit.centroid;
    hit.normal = Vector2f(normal.x, normal.y);
    hit.distance = DistanceFromStart(hit.point, fraction);
    hit.fraction = fraction;
    hit.collider = collider;
    return 1.0f;
}

void Raycast2DQuery::KeepAcceptedHits()
{
    LabeledArray<RaycastHit2D>& hits = *results;
    const size_t castFirst = m_First + m_StartCount;
    const size_t count = hits.size() - castFirst;
    if (count == 0)
        return;
    // The collected hits in fraction order: 8-byte keys (fraction bits, then
    // the order Box2D met them) are sorted instead of the 40-byte records, so
    // the first hit on a collider in this order is the one to keep: the
    // smallest fraction, the earliest met among equal ones.
    LabeledArray<uint64_t> order = SortedKeys(hits.data() + castFirst, count);

    // Each record moves once, following the cycles of the permutation in
    // place; a placed position is marked by pointing at itself.
    RaycastHit2D* sorted = hits.data() + castFirst;
    auto source = [&order](size_t j) { return static_cast<size_t>(static_cast<uint32_t>(order[j])); };
    for (size_t cycle = 0; cycle < count; ++cycle) {
        if (source(cycle) == cycle)
            continue;
        const RaycastHit2D first = sorted[cycle];
        size_t to = cycle;
        for (size_t from = source(to); from != cycle; from = source(to)) {
            sorted[to] = sorted[from];
            order[to] = to;
            to = from;
        }
        sorted[to] = first;
        order[to] = to;
    }

    // Every collected hit passed the filter: only repeats are dropped. One
    // shape is met once per cast, so a collider of one shape can only repeat
    // a start hit; one of several shapes any hit kept before.
    if (m_StartCount == 0 && !m_SeveralShapes)
        return;
    size_t kept = 0;
    for (size_t k = 0; k < count; ++k) {
        const RaycastHit2D& hit = sorted[k];
        if (m_StartCount != 0 && FindHitOn(hit.collider, hits.data() + m_First, m_StartCount))
            continue;
        if (m_SeveralShapes && hit.collider->GetFixtures().size() > 1 && FindHitOn(hit.collider, sorted, kept))
            continue;
        if (kept != k)
            sorted[kept] = hit;
        ++kept;
    }
    hits.resize(castFirst + kept);
}

float Raycast2DQuery::DistanceFromStart(const Vector2f& point, float fraction) const
{
    if (!(fraction > 0.0f))
        return 0.0f;
    const float dx = point.x - start.x;
    const float dy = point.y - start.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Raycast2DQuery::FindHitOn(const Collider2D* collider, const RaycastHit2D* hits, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (hits[i].collider == collider)
            return true;
    return false;
}
