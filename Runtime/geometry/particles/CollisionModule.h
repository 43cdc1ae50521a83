#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/core/math/BitField.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

class Transform;

// Particle collisions with up to six planes or with the world's colliders
// (stored settings). Its last byte, "collisionMessages", is not followed by
// alignment: the next module's "enabled" byte sits right behind it.
class CollisionModule : public ParticleSystemModule {
public:
    static constexpr int kMaxPlanes = 6;
    enum Type : int32_t { kPlanes = 0, kWorld = 1 };
    enum Quality : int32_t { kHigh = 0, kMedium = 1, kLow = 2 };

    CollisionModule() : ParticleSystemModule(false) { collidesWith.m_Bits = 0xFFFFFFFFu; }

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
};
