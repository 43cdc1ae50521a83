#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxClothDesc.h"

class NxScene;
class NxShape;

// How far each particle of a cloth driven by constraint positions may leave
// its target (16 bytes, handed over at a stride). maxDistance bounds a
// sphere about the target. Given a constrain normal, maxDistanceBias in -1..1
// reshapes it (-1: a line along the normal, 0: the sphere, 1: a disc across
// the normal), and a collision sphere of collisionSphereRadius whose centre
// lies collisionSphereDistance (above 0) behind the target, against the
// normal, keeps the particle out.
struct NxClothConstrainCoefficients {
    float maxDistance = 0.0f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.0f;
    float collisionSphereDistance = 0.0f;
};

// A piece of cloth in a scene: the kit's own position-based solver over the
// particles of a cooked cloth mesh. Edges keep their rest lengths (stretching
// stiffness), the two far corners of neighbouring triangles keep theirs
// (bending), a closed cloth may be inflated (pressure). Particles are pushed
// out of the scene's sphere, box, capsule, convex and triangle-mesh shapes
// to the cloth's thickness (wheels have no solid and let them pass); with
// self collision, particles keep the self-collision thickness from each
// other, except pairs already that close in the rest shape; they are
// pinned to attached shapes, and, when tearable, an edge stretched past the
// tear factor splits a vertex while the receive buffers have room. Created
// and released by NxScene; stepped by NxScene::simulate after its bodies, on
// the thread that steps the scene.
class NxCloth : public NxKitObject {
public:
    NxCloth(NxScene& scene, const NxClothDesc& desc);
    ~NxCloth();
    NxCloth(const NxCloth&) = delete;
    NxCloth& operator=(const NxCloth&) = delete;

    void* userData = nullptr;

    NxScene& getScene() const { return m_Scene; }
    NxClothMesh* getClothMesh() const { return m_Mesh; }
    uint32_t getNumberOfParticles() const { return static_cast<uint32_t>(m_Pos.size()); }

    // Setters refuse values that are not finite or out of range (error 1).
    void setThickness(float value);  // 0 or more
    float getThickness() const { return m_Thickness; }
    void setSelfCollisionThickness(float value);
    float getSelfCollisionThickness() const { return m_SelfThickness; }
    void setBendingStiffness(float value);  // 0..1
    float getBendingStiffness() const { return m_Bending; }
    void setStretchingStiffness(float value);  // 0..1 (0: edges do not pull back)
    float getStretchingStiffness() const { return m_Stretching; }
    void setDampingCoefficient(float value);  // 0..1
    float getDampingCoefficient() const { return m_Damping; }
    void setFriction(float value);  // 0..1
    float getFriction() const { return m_Friction; }
    void setPressure(float value);  // 0 or more
    float getPressure() const { return m_Pressure; }
    void setTearFactor(float value);  // above 1
    float getTearFactor() const { return m_TearFactor; }
    void setAttachmentTearFactor(float value);  // above 1
    float getAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void setCollisionResponseCoefficient(float value);  // 0 or more
    float getCollisionResponseCoefficient() const { return m_CollisionResponse; }
    void setAttachmentResponseCoefficient(float value);  // 0..1
    float getAttachmentResponseCoefficient() const { return m_AttachmentResponse; }
    void setExternalAcceleration(const NxVec3& value);
    NxVec3 getExternalAcceleration() const { return m_ExternalAcceleration; }
    float getDensity() const { return m_Density; }
    uint16_t getGroup() const { return m_Group; }
    uint32_t getSolverIterations() const { return m_Iterations; }
    // The NxClothFlag bits. NxClothTearable is refused (error 2) for a mesh
    // not cooked tearable.
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return m_Flags; }

    // Sleep: a sleeping cloth is not simulated. It falls asleep once its
    // particles stay slower than the sleep speed for its wake counter.
    bool isSleeping() const { return m_Sleeping; }
    void putToSleep();
    void wakeUp(float wakeCounter = 0.4f);
    float getWakeUpCounter() const { return m_WakeCounter; }

    // Pins every particle within thickness of the shape (of this scene) to it.
    void attachToShape(const NxShape& shape, uint32_t attachmentFlags);
    void detachFromShape(const NxShape& shape);
    // The attachments: the shape and flags of each, in the order made.
    uint32_t getNbAttachments() const { return static_cast<uint32_t>(m_Attachments.size()); }
    const NxShape* getAttachmentShape(uint32_t index) const;
    uint32_t getAttachmentFlags(uint32_t index) const;
    // Particles still pinned to the attachment.
    uint32_t getNbAttachedParticles(uint32_t index) const;

    // Particle positions (three floats at the stride, as many as particles).
    void setPositions(const void* data, uint32_t byteStride);
    void getPositions(void* data, uint32_t byteStride) const;
    // Targets each particle is kept near, and their normals (made unit length;
    // zero where none), as NxClothConstrainCoefficients say.
    void setConstrainPositions(const void* data, uint32_t byteStride);
    void setConstrainNormals(const void* data, uint32_t byteStride);
    void setConstrainCoefficients(const NxClothConstrainCoefficients* data, uint32_t byteStride);
    const std::vector<NxClothConstrainCoefficients>& getConstrainCoefficients() const { return m_Coefficients; }

    // Inside the kit.
    void step(float elapsedTime, uint32_t substeps, const NxVec3& gravity);
    void shapeReleased(const NxShape& shape) { detachFromShape(shape); }

private:
    struct Edge {
        uint32_t a, b;
        float rest;
    };
    // The particles sorted by grid cell for self collision; kept between
    // steps so that sorting them allocates nothing once the cloth has stepped.
    struct SelfCollisionGrid {
        std::vector<std::array<int32_t, 3>> cells;  // each particle's cell
        std::vector<uint32_t> bucketOf;     // each particle's bucket
        std::vector<uint32_t> bucketStart;  // where each bucket starts in `sorted`, and the end
        std::vector<uint32_t> sorted;       // the particles, bucket by bucket
    };
    struct Attachment {
        const NxShape* shape;
        uint32_t flags;
        std::vector<uint32_t> particles;
        std::vector<NxVec3> local;  // each particle's place in the shape's frame
    };

    bool refuse(bool ok, const char* message) const;
    void buildConstraints();
    void computeMasses();
    float volume() const;
    void substep(float dt, const NxVec3& acceleration);
    void solveEdges(const std::vector<Edge>& edges, float stiffness);
    void solvePressure(float targetVolume);
    void solveCollisions(float dt);
    template <class PushOut>
    void collideWithShape(const NxShape& shape, float dt, bool swept, PushOut&& pushOut);
    void solveSelfCollision();
    void separateParticles(uint32_t i, uint32_t j, float reach);
    void solveAttachments(float dt);
    void keepNearTargets();
    void tear();
    bool splitVertex(uint32_t vertex, uint32_t towards);
    void updateSleep(float dt);
    void computeNormals();
    void writeMeshData();

    NxScene& m_Scene;
    NxClothMesh* m_Mesh;
    NxMeshData m_MeshData;
    // Particles, laid out for the solver loops.
    std::vector<NxVec3> m_Pos, m_Prev, m_Vel, m_Rest, m_Normals;
    std::vector<float> m_InvMass;
    std::vector<uint32_t> m_Parents;     // for each particle made by tearing, its source
    std::vector<uint32_t> m_Indices;     // three a triangle
    std::vector<Edge> m_Stretch, m_Bend;
    std::vector<uint8_t> m_Pinned;       // 1 while an attachment holds the particle
    std::vector<Attachment> m_Attachments;
    std::vector<NxVec3> m_ConstrainPositions, m_ConstrainNormals;
    std::vector<NxClothConstrainCoefficients> m_Coefficients;
    SelfCollisionGrid m_SelfGrid;
    float m_Thickness, m_SelfThickness, m_Density, m_Bending, m_Stretching, m_Damping, m_Friction;
    float m_Pressure, m_TearFactor, m_AttachmentTearFactor, m_CollisionResponse, m_AttachmentResponse;
    float m_RestVolume = 0.0f;
    NxVec3 m_ExternalAcceleration;
    float m_SleepSpeed;
    float m_WakeCounter;
    uint32_t m_Iterations;
    uint32_t m_Flags;
    uint16_t m_Group;
    uint32_t m_OriginalVertices;
    bool m_Sleeping = false;
    bool m_Written = false;  // the receive buffers hold the current state
};
