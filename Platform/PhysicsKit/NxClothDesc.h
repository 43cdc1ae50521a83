#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

class NxClothMesh;

// NxMeshData::flags.
enum NxMeshDataFlags : uint32_t {
    NxMeshData16BitIndices = 0x2,  // indices and parent indices are 16-bit
};

// The buffers a cloth writes its state into after every step: positions and
// normals (three floats at a stride, up to maxVertices), triangle indices (up
// to maxIndices), and for every vertex made by tearing the vertex it was split
// from. The counts are written through the pointers. Buffers stay the
// caller's and must outlive the cloth; null members are skipped.
struct NxMeshData {
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 12;
    uint32_t verticesNormalByteStride = 12;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 2;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 2;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = NxMeshData16BitIndices;
};

// NxClothDesc::flags and NxCloth::getFlags.
enum NxClothFlag : uint32_t {
    NxClothPressure = 0x1,          // a closed cloth is inflated to pressure x its rest volume
    NxClothStatic = 0x2,            // the cloth does not move
    NxClothDisableCollision = 0x4,  // no collision with shapes
    NxClothSelfCollision = 0x8,     // particles keep thickness apart from each other
    NxClothGravity = 0x20,          // the scene's gravity acts
    NxClothBending = 0x40,          // bending stiffness acts
    NxClothDamping = 0x100,         // the damping coefficient acts
    NxClothCollisionTwoWay = 0x200, // collisions push dynamic actors back
    NxClothTearable = 0x1000,       // edges stretched past the tear factor split
};

// NxCloth::attachToShape flags.
enum NxClothAttachmentFlag : uint32_t {
    NxClothAttachmentTwoWay = 0x1,    // the cloth pulls the shape's actor too
    NxClothAttachmentTearable = 0x2,  // the attachment lets go past the attachment tear factor
};

// A cloth to make in a scene from a cooked cloth mesh, placed at globalPose.
struct NxClothDesc {
    NxClothMesh* clothMesh = nullptr;
    NxMat34 globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;               // above 1
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;     // above 1
    uint32_t solverIterations = 5;
    NxVec3 externalAcceleration;
    float wakeUpCounter = 0.4f;
    float sleepLinearVelocity = -1.0f;     // negative: the SDK's default sleep speed
    NxMeshData meshData;
    uint16_t collisionGroup = 0;
    uint32_t flags = NxClothGravity;
    void* userData = nullptr;
};
