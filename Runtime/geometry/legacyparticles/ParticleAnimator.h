#pragma once

#include <cstdint>

#include "Runtime/geometry/legacyparticles/LegacyParticle.h"
#include "Runtime/scene/Component.h"

// The settings an animator serializes, in transfer order ("damping" held
// within [0, 1]).
struct ParticleAnimatorSettings {
    bool doesAnimateColor = true;  // "Does Animate Color?"
    // Birth, a quarter, half, three quarters of the life, death.
    ColorRGBA32 colorAnimation[5] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
                                     ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 180),
                                     ColorRGBA32(255, 255, 255, 10)};
    Vector3f worldRotationAxis{0, 0, 0};  // length = turn rate, radians per second
    Vector3f localRotationAxis{0, 0, 0};
    float sizeGrow = 0.0f;                // size × (1 + sizeGrow) per second
    Vector3f rndForce{0, 0, 0};
    Vector3f force{0, 0, 0};              // units per second²
    float damping = 1.0f;                 // share of the velocity kept per second
    bool stopSimulation = false;
};

// Ages, colours, accelerates and moves the particles of the legacy emitter of
// its game object (ClassID 12), which hands it the array each frame; with
// autodestruct it destroys its game object once the particles are gone.
class ParticleAnimator : public Component {
public:
    // The autodestruct setting as held: off, on without particles seen, on
    // after the emitter had particles.
    enum AutoDestructState : int32_t { kAutoDestructOff = 0, kAutoDestructArmed = 1, kAutoDestructSeen = 2 };

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // One frame of the particles; an empty array with a pending autodestruct
    // schedules the game object's destruction instead.
    void UpdateAnimator(LegacyParticleArray& particles, ParticleEmitterInfo& info, float deltaTime);
    // Autodestruct is on, in play mode, and the particles existed or emission
    // has started and stopped.
    bool WillAutoDestruct(const ParticleEmitterInfo& info) const;

    ParticleAnimatorSettings& GetSettings() { return m_Settings; }
    // Clamps "damping" into [0, 1] as every transfer does.
    void ClampDamping();
    AutoDestructState GetAutoDestructState() const { return m_AutoDestruct; }
    // As reading "autodestruct": false turns it off, true arms it unless armed.
    void SetAutoDestruct(bool on);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void UpdateParticles(LegacyParticleArray& particles, ParticleEmitterInfo& info, float deltaTime);

    ParticleAnimatorSettings m_Settings;
    AutoDestructState m_AutoDestruct = kAutoDestructOff;
};

// Blends packed colour a towards b by f/256 (f in 0…255), two channels per
// operation, as the animator's colour keys do.
ColorRGBA32 BlendLegacyParticleColor(ColorRGBA32 a, ColorRGBA32 b, uint32_t f);

// Register callback: ("ParticleAnimator", 12, base Component).
void DeclareParticleAnimatorClass();
