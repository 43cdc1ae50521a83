/*
 * Keeps a particle system's parallel arrays in step while particles are added, removed, swapped
 * and merged. Resizing, reserving, killing and swapping go through ForEachArray, which visits the
 * arrays that are present, so one index means one particle in them all. Merging takes two steps:
 * the caller makes room with Resize, then AppendFrom fills the new slots. Collision events live
 * apart in two lists that trade roles.
 */
#include "Runtime/geometry/particles/ParticleArrays.h"

#include <algorithm>
#include <utility>

namespace {

template <class T>
LabeledArray<T> DynamicArrayOf()
{
    return LabeledArray<T>{LabelAllocator<T>(MemoryLabel::DynamicArray)};
}

// std::copy does not grow its target: with at = 2 and three source elements, slots 2 to 4 are
// written, so `to` must already hold five.
template <class T>
void CopyInto(LabeledArray<T>& to, const LabeledArray<T>& from, size_t at)
{
    std::copy(from.begin(), from.end(), to.begin() + std::ptrdiff_t(at));
}

} // namespace

ParticleArrays::ParticleArrays()
    : position(DynamicArrayOf<Vector3f>()), velocity(DynamicArrayOf<Vector3f>()),
      animatedVelocity(DynamicArrayOf<Vector3f>()), axisOfRotation(DynamicArrayOf<Vector3f>()),
      rotation(DynamicArrayOf<float>()), rotationalSpeed(DynamicArrayOf<float>()), size(DynamicArrayOf<float>()),
      color(DynamicArrayOf<ColorRGBA32>()), randomSeed(DynamicArrayOf<uint32_t>()), lifetime(DynamicArrayOf<float>()),
      startLifetime(DynamicArrayOf<float>()), emitAccumulator{DynamicArrayOf<float>(), DynamicArrayOf<float>()},
      m_CollisionEvents{DynamicArrayOf<ParticleCollisionEvent>(), DynamicArrayOf<ParticleCollisionEvent>()}
{
}

// AppendFrom names the arrays by hand, so a new array has to be added both here and there.
template <class F>
void ParticleArrays::ForEachArray(F&& f)
{
    f(position);
    f(velocity);
    f(animatedVelocity);
    if (m_HasAxisOfRotation)
        f(axisOfRotation);
    f(rotation);
    if (m_HasRotationalSpeed)
        f(rotationalSpeed);
    f(size);
    f(color);
    f(randomSeed);
    f(lifetime);
    f(startLifetime);
    for (int i = 0; i < m_AccumulatorCount; ++i)
        f(emitAccumulator[i]);
}

void ParticleArrays::Resize(size_t n)
{
    ForEachArray([n](auto& array) { array.resize(n); });
}

void ParticleArrays::Reserve(size_t n)
{
    ForEachArray([n](auto& array) { array.reserve(n); });
}

void ParticleArrays::KillParticle(size_t i)
{
    // Taken before the loop, because the first pop_back shortens position and with it Count(). At
    // least one particle must exist. With five particles, killing slot 1 moves slot 4 there, so a
    // forward loop has to visit slot 1 again.
    const size_t last = Count() - 1;
    ForEachArray([i, last](auto& array) {
        array[i] = array[last];
        array.pop_back();
    });
}

void ParticleArrays::SwapParticles(size_t i, size_t j)
{
    ForEachArray([i, j](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleArrays::AppendFrom(const ParticleArrays& other, size_t at, bool withAxis, bool withAccumulators)
{
    CopyInto(position, other.position, at);
    CopyInto(velocity, other.velocity, at);
    CopyInto(animatedVelocity, other.animatedVelocity, at);
    CopyInto(rotation, other.rotation, at);
    // Arrays this set carries and `other` lacks get the values of a newborn.
    const auto end = std::ptrdiff_t(at + other.Count());
    if (m_HasRotationalSpeed && other.m_HasRotationalSpeed)
        CopyInto(rotationalSpeed, other.rotationalSpeed, at);
    else if (m_HasRotationalSpeed)
        std::fill(rotationalSpeed.begin() + std::ptrdiff_t(at), rotationalSpeed.begin() + end, 0.0f);
    CopyInto(size, other.size, at);
    CopyInto(color, other.color, at);
    CopyInto(randomSeed, other.randomSeed, at);
    CopyInto(lifetime, other.lifetime, at);
    CopyInto(startLifetime, other.startLifetime, at);
    if (withAxis && m_HasAxisOfRotation && other.m_HasAxisOfRotation)
        CopyInto(axisOfRotation, other.axisOfRotation, at);
    else if (m_HasAxisOfRotation)
        std::fill(axisOfRotation.begin() + std::ptrdiff_t(at), axisOfRotation.begin() + end, Vector3f(0.0f, 0.0f, 1.0f));
    // With two accumulators here and one in `other`, index 0 can be copied but index 1 is zeroed,
    // since Resize leaves new slots unset.
    for (int i = 0; i < m_AccumulatorCount; ++i) {
        if (withAccumulators && i < other.m_AccumulatorCount)
            CopyInto(emitAccumulator[i], other.emitAccumulator[i], at);
        else
            std::fill(emitAccumulator[i].begin() + std::ptrdiff_t(at), emitAccumulator[i].begin() + end, 0.0f);
    }
}

void ParticleArrays::EnableAxisOfRotation()
{
    // A repeated call must not reset axes already in use.
    if (m_HasAxisOfRotation)
        return;
    m_HasAxisOfRotation = true;
    axisOfRotation.assign(Count(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleArrays::EnableRotationalSpeed()
{
    if (m_HasRotationalSpeed)
        return;
    m_HasRotationalSpeed = true;
    rotationalSpeed.assign(Count(), 0.0f);
}

void ParticleArrays::SetAccumulatorCount(int count)
{
    count = std::clamp(count, 0, kMaxAccumulators);
    // At most one of these loops does work: going from 1 to 2 zero-fills index 1, going from 2 to
    // 0 empties both. Both read the old count, so it changes last.
    for (int i = m_AccumulatorCount; i < count; ++i)
        emitAccumulator[i].assign(Count(), 0.0f);
    for (int i = count; i < m_AccumulatorCount; ++i)
        emitAccumulator[i].clear();
    m_AccumulatorCount = count;
}

void ParticleArrays::SortCollisionEvents()
{
    // Sorts the current list only, so it has to run before SwapCollisionEvents, which leaves an
    // empty list current.
    LabeledArray<ParticleCollisionEvent>& events = m_CollisionEvents[m_CurrentEvents];
    std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.bodyInstanceID < b.bodyInstanceID;
    });
}

void ParticleArrays::SwapCollisionEvents()
{
    m_CurrentEvents = 1 - m_CurrentEvents;
    // The events just collected stay readable through PreviousCollisionEvents until the next swap;
    // what is dropped here is the list from one swap earlier.
    m_CollisionEvents[m_CurrentEvents].clear();
}
