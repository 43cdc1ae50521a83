#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

class NxShape;

// Which actors' shapes a scene query looks at. Kinematic actors are dynamic.
enum NxShapesType : uint32_t { NxStaticShapes = 1, NxDynamicShapes = 2, NxAllShapes = 3 };

// Fields of a ray hit the caller asks for (hint flags) and the hit carries (flags).
enum NxRaycastBit : uint32_t {
    NxRaycastShape = 0x1,
    NxRaycastImpact = 0x2,
    NxRaycastNormal = 0x4,
    NxRaycastFaceIndex = 0x8,
    NxRaycastDistance = 0x10,
    NxRaycastUV = 0x20,
};

// One shape hit by a ray. faceID is the triangle of a mesh shape (0 for other
// shapes); (u, v) place the impact in it: impact = (1 - u - v) p0 + u p1 + v p2.
struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t flags = 0;
};

// Receives every shape an all-shapes ray cast hits, in no particular order;
// answering false stops the cast.
class NxUserRaycastReport {
public:
    virtual bool onHit(const NxRaycastHit& hit) = 0;
    virtual ~NxUserRaycastReport() = default;
};

// Receives a query's results in batches; answering false stops the query.
template <class T>
class NxUserEntityReport {
public:
    virtual bool onEvent(uint32_t count, T* entities) = 0;

protected:
    ~NxUserEntityReport() = default;
};

// What a sweep looks at.
enum NxSweepFlags : uint32_t { NxSweepStatics = 1, NxSweepDynamics = 2 };

// The first shape a swept volume touches: t is the fraction of the motion
// (0..1) at the touch, point and normal where and how it touches.
struct NxSweepQueryHit {
    float t = 0.0f;
    NxShape* hitShape = nullptr;
    uint32_t faceID = 0;
    NxVec3 point;
    NxVec3 normal;
};
