/*
 * Pushes particles with the scene's wind zones. Prepare copies the zones into the ParticleRunState
 * in world space, together with the matrix that leads to simulation space; OnStep transforms each
 * record with it and adds to the velocities, through AddToEach for mode 0 and PullTowards for mode
 * 1. Prepare has to run before the steps that read the snapshot, and Finish empties it.
 */
#include "Runtime/geometry/particles/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

float LevelTime()
{
    // Without a time manager the pulse stays at its time-zero phase.
    return HasManagerInSlot(kTimeManagerSlot) ? float(TimeManagerInstance().GetTimeSinceLevelLoad()) : 0.0f;
}

// Squared distance from a point to the box [low, high].
float SquaredDistanceToBox(const Vector3f& c, const Vector3f& low, const Vector3f& high)
{
    // An axis on which the point lies within the box adds nothing. For a box from 0 to 10 on each
    // axis and the point (13, -4, 5), the excesses are 3, 4 and 0, giving 25.
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float outside = std::max(std::max(low[axis] - c[axis], c[axis] - high[axis]), 0.0f);
        sum += outside * outside;
    }
    return sum;
}

// A spherical zone's pull on [first, end): towards the centre c, full at the
// centre's side and fading with the square of the distance to nothing at the
// radius (perReach = 1 / radius). The loops share one rule and one order of
// operations.
void PullTowards(ParticleArrays& p, size_t first, size_t end, const Vector3f& c, float perReach, float push)
{
    // With radius 10, push 2 and a particle 5 away, perLength is 0.2, f is 0.5 and the fade is
    // 0.75, so the velocity gains 1.5 towards the centre.
    const Vector3f* position = p.position.data();
    Vector3f* velocity = p.velocity.data();
    size_t i = first;
#if ORVANE_PARTICLE_LANES
    const VectorLanes centre{_mm_set1_ps(c.x), _mm_set1_ps(c.y), _mm_set1_ps(c.z)};
    const __m128 reach = _mm_set1_ps(perReach);
    const __m128 strength = _mm_set1_ps(push);
    const __m128 tiny = _mm_set1_ps(0.00001f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= end; i += 4) {
        const VectorLanes d = SubtractLanes(centre, LoadLanes(position + i));
        const __m128 length = _mm_sqrt_ps(SquaredLengthLanes(d));
        // The mask clears the infinite quotient of a particle sitting at the centre, which then
        // gets no push.
        const __m128 perLength = _mm_and_ps(_mm_cmpgt_ps(length, tiny), _mm_div_ps(one, length));
        const __m128 f = _mm_min_ps(_mm_max_ps(_mm_mul_ps(length, reach), zero), one);
        const __m128 amount = _mm_mul_ps(_mm_mul_ps(perLength, strength), _mm_sub_ps(one, _mm_mul_ps(f, f)));
        StoreLanes(velocity + i, AddLanes(LoadLanes(velocity + i), ScaleLanes(d, amount)));
    }
#endif
    // Takes the up to three particles left over, or the whole range when built without lanes.
    for (; i < end; ++i) {
        const Vector3f d = c - position[i];
        const float length = Magnitude(d);
        const float perLength = length > 0.00001f ? 1.0f / length : 0.0f;
        const float f = std::clamp(length * perReach, 0.0f, 1.0f);
        velocity[i] = velocity[i] + d * (perLength * push * (1.0f - f * f));
    }
}

} // namespace

void ExternalForcesModule::Prepare(const ParticleMainSettings& main, ParticleRunState& state, Transform* emitter) const
{
    // Identity serves world-space systems, a null emitter and, set again below, a transform that
    // can't be inverted.
    state.windToSimulation.MakeIdentity();
    if (main.moveWithTransform && emitter != nullptr &&
        !Matrix4x4f::InvertAffine(emitter->GetLocalToWorldMatrix(), state.windToSimulation))
        state.windToSimulation.MakeIdentity();
    const WindZoneList& list = GetWindZoneList();
    state.windZones.clear();
    state.windZones.reserve(size_t(list.Count()));
    const float t = LevelTime();
    for (WindZone* zone = list.First(); zone != nullptr; zone = zone->Next()) {
        GameObject* gameObject = zone->GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        if (transform == nullptr)
            continue;
        // The three cosines run at unrelated speeds, so the gusts don't repeat quickly. At t = 0
        // they sum to 3, and a pulse magnitude of 0.5 gives a factor of about 1.5.
        const float a = t * 3.1415927f * zone->m_WindPulseFrequency;
        const float pulse = zone->m_WindPulseMagnitude * ((std::cos(a) + std::cos(a * 0.375f) + std::cos(a * 0.05f)) * 0.333f) + 1.0f;
        ParticleWindZone record;
        record.position = transform->GetPosition();
        // Column 2 is the transform's z axis in world space, including any scale.
        record.forward = transform->GetLocalToWorldMatrix().GetColumn3(2);
        record.mode = zone->m_Mode;
        record.radius = zone->m_Radius;
        record.strength = zone->m_WindMain * pulse;
        state.windZones.push_back(record);
    }
}

void ExternalForcesModule::Finish(ParticleRunState& state)
{
    state.windZones.clear();
}

void ExternalForcesModule::OnStep(const ParticleRunState& state, ParticleArrays& p, size_t first, size_t end,
                                  float dt) const
{
    const Matrix4x4f& w = state.windToSimulation;
    for (const ParticleWindZone& zone : state.windZones) {
        const float s = zone.strength * multiplier;
        if (zone.mode == 0) {
            const Vector3f push = w.MultiplyVector3(zone.forward) * (s * dt);
            // An empty range must not reach the call: the sizes are unsigned, so end - first would
            // wrap if first were past end.
            if (end > first)
                AddToEach(p.velocity.data() + first, end - first, push);
            continue;
        }
        if (zone.mode != 1)
            continue;
        const Vector3f c = w.MultiplyPoint3(zone.position);
        // A radius of 0 always fails this test, as no squared distance is below 0, so the division
        // below never sees it.
        if (!(SquaredDistanceToBox(c, state.boundsMin, state.boundsMax) < zone.radius * zone.radius))
            continue;
        PullTowards(p, first, end, c, 1.0f / zone.radius, s * dt);
    }
}
