#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/WheelFrictionCurve.h"

namespace Racing {

// The suspension and tyres the sample car gives each of its wheel colliders.
class BasicCarWheelSettings : public ScriptObject {
public:
    BasicCarWheelSettings();

    float suspensionSpring = 5000.0f;
    float suspensionDamper = 50.0f;
    float suspensionDistance = 0.2f;
    float wheelMass = 5.0f;
    OrvaneEngine::WheelFrictionCurve frontForwardFriction;
    OrvaneEngine::WheelFrictionCurve frontSidewaysFriction;
    OrvaneEngine::WheelFrictionCurve rearForwardFriction;
    OrvaneEngine::WheelFrictionCurve rearSidewaysFriction;
};

}  // namespace Racing
