#pragma once

#include <cstdint>

#include "Runtime/core/math/BitField.h"
#include "Runtime/geometry/legacyparticles/LegacyParticle.h"
#include "Runtime/scene/Component.h"

// The settings a world particle collider serializes, in transfer order, with
// the defaults Reset gives them.
struct WorldParticleColliderSettings {
    float bounceFactor = 0.5f;        // velocity kept on impact
    float collisionEnergyLoss = 0.0f; // seconds of energy taken per impact
    BitField collidesWith{0xFFFFFFFFu};
    bool sendCollisionMessage = false;  // "OnParticleCollision" to both game objects
    float minKillVelocity = 0.0f;     // slower particles die after an impact
};

// Bounces the particles of the legacy emitter of its game object off the
// physics scene (ClassID 76): one ray cast along each moving particle's last
// step through the registered ray-cast service; nothing without one.
class WorldParticleCollider : public Component {
public:
    WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The settings' defaults.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // One frame of collisions for the emitter's particles.
    void UpdateCollisions(LegacyParticleArray& particles, ParticleEmitterInfo& info, float deltaTime);

    WorldParticleColliderSettings& GetSettings() { return m_Settings; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Sends "OnParticleCollision" both ways; false when this collider's game
    // object went away meanwhile.
    bool SendCollisionMessages(int32_t hitColliderInstanceID);

    WorldParticleColliderSettings m_Settings;
};

// Register callback: ("WorldParticleCollider", 76, base Component).
void DeclareWorldParticleColliderClass();
