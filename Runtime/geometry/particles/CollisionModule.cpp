/*
 * Bounces particles off planes taken from transforms or off world colliders found by ray casts.
 * Prepare must fill state.collisionPlanes before OnStep uses them, and Finish empties the list.
 * Each OnStep first gathers contacts, into m_Touching for planes or m_Contacts for the world, and
 * then a resolve pass answers them through Respond or its four-lane counterpart. Below high
 * quality, world rays are rationed by a budget and the other particles reuse planes stored in
 * m_Cache. A response can kill a particle, which moves another one into its slot, so both resolve
 * passes keep their contact lists in step with the arrays.
 */
#include "Runtime/geometry/particles/CollisionModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/scene/Transform.h"

namespace {

CellDirectionCache::Vector CacheVector(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Mirrors x in the plane through the origin with normal n, which must have unit length. For x =
// (1, -2, 0) and n = (0, 1, 0) the dot product is -2 and the result is (1, 2, 0).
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
        // Unresolved references are skipped, so a plane's index in collisionPlanes can be lower
        // than its index in planes. Contacts use the former.
        if (transform == nullptr)
            continue;
        Vector3f normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        Vector3f point = transform->GetPosition();
        if (main.moveWithTransform) {
            normal = state.emitterInverse.MultiplyVector3(normal);
            point = state.emitterInverse.MultiplyPoint3(point);
        }
        // With this d, Dot(normal, x) + d is the signed distance of x from the plane. A plane
        // facing up through (0, 2, 0) has d = -2, so a particle at y = 5 is 3 above it.
        float d = -Dot(normal, point);
        const float length = Magnitude(normal);
        // A scale in emitterInverse changes the normal's length. Dividing normal and d by the same
        // length keeps the plane where it is and makes its distances comparable with
        // particleRadius; a zero normal is left undivided.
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
    // Set before any contact is answered, because Respond asks p whether events are to be
    // recorded.
    p.SetCollisionEventsEnabled(collisionMessages);
    if (type == kWorld) {
        // The buffer only grows here, so entries beyond the current count may be left from an
        // earlier step. FindWorldContacts resets the range it uses.
        if (m_Contacts.size() < count)
            m_Contacts.resize(count);
        if (FindWorldContacts(main, state, p, first, dt))
            ResolveWorld(main, state, p, first, dt, listener);
    } else {
        if (m_Touching.size() < count)
            m_Touching.resize(count);
        const size_t touching = FindPlaneContacts(state, p, first);
        if (touching > 0)
            ResolvePlanes(main, state, p, touching, dt, listener);
    }
    if (p.CollisionEventsEnabled())
        p.SortCollisionEvents();
}

// Writes one entry per touching particle to m_Touching and returns how many there are. Particle 5
// on plane 2 becomes (5 << kPlaneBits) | 2. Entries are in ascending particle order, and the plane
// with the lowest index wins; ResolvePlanes depends on that order when a particle dies.
size_t CollisionModule::FindPlaneContacts(const ParticleRunState& state, const ParticleArrays& p, size_t first)
{
    const size_t count = p.Count();
    const Vector3f* position = p.position.data();
    const uint32_t planeCount = uint32_t(state.collisionPlanes.size());
    const ParticleCollisionPlane* planes = state.collisionPlanes.data();
    size_t* touching = m_Touching.data();
    size_t found = 0;
    if (planeCount == 0)
        return 0;
    size_t i = first;
#if ORVANE_PARTICLE_LANES
    // Four particles against every plane; each lane's first plane touched
    // picked and the touching particles appended without branches.
    const __m128 radius = _mm_set1_ps(particleRadius);
    for (; i + 4 <= count; i += 4) {
        const VectorLanes at = LoadLanes(position + i);
        __m128i first = _mm_set1_epi32(0);
        __m128 touched = _mm_setzero_ps();
        // Running from the last plane down lets a lower index overwrite a higher one, which gives
        // the same plane as the early break in the scalar loop.
        for (uint32_t k = planeCount; k-- > 0;) {
            const ParticleCollisionPlane& plane = planes[k];
            const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(plane.normal.x), at.x),
                                                     _mm_mul_ps(_mm_set1_ps(plane.normal.y), at.y)),
                                          _mm_mul_ps(_mm_set1_ps(plane.normal.z), at.z));
            // Anything behind the plane counts as touching however deep it is, since its distance
            // is negative.
            const __m128 hit = _mm_cmple_ps(_mm_add_ps(dot, _mm_set1_ps(plane.d)), radius);
            const __m128i index = _mm_set1_epi32(int32_t(k));
            first = _mm_or_si128(_mm_and_si128(_mm_castps_si128(hit), index),
                                 _mm_andnot_si128(_mm_castps_si128(hit), first));
            touched = _mm_or_ps(touched, hit);
        }
        // Lane by lane out of the register: a store and four small loads
        // would wait on each other.
        const int mask = _mm_movemask_ps(touched);
        for (size_t lane = 0; lane < 4; ++lane) {
            // The entry is written even for a lane that touches nothing, and found moves on only
            // for a hit, so the next lane overwrites it. As found never exceeds i + lane, the
            // write stays inside the count entries OnStep provided.
            touching[found] = ((i + lane) << kPlaneBits) | uint32_t(_mm_cvtsi128_si32(first));
            found += size_t((mask >> lane) & 1);
            first = _mm_srli_si128(first, 4);
        }
    }
#endif
    for (; i < count; ++i) {
        for (uint32_t k = 0; k < planeCount; ++k) {
            if (Dot(planes[k].normal, position[i]) + planes[k].d <= particleRadius) {
                touching[found++] = (i << kPlaneBits) | k;
                break;
            }
        }
    }
    return found;
}

// Fills m_Contacts for the particles from first on and returns false when there is nothing to
// resolve. True does not promise a hit: it means that rays were cast or the cache was asked.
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
        // Rays are handed out in turn. With 100 particles, first = 0 and a budget of 40 at each
        // call, the calls cover 0–39, 40–79 and 80–99; the index is then 120, which is past the
        // count, so the next call starts at first again.
        start = state.collisionStartIndex < count ? std::max(state.collisionStartIndex, first) : first;
        rayEnd = std::min(count, start + budget);
        state.collisionStartIndex = start + budget;
    } else {
        start = first;
    }
    const size_t rayCount = rayEnd > start ? rayEnd - start : 0;
    m_Rays.resize(rayCount);
    m_Hits.resize(rayCount);
    // A d of FLT_MAX marks a particle without a contact, and ResolveWorld skips it. exact is set
    // only when each ray spans precisely this step's movement.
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
            // The ray is stretched or cut to four cells along the movement, whatever the speed:
            // with a cell of 0.5 it is 2 long. The plane it finds may therefore lie beyond this
            // step, which Respond checks later. A particle that did not move gets a ray of zero
            // length.
            end = length > 0.0f ? prev + moved * (4.0f * cell / length) : prev;
        }
        RaycastSegment& ray = m_Rays[k];
        // Results name a segment, and this field leads from the segment back to the particle.
        ray.userField = int32_t(i);
        ray.start = local ? state.emitterMatrix.MultiplyPoint3(prev) : prev;
        ray.end = local ? state.emitterMatrix.MultiplyPoint3(end) : end;
    }
    const int hits = rayCount > 0 ? raycast->BatchIntersect(m_Rays.data(), int(rayCount), m_Hits.data(),
                                                            collidesWith.m_Bits, cached)
                                  : 0;
    // The budget lives in the run state, so rays cast here reduce what later calls may cast until
    // it is raised again.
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
            // The key is the world-space segment, while the stored plane is in simulation space,
            // so a later lookup can copy it into a contact without converting it.
            const CellDirectionCache::Payload payload{{normal.x, normal.y, normal.z, contact.d}};
            m_Cache.Store(CacheVector(ray.start), CacheVector(ray.end - ray.start), payload, contact.colliderId,
                          contact.bodyId, cell);
        }
    }
    if (!cached)
        return rayCount > 0;
    bool looked = false;
    for (size_t i = first; i < count; ++i) {
        // Particles that had a ray this step keep its result, even when it hit nothing; only the
        // others ask the cache.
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

void CollisionModule::ResolvePlanes(const ParticleMainSettings& main, const ParticleRunState& state,
                                    ParticleArrays& p, size_t touching, float dt, Listener& listener)
{
    const ParticleCollisionPlane* planes = state.collisionPlanes.data();
    const size_t planeMask = (size_t(1) << kPlaneBits) - 1;
    size_t end = touching;
    size_t next = 0;
#if ORVANE_PARTICLE_LANES
    // Without energy loss or a kill speed no response kills, so no particle
    // changes slot: four contacts are answered at once.
    if (energyLossOnCollision == 0.0f && minKillSpeed == 0.0f) {
        // A null listener spares the per-particle call when no one wants it.
        Listener* notify = listener.WantsCollisionCalls() ? &listener : nullptr;
        for (; next + 4 <= end; next += 4)
            RespondToPlanes4(p, planes, &m_Touching[next], notify);
    }
#endif
    for (; next < end; ++next) {
        const size_t i = m_Touching[next] >> kPlaneBits;
        size_t k = m_Touching[next] & planeMask;
        // A particle that dies leaves its slot to the last particle, which
        // is then answered in that slot when it touches a plane too (it is
        // the list's last entry, as it has the highest index).
        while (Respond(main, state, p, i, Contact{planes[k].normal, planes[k].d, false, 0, 0}, dt, listener)) {
            const size_t moved = p.Count();
            // Respond's kill has to have shrunk the arrays by one, so Count() is now the old index
            // of the particle moved into slot i. If particle 3 of 10 dies, particle 9 moves to
            // slot 3; when the list ends with an entry for 9, that entry is removed and answered
            // at slot 3. The loop stops when the dead particle was itself the last, no entries
            // remain, or the moved particle touches no plane.
            if (moved == i || end <= next + 1 || (m_Touching[end - 1] >> kPlaneBits) != moved)
                break;
            --end;
            k = m_Touching[end] & planeMask;
        }
    }
}

void CollisionModule::ResolveWorld(const ParticleMainSettings& main, const ParticleRunState& state,
                                   ParticleArrays& p, size_t first, float dt, Listener& listener)
{
    for (size_t i = first; i < p.Count();) {
        if (m_Contacts[i].d == FLT_MAX) {
            ++i;
            continue;
        }
        if (Respond(main, state, p, i, m_Contacts[i], dt, listener)) {
            // The last particle now sits in slot i, so its contact follows it and i is not
            // advanced; otherwise it would miss its response. Count() is read after the kill and
            // is thus the old last index, still inside m_Contacts.
            m_Contacts[i] = m_Contacts[p.Count()];
            continue;
        }
        ++i;
    }
}

#if ORVANE_PARTICLE_LANES
// The four contacts must belong to four different particles, because all lanes are read before any
// is written. FindPlaneContacts ensures this by listing a particle once. Nothing is killed here,
// so the caller has to rule out deaths first.
void CollisionModule::RespondToPlanes4(ParticleArrays& p, const ParticleCollisionPlane* planes, const size_t* contacts,
                                       Listener* listener)
{
    const size_t planeMask = (size_t(1) << kPlaneBits) - 1;
    size_t slot[4];
    const ParticleCollisionPlane* plane[4];
    for (int lane = 0; lane < 4; ++lane) {
        slot[lane] = contacts[lane] >> kPlaneBits;
        plane[lane] = &planes[contacts[lane] & planeMask];
    }
    // Gathered straight into registers: a load spanning the small stores of
    // a gather through memory would wait for them.
    const auto gather = [&slot](const Vector3f* v) {
        const Vector3f& a = v[slot[0]];
        const Vector3f& b = v[slot[1]];
        const Vector3f& c = v[slot[2]];
        const Vector3f& d = v[slot[3]];
        return VectorLanes{_mm_setr_ps(a.x, b.x, c.x, d.x), _mm_setr_ps(a.y, b.y, c.y, d.y),
                           _mm_setr_ps(a.z, b.z, c.z, d.z)};
    };
    // The same steps as Respond, one lane per contact.
    const VectorLanes n{_mm_setr_ps(plane[0]->normal.x, plane[1]->normal.x, plane[2]->normal.x, plane[3]->normal.x),
                        _mm_setr_ps(plane[0]->normal.y, plane[1]->normal.y, plane[2]->normal.y, plane[3]->normal.y),
                        _mm_setr_ps(plane[0]->normal.z, plane[1]->normal.z, plane[2]->normal.z, plane[3]->normal.z)};
    const __m128 d = _mm_setr_ps(plane[0]->d, plane[1]->d, plane[2]->d, plane[3]->d);
    const VectorLanes extra = gather(p.animatedVelocity.data());
    const VectorLanes position = gather(p.position.data());
    const VectorLanes v = AddLanes(gather(p.velocity.data()), extra);
    const __m128 radius = _mm_set1_ps(particleRadius);
    const auto dot = [](const VectorLanes& a, const VectorLanes& b) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
    };
    const auto reflect = [&dot](const VectorLanes& x, const VectorLanes& normal) {
        return SubtractLanes(x, ScaleLanes(normal, _mm_mul_ps(_mm_set1_ps(2.0f), dot(normal, x))));
    };
    const __m128 dist = _mm_add_ps(dot(n, position), d);
    const __m128 h = dot(n, v);
    // One bit per lane that Respond would not turn away: within the radius and with some movement
    // along the normal.
    const int answered =
        _mm_movemask_ps(_mm_andnot_ps(_mm_or_ps(_mm_cmpgt_ps(dist, radius), _mm_cmpeq_ps(h, _mm_setzero_ps())),
                                      _mm_castsi128_ps(_mm_set1_epi32(-1))));
    if (answered == 0)
        return;
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
    // Flipping the sign bit negates dist - radius. A lane with h = 0 divides by zero here, but its
    // bit in answered is clear, so the result is never written back.
    const __m128 back = _mm_div_ps(_mm_xor_ps(_mm_sub_ps(dist, radius), sign), h);
    const VectorLanes c = AddLanes(position, ScaleLanes(v, back));
    const __m128 keep = _mm_set1_ps(1.0f - dampen);
    const __m128 keepNormal = _mm_set1_ps(1.0f - bounce);
    const VectorLanes a = ScaleLanes(reflect(SubtractLanes(position, c), n), keep);
    const VectorLanes moved = SubtractLanes(AddLanes(c, a), ScaleLanes(n, _mm_mul_ps(keepNormal, dot(n, a))));
    const VectorLanes b = ScaleLanes(reflect(v, n), keep);
    const VectorLanes turned = SubtractLanes(SubtractLanes(b, ScaleLanes(n, _mm_mul_ps(keepNormal, dot(n, b)))), extra);
    alignas(16) float out[6][4];
    _mm_store_ps(out[0], moved.x);
    _mm_store_ps(out[1], moved.y);
    _mm_store_ps(out[2], moved.z);
    _mm_store_ps(out[3], turned.x);
    _mm_store_ps(out[4], turned.y);
    _mm_store_ps(out[5], turned.z);
    for (int lane = 0; lane < 4; ++lane) {
        if (!((answered >> lane) & 1))
            continue;
        const size_t i = slot[lane];
        p.position[i] = Vector3f(out[0][lane], out[1][lane], out[2][lane]);
        p.velocity[i] = Vector3f(out[3][lane], out[4][lane], out[5][lane]);
        if (listener != nullptr)
            listener->OnParticleCollided(p, i);
        p.lifetime[i] -= energyLossOnCollision * p.startLifetime[i];
    }
}
#endif

// Answers one contact and returns true exactly when the particle was killed. After that, slot i
// may hold another particle, so the caller must not go on treating it as the same one.
bool CollisionModule::Respond(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                              size_t i, const Contact& contact, float dt, Listener& listener)
{
    const Vector3f n = contact.normal;
    const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
    Vector3f c;
    if (type != kWorld) {
        const float dist = Dot(n, p.position[i]) + contact.d;
        const float h = Dot(n, v);
        if (dist > particleRadius || h == 0.0f)
            return false;
        // Moves back along the velocity to where the centre was one radius from the plane. With
        // dist = 0.2, radius = 0.5 and h = -3 the factor is 0.3 / -3 = -0.1, that is 0.1 time
        // units earlier.
        c = p.position[i] + v * (-(dist - particleRadius) / h);
    } else {
        const Vector3f travel = v * dt;
        const Vector3f prev = p.position[i] - travel;
        const float h = Dot(n, travel);
        // A contact that is not exact comes from a longer ray or the cache, so the particle must
        // be heading into the plane. An exact one was hit within this step, and only movement
        // parallel to the plane is refused, as it would divide by zero below.
        if ((!contact.exact && h >= 0.0f) || h == 0.0f)
            return false;
        // s is the fraction of the step at which the plane is reached: starting 3 above it and
        // moving 4 towards it gives 0.75. Outside 0 to 1 the plane is not crossed in this step.
        // The negated test also rejects a NaN.
        const float s = -(Dot(n, prev) + contact.d) / h;
        if (!contact.exact && !(s >= 0.0f && s <= 1.0f))
            return false;
        // The small offset places the contact point just on the normal's side of the surface.
        c = prev + travel * s + n * 0.00001f;
    }
    const float keepNormal = 1.0f - bounce;
    const float keep = 1.0f - dampen;
    // The part of the path beyond the contact is mirrored, and the velocity is treated alike:
    // dampen shrinks the whole vector, then bounce scales what is left along the normal. For v =
    // (4, -10, 0), an upward normal and both settings at 0.5, mirroring gives (4, 10, 0), damping
    // (2, 5, 0) and bounce (2, 2.5, 0).
    const Vector3f a = Reflect(p.position[i] - c, n) * keep;
    p.position[i] = c + a - n * (keepNormal * Dot(n, a));
    const Vector3f b = Reflect(v, n) * keep;
    p.velocity[i] = b - n * (keepNormal * Dot(n, b)) - p.animatedVelocity[i];
    listener.OnParticleCollided(p, i);
    // The loss is a fraction of the starting lifetime, not of what remains: at 0.2, a particle
    // that started with 5 loses 1 per collision.
    p.lifetime[i] -= energyLossOnCollision * p.startLifetime[i];
    // ResolvePlanes passes a collider id of 0, so plane contacts record no event. The event
    // carries v, the velocity before the bounce.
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
    // Comparing squares avoids a root. A minKillSpeed of 0 never kills, as no square is below 0,
    // and a lifetime of exactly 0 survives this test.
    if (p.lifetime[i] < 0.0f || SqrMagnitude(after) < minKillSpeed * minKillSpeed) {
        listener.OnParticleKilled(p, i);
        return true;
    }
    return false;
}
