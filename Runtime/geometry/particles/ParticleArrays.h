#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/geometry/particles/ParticleCollisionEvent.h"

// A particle system's particles as a structure of arrays: every present array
// holds one element per particle, so each module walks only the arrays it
// needs. axisOfRotation, rotationalSpeed and the emit accumulators are present
// only when enabled. Removing a particle moves the last one into its slot
// (order is not kept); shrinking never releases capacity.
class ParticleArrays {
public:
    static constexpr int kMaxAccumulators = 2;

    ParticleArrays();

    size_t Count() const { return position.size(); }
    // Every present array gets n elements; new elements are unset.
    void Resize(size_t n);
    // Every present array gets room for n elements, so that growing up to n
    // (on a job worker) allocates nothing.
    void Reserve(size_t n);
    // Copies the last particle over slot i in every present array and drops
    // the last slot.
    void KillParticle(size_t i);
    void SwapParticles(size_t i, size_t j);
    // Copies all of `other`'s particles into slots at, at + 1, …; the arrays
    // must already hold them. axisOfRotation and the accumulators only when asked.
    void AppendFrom(const ParticleArrays& other, size_t at, bool withAxis, bool withAccumulators);

    bool HasAxisOfRotation() const { return m_HasAxisOfRotation; }
    bool HasRotationalSpeed() const { return m_HasRotationalSpeed; }
    int AccumulatorCount() const { return m_AccumulatorCount; }
    // Present from now on; the current particles get (0, 1, 0) / 0.
    void EnableAxisOfRotation();
    void EnableRotationalSpeed();
    // 0 … 2 accumulator arrays; newly added ones are 0 for every particle.
    void SetAccumulatorCount(int count);

    // Turning collision events off empties both lists.
    void SetCollisionEventsEnabled(bool on)
    {
        if (!on && m_CollisionEventsEnabled) {
            m_CollisionEvents[0].clear();
            m_CollisionEvents[1].clear();
        }
        m_CollisionEventsEnabled = on;
    }
    bool CollisionEventsEnabled() const { return m_CollisionEventsEnabled; }

    // Collision events: the current list collects this frame's; after the
    // swap the other list holds them.
    void AddCollisionEvent(const ParticleCollisionEvent& event) { m_CollisionEvents[m_CurrentEvents].push_back(event); }
    // Orders the current list by body id (ascending; equal ids in any order).
    void SortCollisionEvents();
    // Makes the other list current and empties it.
    void SwapCollisionEvents();
    const LabeledArray<ParticleCollisionEvent>& CurrentCollisionEvents() const { return m_CollisionEvents[m_CurrentEvents]; }
    const LabeledArray<ParticleCollisionEvent>& PreviousCollisionEvents() const
    {
        return m_CollisionEvents[1 - m_CurrentEvents];
    }

    LabeledArray<Vector3f> position;
    LabeledArray<Vector3f> velocity;
    LabeledArray<Vector3f> animatedVelocity;
    LabeledArray<Vector3f> axisOfRotation;
    LabeledArray<float> rotation;
    LabeledArray<float> rotationalSpeed;
    LabeledArray<float> size;
    LabeledArray<ColorRGBA32> color;
    LabeledArray<uint32_t> randomSeed;
    LabeledArray<float> lifetime;
    LabeledArray<float> startLifetime;
    LabeledArray<float> emitAccumulator[kMaxAccumulators];

private:
    // Calls f on every present array.
    template <class F>
    void ForEachArray(F&& f);

    bool m_HasAxisOfRotation = false;
    bool m_HasRotationalSpeed = false;
    int m_AccumulatorCount = 0;
    bool m_CollisionEventsEnabled = false;
    LabeledArray<ParticleCollisionEvent> m_CollisionEvents[2];
    int m_CurrentEvents = 0;
};
