#pragma once

#include <cstdint>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/geometry/legacyparticles/LegacyParticle.h"
#include "Runtime/scene/Component.h"

class RandomGenerator;

// The settings an emitter serializes, in transfer order.
struct ParticleEmitterSettings {
    bool enabled = true;              // "m_Enabled": takes part in the frame update
    bool emit = true;                 // "m_Emit"
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;           // seconds
    float maxEnergy = 3.0f;
    float minEmission = 50.0f;        // particles per second
    float maxEmission = 50.0f;
    Vector3f worldVelocity{0, 0, 0};
    Vector3f localVelocity{0, 0, 0};
    Vector3f rndVelocity{0, 0, 0};
    float emitterVelocityScale = 0.05f;
    Vector3f tangentVelocity{0, 0, 0};  // ellipsoid emitter only
    float angularVelocity = 0.0f;     // degrees per second
    float rndAngularVelocity = 0.0f;
    bool rndRotation = false;
    bool useWorldSpace = true;        // "Simulate in Worldspace?"
    bool oneShot = false;             // "m_OneShot"
};

// Base of the legacy particle emitters (ClassID 88, abstract). An emitter owns
// the particle array of its game object; once per frame it emits, then runs the
// game object's ParticleAnimator and WorldParticleCollider on the array.
// Active emitters sit in a process-wide list, updated in the order they joined.
// Main thread only.
class ParticleEmitter : public Component {
public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    ClassID GetClassID() const override;
    // Resets the emitter position when active, clears a one-shot emitter's
    // particles, then joins (active) or leaves the emitter list.
    void OnAwake(int32_t mode) override;
    // Clears hadEmitted and leaves the list.
    void Deactivate(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The frame of every listed emitter, with the time manager's delta time.
    static void UpdateAllEmitters();
    // The same with the given delta time: nothing below 0.0001 s.
    static void UpdateAllEmitters(float deltaTime);

    // One emitter's frame: emission, then animator and collider.
    void UpdateEmitter(float deltaTime);
    // Rate-based (or one-shot) emission of one frame.
    void TimedEmit(float deltaTime);
    // Appends count new particles (never past kMaxLegacyParticles).
    void Emit(uint32_t count, float deltaTime, float invDeltaTime);
    // Appends one particle with these values; refused at kMaxLegacyParticles.
    void EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                      ColorRGBA32 color, float rotationDegrees, float angularVelocityDegrees);
    // Empties the array (its capacity kept).
    void ClearParticles();
    // Both emitter positions become the transform's world position (world
    // space) or the origin (local space).
    void ResetEmitterPosition();
    // Joins (as the latest member) or leaves the emitter list.
    void SetInEmitterList(bool inList);
    bool IsInEmitterList() const { return m_InList; }

    ParticleEmitterSettings& GetSettings() { return m_Settings; }
    const ParticleEmitterSettings& GetSettings() const { return m_Settings; }
    LegacyParticleArray& GetParticles() { return m_Particles; }
    const LegacyParticleArray& GetParticles() const { return m_Particles; }
    ParticleEmitterInfo& GetInfo() { return m_Info; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }

protected:
    // Initialises particles [first, end) of the array. velocity is the
    // emission velocity, rotation the emission rotation (identity in local
    // space).
    virtual void InitNewParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                  const Matrix33f& rotation, size_t first, float deltaTime) = 0;

    // startEnergy drawn between "minEnergy" and "maxEnergy"; energy adds the
    // frame's delta time and 0.001 s so the first frame leaves the full life.
    void InitParticleEnergy(RandomGenerator& random, LegacyParticle& particle, float deltaTime) const;
    // Position from the previous emitter position, advanced along velocity by
    // up to a frame and spread along the emitter's path (two draws).
    void InitParticlePosition(RandomGenerator& random, LegacyParticle& particle, const Vector3f& velocity,
                              float deltaTime) const;
    // The random velocity within "rndVelocity" (three draws), rotated.
    Vector3f RandomVelocity(RandomGenerator& random, const Matrix33f& rotation) const;
    // Rotation, angular velocity, colour and size of a new particle.
    void InitParticleLook(RandomGenerator& random, LegacyParticle& particle) const;

    template <class TransferT>
    void TransferEmitterFields(TransferT& transfer);

private:
    struct ListLinks {
        ParticleEmitter* previous = nullptr;
        ParticleEmitter* next = nullptr;
    };

    void ComputeEmissionFrame(float invDeltaTime, Vector3f& velocity, Matrix33f& rotation);
    bool IsActiveInHierarchy() const;
    Vector3f TransformPosition() const;

    ParticleEmitterSettings m_Settings;
    LegacyParticleArray m_Particles;
    ParticleEmitterInfo m_Info;
    Vector3f m_EmitterPosition{0, 0, 0};
    Vector3f m_PreviousEmitterPosition{0, 0, 0};
    float m_EmissionRemainder = 0.0f;
    bool m_FirstEmission = true;
    bool m_InList = false;
    ListLinks m_Links;
};

// Register callback: ("ParticleEmitter", 88, base Component, abstract).
void DeclareParticleEmitterClass();
// Init callback: the generators' reseed after each level load. Cleanup
// callback: removes it.
void InitializeParticleEmitterClass();
void CleanupParticleEmitterClass();
