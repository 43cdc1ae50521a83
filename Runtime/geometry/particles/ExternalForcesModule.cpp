#include "Runtime/geometry/particles/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

float LevelTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? float(TimeManagerInstance().GetTimeSinceLevelLoad()) : 0.0f;
}

// Squared distance from a point to the box [low, high].
float SquaredDistanceToBox(const Vector3f& c, const Vector3f& low, const Vector3f& high)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float outside = std::max(std::max(low[axis] - c[axis], c[axis] - high[axis]), 0.0f);
        sum += outside * outside;
    }
    return sum;
}

} // namespace

void ExternalForcesModule::Prepare(const ParticleMainSettings& main, ParticleRunState& state, Transform* emitter) const
{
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
        const float a = t * 3.1415927f * zone->m_WindPulseFrequency;
        const float pulse = zone->m_WindPulseMagnitude * ((std::cos(a) + std::cos(a * 0.375f) + std::cos(a * 0.05f)) * 0.333f) + 1.0f;
        ParticleWindZone record;
        record.position = transform->GetPosition();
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
            for (size_t i = first; i < end; ++i)
                p.velocity[i] = p.velocity[i] + push;
            continue;
        }
        if (zone.mode != 1)
            continue;
        const Vector3f c = w.MultiplyPoint3(zone.position);
        if (!(SquaredDistanceToBox(c, state.boundsMin, state.boundsMax) < zone.radius * zone.radius))
            continue;
        const float perReach = 1.0f / zone.radius;
        const float push = s * dt;
        for (size_t i = first; i < end; ++i) {
            const Vector3f d = c - p.position[i];
            const float length = Magnitude(d);
            const float perLength = length > 0.00001f ? 1.0f / length : 0.0f;
            const float f = std::clamp(length * perReach, 0.0f, 1.0f);
            p.velocity[i] = p.velocity[i] + d * (perLength * push * (1.0f - f * f));
        }
    }
}
