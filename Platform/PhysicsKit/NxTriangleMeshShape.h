#pragma once

#include "Platform/PhysicsKit/NxShape.h"

class NxTriangleMesh;

// A shared cooked triangle mesh placed on an actor. Ray hits name the
// mesh's triangle in faceID.
class NxTriangleMeshShape final : public NxShape {
public:
    NxTriangleMeshShape(NxActor& actor, const NxTriangleMeshShapeDesc& desc);
    ~NxTriangleMeshShape() override;

    NxTriangleMesh& getTriangleMesh() const { return m_Mesh; }
    uint32_t getMeshFlags() const { return m_MeshFlags; }

    float volume() const override { return 0.0f; }
    NxVec3 inertiaForMass(float) const override { return {}; }

private:
    NxTriangleMesh& m_Mesh;
    uint32_t m_MeshFlags;
};
