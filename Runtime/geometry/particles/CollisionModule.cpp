#include "Runtime/geometry/particles/CollisionModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/scene/Transform.h"

namespace {

CellDirectionCache::Vector CacheVector(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

Vector3f Reflect(const Vector3f& x, const Vector3f& n)
{
    return x - n * (2.0f * Dot(n, x));
}

} // namespace

void CollisionModule::Prepare(const ParticleMainSettings& main, ParticleRunState& state) const
{
    state.collisionPlanes.clear();
    state.collisionPlanes.reserve(kMaxPlanes);
    for (const PPtr<Transform>& reference : planes) {
        Transform* transform = reference.Resolve();
        if (transform == nullptr)
            continue;
        Vector3f normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        Vector3f point = transform->GetPosition();
        if (main.moveWithTransform) {
            normal = state.emitterInverse.MultiplyVector3(normal);
            point = state.emitterInverse.MultiplyPoint3(point);
        }
        float d = -Dot(normal, point);
        const float length = Magnitude(normal);
        if (length > 0.0f) {
            normal = normal / length;
            d /= length;
        }
        state.collisionPlanes.push_back(ParticleCollisionPlane{normal, d});
    }
}

void CollisionModule::Finish(ParticleRunState& state)
{
    state.collisionPlanes.clear();
}

void CollisionModule::OnStep(const ParticleMainSettings& main, ParticleRunState& state, ParticleArrays& p,
                             size_t first, float dt, Listener& listener)
{
    const size_t count = p.Count();
    if (first >= count)
        return;
    p.SetCollisionEventsEnabled(collisionMessages);
    if (m_Contacts.size() < count)
        m_Contacts.resize(count);
    const bool any = type == kWorld ? FindWorldContacts(main, state, p, first, dt) : FindPlaneContacts(state, p, first);
    if (any)
        Resolve(main, state, p, first, dt, listener);
    if (p.CollisionEventsEnabled())
        p.SortCollisionEvents();
}

bool CollisionModule::FindPlaneContacts(const ParticleRunState& state, const ParticleArrays& p, size_t first)
{
    if (state.collisionPlanes.empty())
        return false;
    bool any = false;
    for (size_t i = first; i < p.Count(); ++i) {
        Contact& contact = m_Contacts[i];
        contact.d = FLT_MAX;
        for (const ParticleCollisionPlane& plane : state.collisionPlanes) {
            if (Dot(plane.normal, p.position[i]) + plane.d <= particleRadius) {
                contact = Contact{plane.normal, plane.d, false, 0, 0};
                any = true;
                break;
            }
        }
    }
    return any;
}

bool CollisionModule::FindWorldContacts(const ParticleMainSettings& main, ParticleRunState& state,
                                        const ParticleArrays& p, size_t first, float dt)
{
    IRaycast* raycast = RaycastInterface();
    if (raycast == nullptr)
        return false;
    const size_t count = p.Count();
    const bool cached = quality != kHigh;
    const bool local = main.moveWithTransform;
    const float cell = EffectiveVoxelSize();
    const size_t budget = size_t(std::max(state.collisionBudget, 0));
    size_t start = first;
    size_t rayEnd = count;
    if (cached) {
        start = state.collisionStartIndex < count ? std::max(state.collisionStartIndex, first) : first;
        rayEnd = std::min(count, start + budget);
        state.collisionStartIndex = start + budget;
    } else {
        start = first;
    }
    const size_t rayCount = rayEnd > start ? rayEnd - start : 0;
    m_Rays.resize(rayCount);
    m_Hits.resize(rayCount);
    for (size_t i = first; i < count; ++i)
        m_Contacts[i] = Contact{Vector3f(), FLT_MAX, !cached, -1, -1};
    for (size_t k = 0; k < rayCount; ++k) {
        const size_t i = start + k;
        const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
        const Vector3f prev = p.position[i] - v * dt;
        Vector3f end = p.position[i];
        if (cached) {
            const Vector3f moved = p.position[i] - prev;
            const float length = Magnitude(moved);
            end = length > 0.0f ? prev + moved * (4.0f * cell / length) : prev;
        }
        RaycastSegment& ray = m_Rays[k];
        ray.userField = int32_t(i);
        ray.start = local ? state.emitterMatrix.MultiplyPoint3(prev) : prev;
        ray.end = local ? state.emitterMatrix.MultiplyPoint3(end) : end;
    }
    const int hits = rayCount > 0 ? raycast->BatchIntersect(m_Rays.data(), int(rayCount), m_Hits.data(),
                                                            collidesWith.m_Bits, cached)
                                  : 0;
    if (cached)
        state.collisionBudget = int(std::max<int64_t>(int64_t(state.collisionBudget) - int64_t(rayCount), 0));
    for (int h = 0; h < hits; ++h) {
        const BatchedRaycastResult& result = m_Hits[size_t(h)];
        if (result.segmentIndex < 0 || size_t(result.segmentIndex) >= rayCount)
            continue;
        const RaycastSegment& ray = m_Rays[size_t(result.segmentIndex)];
        Vector3f point = result.hit.point;
        Vector3f normal = result.hit.normal;
        if (local) {
            point = state.emitterInverse.MultiplyPoint3(point);
            normal = state.emitterInverse.MultiplyVector3(normal);
        }
        Contact& contact = m_Contacts[size_t(ray.userField)];
        contact.normal = normal;
        contact.d = -Dot(point, normal);
        contact.colliderId = result.hit.colliderInstanceID;
        contact.bodyId = result.hit.bodyInstanceID;
        if (cached) {
            const CellDirectionCache::Payload payload{{normal.x, normal.y, normal.z, contact.d}};
            m_Cache.Store(CacheVector(ray.start), CacheVector(ray.end - ray.start), payload, contact.colliderId,
                          contact.bodyId, cell);
        }
    }
    if (!cached)
        return rayCount > 0;
    bool looked = false;
    for (size_t i = first; i < count; ++i) {
        if (i >= start && i < rayEnd)
            continue;
        const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
        Vector3f from = p.position[i] - v * dt;
        Vector3f to = p.position[i];
        if (local) {
            from = state.emitterMatrix.MultiplyPoint3(from);
            to = state.emitterMatrix.MultiplyPoint3(to);
        }
        CellDirectionCache::Payload payload;
        int32_t collider = 0;
        int32_t body = 0;
        looked = true;
        if (!m_Cache.Find(CacheVector(from), CacheVector(to - from), payload, collider, body, cell))
            continue;
        Contact& contact = m_Contacts[i];
        contact.normal = Vector3f(payload.values[0], payload.values[1], payload.values[2]);
        contact.d = payload.values[3];
        contact.colliderId = collider;
        contact.bodyId = body;
    }
    return rayCount > 0 || looked;
}

void CollisionModule::Resolve(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                              size_t first, float dt, Listener& listener)
{
    const float keepNormal = 1.0f - bounce;
    const float keep = 1.0f - dampen;
    const float killSpeed2 = minKillSpeed * minKillSpeed;
    const bool world = type == kWorld;
    for (size_t i = first; i < p.Count();) {
        if (m_Contacts[i].d == FLT_MAX) {
            ++i;
            continue;
        }
        const Contact contact = m_Contacts[i];
        const Vector3f n = contact.normal;
        const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
        Vector3f c;
        if (!world) {
            const float dist = Dot(n, p.position[i]) + contact.d;
            const float h = Dot(n, v);
            if (dist > particleRadius || h == 0.0f) {
                ++i;
                continue;
            }
            c = p.position[i] + v * (-(dist - particleRadius) / h);
        } else {
            const Vector3f travel = v * dt;
            const Vector3f prev = p.position[i] - travel;
            const float h = Dot(n, travel);
            if ((!contact.exact && h >= 0.0f) || h == 0.0f) {
                ++i;
                continue;
            }
            const float s = -(Dot(n, prev) + contact.d) / h;
            if (!contact.exact && !(s >= 0.0f && s <= 1.0f)) {
                ++i;
                continue;
            }
            c = prev + travel * s + n * 0.00001f;
        }
        const Vector3f a = Reflect(p.position[i] - c, n) * keep;
        p.position[i] = c + a - n * (keepNormal * Dot(n, a));
        const Vector3f b = Reflect(v, n) * keep;
        p.velocity[i] = b - n * (keepNormal * Dot(n, b)) - p.animatedVelocity[i];
        listener.OnParticleCollided(p, i);
        p.lifetime[i] -= energyLossOnCollision * p.startLifetime[i];
        if (p.CollisionEventsEnabled() && contact.colliderId != 0) {
            ParticleCollisionEvent event{c, n, v, contact.colliderId, contact.bodyId};
            if (main.moveWithTransform) {
                event.intersection = state.emitterMatrix.MultiplyPoint3(c);
                event.normal = state.emitterMatrix.MultiplyVector3(n);
                event.velocity = state.emitterMatrix.MultiplyVector3(v);
            }
            p.AddCollisionEvent(event);
        }
        const Vector3f after = p.velocity[i] + p.animatedVelocity[i];
        if (p.lifetime[i] < 0.0f || SqrMagnitude(after) < killSpeed2) {
            m_Contacts[i] = m_Contacts[p.Count() - 1];
            listener.OnParticleKilled(p, i);
            continue;
        }
        ++i;
    }
}
