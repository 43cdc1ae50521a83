#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/core/math/BitField.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CellDirectionCache.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"
#include "Runtime/physics/IRaycast.h"

class Transform;

// Particle collisions with up to six planes (each a transform's position and
// up axis) or with the world's colliders through batched ray casts. A hit
// reflects the particle off the contact plane, damps and bounces it, takes
// part of its lifetime, may kill it, fires the collision sub-emitters and,
// against colliders, records an event for "OnParticleCollision".
//
// World mode at medium and low quality casts only the frame's ray budget,
// taking the particles in turn, and answers the others from a plane cache
// keyed by cell and direction class (cells voxelSize wide and four times as
// tall). A voxelSize of 0 or below (or NaN) is used as kMinVoxelSize; the
// stored value stays.
//
// Its last byte, "collisionMessages", is not followed by alignment: the next
// module's "enabled" byte sits right behind it.
class CollisionModule : public ParticleSystemModule {
public:
    static constexpr int kMaxPlanes = 6;
    static constexpr float kMinVoxelSize = 0.0001f;
    enum Type : int32_t { kPlanes = 0, kWorld = 1 };
    enum Quality : int32_t { kHigh = 0, kMedium = 1, kLow = 2 };

    // What the owning system does for a particle during OnStep.
    class Listener {
    public:
        virtual ~Listener() = default;
        // After the response: the collision sub-emitters of particle i.
        virtual void OnParticleCollided(ParticleArrays& p, size_t i) = 0;
        // False when OnParticleCollided has nothing to do this step: the
        // responses then skip the call. Asked once per step.
        virtual bool WantsCollisionCalls() const { return true; }
        // Death sub-emitters, then the particle is removed (the last moves to i).
        virtual void OnParticleKilled(ParticleArrays& p, size_t i) = 0;
    };

    CollisionModule() : ParticleSystemModule(false) { collidesWith.m_Bits = 0xFFFFFFFFu; }

    // Main thread, before the step: the planes of the resolving plane
    // transforms, in simulation space.
    void Prepare(const ParticleMainSettings& main, ParticleRunState& state) const;
    static void Finish(ParticleRunState& state);
    // Particles [first, Count()) after this step's integration over dt.
    void OnStep(const ParticleMainSettings& main, ParticleRunState& state, ParticleArrays& p, size_t first, float dt,
                Listener& listener);
    const CellDirectionCache& GetPlaneCache() const { return m_Cache; }
    // The cell size the cache and the rays use.
    float EffectiveVoxelSize() const { return voxelSize >= kMinVoxelSize ? voxelSize : kMinVoxelSize; }

    // dampen to 0 … 1, bounce to 0 … 2, energyLossOnCollision to 0 … 1,
    // particleRadius at least 0.01.
    void CheckConsistency()
    {
        dampen = std::clamp(dampen, 0.0f, 1.0f);
        bounce = std::clamp(bounce, 0.0f, 2.0f);
        energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
        particleRadius = particleRadius >= 0.01f ? particleRadius : 0.01f;
    }

    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.AlignTo4();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.AlignTo4();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
    }

    int32_t type = kPlanes;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    BitField collidesWith;
    int32_t quality = kHigh;
    float voxelSize = 0.5f;
    bool collisionMessages = false;

private:
    struct Contact {
        Vector3f normal;
        float d;
        bool exact;
        int32_t colliderId;
        int32_t bodyId;
    };

    // A particle touching a plane: its index times 8 plus the plane's.
    static constexpr size_t kPlaneBits = 3;

    // The particles of [first, count) touching a plane, in ascending order,
    // each with the first plane it touches, into m_Touching; their number.
    size_t FindPlaneContacts(const ParticleRunState& state, const ParticleArrays& p, size_t first);
    // Contacts from rays and the cache; true when any ray or look-up was made.
    bool FindWorldContacts(const ParticleMainSettings& main, ParticleRunState& state, const ParticleArrays& p,
                           size_t first, float dt);
    void ResolvePlanes(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                       size_t touching, float dt, Listener& listener);
    void ResolveWorld(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p,
                      size_t first, float dt, Listener& listener);
    // Respond for the four particles of contacts[0 … 3] (index times 8 plus
    // plane), when no response can kill; `listener` null when it wants no calls.
    void RespondToPlanes4(ParticleArrays& p, const ParticleCollisionPlane* planes, const size_t* contacts,
                          Listener* listener);
    // The response of particle i to `contact`; true when the particle died
    // (the last particle then sits in slot i).
    bool Respond(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p, size_t i,
                 const Contact& contact, float dt, Listener& listener);

    CellDirectionCache m_Cache;
    LabeledArray<Contact> m_Contacts{LabelAllocator<Contact>(MemoryLabel::DynamicArray)};
    LabeledArray<size_t> m_Touching{LabelAllocator<size_t>(MemoryLabel::DynamicArray)};
    LabeledArray<RaycastSegment> m_Rays{LabelAllocator<RaycastSegment>(MemoryLabel::DynamicArray)};
    LabeledArray<BatchedRaycastResult> m_Hits{LabelAllocator<BatchedRaycastResult>(MemoryLabel::DynamicArray)};
};
