/*
 * Answers raycasts against the physics scene, in batches or one at a time. A batch makes one
 * overlap query around all its segments, sorts the shapes found by centre x in Candidates, and
 * then tests each segment only against shapes whose boxes come near it, keeping the closest
 * non-trigger hit. Lock and Unlock surround each kit raycast of a batch. A single ray goes through
 * the PhysicsManager instead. CreateRaycastService and DestroyRaycastService install and remove
 * the instance.
 */
#include "Runtime/physics/PhysXRaycast.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"

namespace {

constexpr float kBoundsMargin = 0.00001f;
constexpr float kShortestSegment = 0.000001f;
constexpr uint32_t kMaxCandidates = 256;
// Impact point and normal.
constexpr uint32_t kHitPointAndNormal = NxRaycastImpact | NxRaycastNormal;

// Reads errno, so it must be called straight after the semaphore call that failed, before anything
// else can overwrite it.
void ReportSemaphoreFailure(const char* verb, int line)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Failed to %s a semaphore (errno:%d)\n", verb, errno);
    ReportLogEntry(text, 0, "", line, kLogModeError, 0, 0);
}

Vector3f Min(const Vector3f& a, const Vector3f& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3f Max(const Vector3f& a, const Vector3f& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
Vector3f Abs(const Vector3f& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
NxVec3 ToKit(const Vector3f& v) { return {v.x, v.y, v.z}; }
Vector3f FromKit(const NxVec3& v) { return {v.x, v.y, v.z}; }

// A collider without a body reports its own instance id in the body's place.
RaycastServiceHit HitOn(const Collider& collider, const Vector3f& point, const Vector3f& normal)
{
    const Rigidbody* body = collider.GetAttachedRigidbody();
    return {point, normal, collider.GetInstanceID(),
            body != nullptr ? body->GetInstanceID() : collider.GetInstanceID()};
}

// The candidates of a batch: the shapes whose bounds meet the batch's, with
// their bounds grown by the margin, sorted by the x of their centres so that
// a segment looks only at those whose x range can reach it.
class Candidates {
public:
    struct Candidate {
        Vector3f centre;
        Vector3f extent;
        NxShape* shape;
        uint32_t order;  // in the scene's answer: the earlier wins a tie
    };

    // Takes the scene's answer.
    void Gather(NxShape* const* shapes, uint32_t count)
    {
        // The arrays hold kMaxCandidates entries, so count must not exceed that; BatchIntersect
        // passes the same limit to the scene query.
        m_Count = count;
        m_WidestX = 0.0f;
        for (uint32_t c = 0; c < count; ++c) {
            NxBounds3 bounds;
            shapes[c]->getWorldBounds(bounds);
            const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
            const Vector3f margin(kBoundsMargin, kBoundsMargin, kBoundsMargin);
            // The position in the scene's answer is saved here because the sort below loses it.
            m_All[c] = {(min + max) * 0.5f, (max - min) * 0.5f + margin, shapes[c], c};
            m_WidestX = std::max(m_WidestX, m_All[c].extent.x);
        }
        std::sort(m_All.begin(), m_All.begin() + count,
                  [](const Candidate& a, const Candidate& b) { return a.centre.x < b.centre.x; });
        // A plain copy of the sorted centres, index for index with m_All, for the binary searches
        // in Reaching.
        for (uint32_t c = 0; c < count; ++c)
            m_CentreX[c] = m_All[c].centre.x;
    }
    // The candidates whose x range can meet a box around centre x with half
    // extent x plus margin: [first, last).
    void Reaching(float x, float extent, float margin, uint32_t& first, uint32_t& last) const
    {
        // The widest extent stands in for every candidate's own, so none is missed, though some
        // returned may still be too far away. With widest 2 and a segment box at x 10 with extent
        // 3, centres from about 5 to 15 qualify; one at 4.9 ends at 6.9 at most, short of the
        // segment's 7.
        const float reach = m_WidestX + extent + margin;
        first = uint32_t(std::lower_bound(m_CentreX.begin(), m_CentreX.begin() + m_Count, x - reach) -
                         m_CentreX.begin());
        last = uint32_t(std::upper_bound(m_CentreX.begin() + first, m_CentreX.begin() + m_Count, x + reach) -
                        m_CentreX.begin());
    }
    const Candidate& operator[](uint32_t c) const { return m_All[c]; }

    // How far apart the candidate's box and the box around centre are (<= 0: they meet).
    static float Gap(const Candidate& candidate, const Vector3f& centre, const Vector3f& extent)
    {
        // On each axis this is the centre distance less both half extents; the largest decides, as
        // boxes apart on one axis do not meet. Centres 5 apart on x with half extents 2 and 1 give
        // 2, whatever negative values y and z have.
        const Vector3f d = Abs(candidate.centre - centre) - candidate.extent - extent;
        return std::max(d.x, std::max(d.y, d.z));
    }

private:
    std::array<Candidate, kMaxCandidates> m_All;
    std::array<float, kMaxCandidates> m_CentreX;
    uint32_t m_Count = 0;
    float m_WidestX = 0.0f;
};

}  // namespace

// The semaphore starts at 0 because it never stands for a free lock: m_Count does that, and the
// semaphore only wakes waiters.
PhysXRaycast::PhysXRaycast(SemaphoreInit makeSemaphore) : m_HasSemaphore(makeSemaphore(&m_Semaphore, 0, 0) == 0)
{
    if (!m_HasSemaphore)
        ReportSemaphoreFailure("open", __LINE__);
}

PhysXRaycast::~PhysXRaycast()
{
    if (m_HasSemaphore && sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", __LINE__);
}

// m_Count counts the holder plus the waiters. The first thread raises it to 1 and enters without a
// semaphore call; a second raises it to 2 and sleeps until the holder's Unlock brings it to 1 and
// posts. On this path a thread that locks twice waits for itself.
void PhysXRaycast::Lock()
{
    if (!m_HasSemaphore) {
        m_Fallback.lock();
        return;
    }
    if (m_Count.fetch_add(1, std::memory_order_acq_rel) + 1 == 1)
        return;
    int result;
    // A signal can end sem_wait early with EINTR; without the retry the thread would go on while
    // another still holds the lock.
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportSemaphoreFailure("wait on", __LINE__);
}

void PhysXRaycast::Unlock()
{
    if (!m_HasSemaphore) {
        m_Fallback.unlock();
        return;
    }
    // Posts only when another thread is still counted. A post without a waiter would stay in the
    // semaphore and let a later thread in too early.
    if (m_Count.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0 && sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", __LINE__);
}

int PhysXRaycast::BatchIntersect(const RaycastSegment* segments, int count, BatchedRaycastResult* results,
                                 uint32_t layerMask, bool staticOnly)
{
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr || segments == nullptr || results == nullptr || count <= 0)
        return 0;
    Vector3f min = segments[0].start, max = segments[0].start;
    for (int i = 0; i < count; ++i) {
        min = Min(min, Min(segments[i].start, segments[i].end));
        max = Max(max, Max(segments[i].start, segments[i].end));
    }
    // A segment along an axis has a box with no thickness on the other two; the margin gives it
    // some.
    const Vector3f grow(kBoundsMargin, kBoundsMargin, kBoundsMargin);
    std::array<NxShape*, kMaxCandidates> shapes;
    const uint32_t found = scene->overlapAABBShapes({ToKit(min - grow), ToKit(max + grow)},
                                                    staticOnly ? NxStaticShapes : NxAllShapes, kMaxCandidates,
                                                    shapes.data(), nullptr, layerMask, false);
    Candidates candidates;
    candidates.Gather(shapes.data(), found);

    // Counts the finished entries. Segments without a hit leave no entry, so results are packed
    // and segmentIndex links each to its segment; the caller needs room for count entries.
    int written = 0;
    for (int j = 0; j < count; ++j) {
        const RaycastSegment& segment = segments[j];
        const Vector3f along = segment.end - segment.start;
        const float length = Magnitude(along);
        // Also keeps the division by length below away from zero.
        if (length <= kShortestSegment)
            continue;
        // The segment's box, centred on its middle: the candidates that meet
        // it widened by the margin are tested, when one meets it as it is.
        const Vector3f half = along * 0.5f;
        const Vector3f centre = segment.start + half, extent = Abs(half);
        uint32_t first, last;
        candidates.Reaching(centre.x, extent.x, kBoundsMargin, first, last);
        bool near = false;
        for (uint32_t c = first; c < last && !near; ++c)
            near = Candidates::Gap(candidates[c], centre, extent) <= 0.0f;
        if (!near)
            continue;
        const NxRay ray{ToKit(segment.start), ToKit(along / length)};
        float best = std::numeric_limits<float>::infinity();
        uint32_t bestOrder = kMaxCandidates;
        for (uint32_t c = first; c < last; ++c) {
            const Candidates::Candidate& candidate = candidates[c];
            if (Candidates::Gap(candidate, centre, extent) > kBoundsMargin)
                continue;
            NxRaycastHit kitHit;
            Lock();
            // Asking for hits up to length keeps the ray from reaching past the segment's end.
            const bool hits = candidate.shape->raycast(ray, length, kHitPointAndNormal, kitHit);
            Unlock();
            if (!hits)
                continue;
            // Squared distances order the hits just as well and save a root.
            const float d = SqrMagnitude(FromKit(kitHit.worldImpact) - segment.start);
            const auto* collider = static_cast<const Collider*>(candidate.shape->userData);
            // Triggers and shapes without a collider never set best, so they do not hide what lies
            // behind: with a trigger at distance 1 and a wall at 2, the wall is reported.
            // Candidates come in order of centre x, so equal distances are settled by the scene's
            // order.
            if ((d < best || (d == best && candidate.order < bestOrder)) && collider != nullptr &&
                !collider->GetIsTrigger()) {
                results[written].segmentIndex = j;
                // Written to the same slot each time a closer hit turns up, since written only
                // advances after the loop.
                results[written].hit = HitOn(*collider, FromKit(kitHit.worldImpact), FromKit(kitHit.worldNormal));
                best = d;
                bestOrder = candidate.order;
            }
        }
        // best is still infinite when no hit was accepted, and the slot is then used by the next
        // segment.
        if (best < std::numeric_limits<float>::infinity())
            ++written;
    }
    return written;
}

// On false, hit is left as the caller passed it.
bool PhysXRaycast::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastServiceHit& hit)
{
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    RaycastHit managerHit;
    if (manager == nullptr || !manager->Raycast(ray, managerHit, maxDistance, layerMask) ||
        managerHit.collider == nullptr)
        return false;
    hit = HitOn(*managerHit.collider, managerHit.point, managerHit.normal);
    return true;
}

void CreateRaycastService() { SetRaycastInterface(ORVANE_NEW(PhysXRaycast, MemoryLabel::Physics)()); }

void DestroyRaycastService()
{
    // The label has to match the one the service was created with. The interface is cleared
    // afterwards so that it does not keep pointing to the deleted object.
    if (IRaycast* service = RaycastInterface())
        DeleteWithLabel(service, MemoryLabel::Physics);
    SetRaycastInterface(nullptr);
}
