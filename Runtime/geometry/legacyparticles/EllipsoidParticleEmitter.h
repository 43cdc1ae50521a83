#pragma once

#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"

// A legacy emitter that places new particles inside an ellipsoid around the
// emitter (ClassID 15), between "m_MinEmitterRange" of it and its surface.
class EllipsoidParticleEmitter : public ParticleEmitter {
public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    Vector3f& Ellipsoid() { return m_Ellipsoid; }
    float& MinEmitterRange() { return m_MinEmitterRange; }

protected:
    void InitNewParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix33f& rotation,
                          size_t first, float deltaTime) override;

private:
    void InitParticle(LegacyParticle& particle, const Vector3f& velocity, const Matrix33f& rotation,
                      float deltaTime) const;

    Vector3f m_Ellipsoid{1, 1, 1};   // radii along the emitter's local axes
    float m_MinEmitterRange = 0.0f;  // inner limit as a share of the ellipsoid
};

// Register callback: ("EllipsoidParticleEmitter", 15, base ParticleEmitter).
void DeclareEllipsoidParticleEmitterClass();
