#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// Downforce and aerodynamic drag of a car.
class CarAeroSettings : public ScriptObject {
public:
    bool downforce = true;
    // Times the squared speed, along the car's up axis: negative pushes down.
    float downforceCoefficient = -1.0f;
    bool drag = true;
    // Per local axis x, y, z.
    OrvaneEngine::Vector3 dragCoefficients{1.0f, 1.0f, 0.05f};
};

}  // namespace Racing
