#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

class NxCCDSkeleton;
class NxConvexMesh;
class NxHeightField;
class NxTriangleMesh;

enum class NxShapeType : int { Box, Capsule, TriangleMesh, Convex, Sphere, Wheel, HeightField };

// Shape flag bits the kit acts on.
enum NxShapeFlag : uint32_t {
    NxShapeTriggerOnEnter = 0x1,
    NxShapeTriggerOnLeave = 0x2,
    NxShapeTriggerOnStay = 0x4,
    NxShapeTrigger = 0x7,               // any trigger bit: the shape gets no contact response
    NxShapeDisableRaycasting = 0x40,    // ray casts pass through the shape
    NxShapeDynamicDynamicCCD = 0x2000,  // swept collision against moving bodies as well
};

// Mesh-shape flag bits.
enum NxMeshShapeFlag : uint32_t {
    NxMeshShapeSmoothSphereCollisions = 0x1,
};

// What the shapes of every kind share; the descriptor of each kind adds its geometry.
struct NxShapeDesc {
    NxMat34 localPose;  // relative to the actor
    uint32_t shapeFlags = 0x120008;
    uint16_t group = 0;  // collision group 0..31 (the scene's 32x32 group flags filter pairs)
    uint16_t materialIndex = 0;
    NxCCDSkeleton* ccdSkeleton = nullptr;
    float density = 1.0f;
    float mass = -1.0f;
    float skinWidth = -1.0f;
    void* userData = nullptr;

    NxShapeType getType() const { return m_Type; }
    bool isValid() const { return localPose.isFinite() && group < 32 && geometryIsValid(); }

protected:
    explicit NxShapeDesc(NxShapeType type) : m_Type(type) {}
    ~NxShapeDesc() = default;
    virtual bool geometryIsValid() const = 0;

private:
    NxShapeType m_Type;
};

struct NxBoxShapeDesc final : NxShapeDesc {
    NxVec3 dimensions{1.0f, 1.0f, 1.0f};  // half extents

    NxBoxShapeDesc() : NxShapeDesc(NxShapeType::Box) {}

private:
    bool geometryIsValid() const override
    {
        return dimensions.isFinite() && dimensions.x >= 0.0f && dimensions.y >= 0.0f && dimensions.z >= 0.0f;
    }
};

// A sphere around the shape's origin.
struct NxSphereShapeDesc final : NxShapeDesc {
    float radius = 1.0f;

    NxSphereShapeDesc() : NxShapeDesc(NxShapeType::Sphere) {}

private:
    bool geometryIsValid() const override { return std::isfinite(radius) && radius >= 0.0f; }
};

// Capsule flag: the capsule stands for a line swept by a small radius.
enum NxCapsuleShapeFlag : uint32_t { NxSweptShape = 0x1 };

// A capsule along the shape's y axis: a cylinder of the given height capped by
// two half spheres of the radius.
struct NxCapsuleShapeDesc final : NxShapeDesc {
    float radius = 1.0f;
    float height = 1.0f;
    uint32_t flags = 0;  // NxCapsuleShapeFlag bits

    NxCapsuleShapeDesc() : NxShapeDesc(NxShapeType::Capsule) {}

private:
    bool geometryIsValid() const override
    {
        return std::isfinite(radius) && std::isfinite(height) && radius >= 0.0f && height >= 0.0f;
    }
};

// A cooked triangle mesh placed as a shape; the mesh is shared and must
// outlive the shape. Meant for static and kinematic actors: it carries no mass.
struct NxTriangleMeshShapeDesc final : NxShapeDesc {
    NxTriangleMesh* meshData = nullptr;
    uint32_t meshFlags = 0;  // NxMeshShapeFlag bits, kept with the shape

    NxTriangleMeshShapeDesc() : NxShapeDesc(NxShapeType::TriangleMesh) {}

private:
    bool geometryIsValid() const override { return meshData != nullptr; }
};

// A cooked convex mesh placed as a shape; the mesh is shared and must
// outlive the shape.
struct NxConvexShapeDesc final : NxShapeDesc {
    NxConvexMesh* meshData = nullptr;
    uint32_t meshFlags = 0;  // NxMeshShapeFlag bits, kept with the shape

    NxConvexShapeDesc() : NxShapeDesc(NxShapeType::Convex) {}

private:
    bool geometryIsValid() const override { return meshData != nullptr; }
};

// A height field placed as a shape: sample (row, column) stands at
// (row * rowScale, height * heightScale, column * columnScale) in the shape's
// frame, so the grid starts at the shape's origin. The field is shared and
// must outlive the shape. Meant for static and kinematic actors: it carries
// no mass.
struct NxHeightFieldShapeDesc final : NxShapeDesc {
    NxHeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint16_t materialIndexHighBits = 0;  // kept with the shape
    uint16_t holeMaterial = 0;           // kept with the shape
    uint32_t meshFlags = 0;              // NxMeshShapeFlag bits, kept with the shape

    NxHeightFieldShapeDesc() : NxShapeDesc(NxShapeType::HeightField) {}

private:
    bool geometryIsValid() const override
    {
        return heightField != nullptr && std::isfinite(heightScale) && std::isfinite(rowScale) &&
               std::isfinite(columnScale) && heightScale > 0.0f && rowScale > 0.0f && columnScale > 0.0f;
    }
};
