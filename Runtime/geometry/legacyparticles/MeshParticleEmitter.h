#pragma once

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"

class Mesh;

// A legacy emitter that places new particles on the vertices or inside the
// triangles of sub-mesh 0 of a mesh (ClassID 87), moving them along the
// surface normal. Without a usable mesh it emits at its origin.
class MeshParticleEmitter : public ParticleEmitter {
public:
    MeshParticleEmitter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Vertices, chosen at random, no normal speed.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Sets "m_Mesh" and nothing else (the game object's mesh filter hands its
    // mesh on through this).
    void SetMesh(InstanceID mesh) { m_Mesh.SetInstanceID(mesh); }
    InstanceID GetMesh() const { return m_Mesh.GetInstanceID(); }

    bool& InterpolateTriangles() { return m_InterpolateTriangles; }
    bool& Systematic() { return m_Systematic; }
    float& MinNormalVelocity() { return m_MinNormalVelocity; }
    float& MaxNormalVelocity() { return m_MaxNormalVelocity; }

protected:
    void InitNewParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix33f& rotation,
                          size_t first, float deltaTime) override;

private:
    struct Placement;

    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void PlaceParticle(const Placement& placement, LegacyParticle& particle);
    void InitParticleAtVertex(const Placement& placement, LegacyParticle& particle, uint32_t vertex) const;
    void InitParticleOnTriangle(const Placement& placement, LegacyParticle& particle) const;
    void InitParticleOnStrip(const Placement& placement, LegacyParticle& particle) const;
    // Steps after the energy: common start, placement at point (mesh space)
    // with the normal (already in world axes, or zero), velocities and look.
    void InitParticleAt(const Placement& placement, LegacyParticle& particle, const Vector3f& point,
                        const Vector3f& normal) const;
    // Barycentric point and normal of a triangle (three draws of the
    // weights; the energy is already drawn).
    void InitParticleInTriangle(const Placement& placement, LegacyParticle& particle, uint32_t a, uint32_t b,
                                uint32_t c) const;

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;
    uint32_t m_VertexCounter = 0;  // the systematic walk's next vertex
};

// Register callback: ("MeshParticleEmitter", 87, base ParticleEmitter).
void DeclareMeshParticleEmitterClass();
