#pragma once

#include <cmath>
#include <cstdint>

#include "Platform/PhysicsKit/NxShapeDesc.h"
#include "Platform/PhysicsKit/NxSpringDesc.h"

// A tyre's force over slip: from (0, 0) up to (extremumSlip, extremumValue),
// then over to (asymptoteSlip, asymptoteValue), flat beyond; the result is
// scaled by stiffnessFactor. The defaults are the kit's usual tyre.
struct NxTireFunctionDesc {
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    constexpr bool operator==(const NxTireFunctionDesc&) const = default;
    bool isValid() const
    {
        return std::isfinite(extremumSlip) && std::isfinite(extremumValue) && std::isfinite(asymptoteSlip) &&
               std::isfinite(asymptoteValue) && std::isfinite(stiffnessFactor);
    }
};

// Wheel flags: the slips handed to the tyre functions are slip velocities
// (m/s) rather than slip ratios and angles.
enum NxWheelShapeFlag : uint32_t {
    NxWheelInputLateralSlipVelocity = 0x2,
    NxWheelInputLongitudinalSlipVelocity = 0x4,
};

// A wheel on a suspension along the shape's −y axis (see NxWheelShape).
struct NxWheelShapeDesc final : NxShapeDesc {
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudinalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // radians about the shape's y axis

    NxWheelShapeDesc() : NxShapeDesc(NxShapeType::Wheel) {}

private:
    bool geometryIsValid() const override
    {
        const float values[] = {radius,           suspensionTravel,   suspension.spring, suspension.damper,
                                suspension.targetValue, inverseWheelMass, motorTorque,       brakeTorque,
                                steerAngle};
        for (float value : values)
            if (!std::isfinite(value))
                return false;
        return radius > 0.0f && suspensionTravel >= 0.0f && inverseWheelMass > 0.0f &&
               longitudinalTireForceFunction.isValid() && lateralTireForceFunction.isValid();
    }
};

// The ground under a wheel after the last step. Directions are unit vectors;
// forces in newtons; slips as the tyre functions took them.
struct NxWheelContactData {
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudinalDirection;  // the tyre's rolling direction along the ground
    NxVec3 lateralDirection;       // contactNormal × longitudinalDirection
    float contactForce = 0.0f;     // the suspension's push
    float longitudinalSlip = 0.0f;
    float lateralSlip = 0.0f;
};
