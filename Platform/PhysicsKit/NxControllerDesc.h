#pragma once

#include <cmath>
#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

class NxUserControllerHitReport;

// A position in double precision: controllers keep theirs this way.
struct NxExtendedVec3 {
    double x = 0.0, y = 0.0, z = 0.0;

    constexpr NxExtendedVec3() = default;
    constexpr NxExtendedVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const NxExtendedVec3&) const = default;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

enum NxControllerType : int { NxControllerBox = 0, NxControllerCapsule = 1 };

// The world axis a controller stands along.
enum NxUpAxis : int { NxUpX = 0, NxUpY = 1, NxUpZ = 2 };

// How the controller's own actor meets other controllers (kept, not acted on).
enum NxControllerInteraction : uint32_t {
    NxInteractionInclude = 0,
    NxInteractionExclude = 1,
    NxInteractionUseFilter = 2,
};

// Climbing modes of a capsule controller: easy lets the step offset carry it
// up any slope; constrained refuses a step that ends on a slope steeper than
// the slope limit.
enum NxCapsuleClimbingMode : int { NxClimbEasy = 0, NxClimbConstrained = 1 };

// What the last move touched: its sides, something above, something below.
enum NxControllerFlag : uint32_t {
    NxCollisionSides = 0x1,
    NxCollisionUp = 0x2,
    NxCollisionDown = 0x4,
};

// What NxControllerManager::createController builds.
struct NxControllerDesc {
    NxExtendedVec3 position;  // the centre of the controller's volume
    int upDirection = NxUpY;
    // Cosine of the steepest walkable slope; 0 walks on anything.
    float slopeLimit = 0.707f;
    // Distance kept between the controller's volume and what it touches.
    float skinWidth = 0.1f;
    // The highest step climbed.
    float stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    uint32_t interactionFlag = NxInteractionInclude;
    void* userData = nullptr;

    NxControllerType getType() const { return m_Type; }
    bool isValid() const
    {
        return position.isFinite() && upDirection == NxUpY && std::isfinite(slopeLimit) && slopeLimit >= 0.0f &&
               std::isfinite(skinWidth) && skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f &&
               geometryIsValid();
    }

protected:
    explicit NxControllerDesc(NxControllerType type) : m_Type(type) {}
    ~NxControllerDesc() = default;
    virtual bool geometryIsValid() const = 0;

private:
    NxControllerType m_Type;
};

// An upright capsule: a cylinder of `height` between two half spheres of `radius`.
struct NxCapsuleControllerDesc final : NxControllerDesc {
    float radius = 0.0f;
    float height = 0.0f;
    int climbingMode = NxClimbEasy;

    NxCapsuleControllerDesc() : NxControllerDesc(NxControllerCapsule) {}

private:
    bool geometryIsValid() const override
    {
        return std::isfinite(radius) && std::isfinite(height) && radius > 0.0f && height >= 0.0f &&
               (climbingMode == NxClimbEasy || climbingMode == NxClimbConstrained);
    }
};
