/*
 * Gives the sample car's tyres their default friction curves and registers the whole record as
 * serializable.
 */
#include "Scripts/Racing/Car/BasicCarWheelSettings.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

namespace {

// All five parameters are floats, so arguments in the wrong order would still compile: stiffness
// first, then slip before value for each of the two points.
OrvaneEngine::WheelFrictionCurve Curve(float stiffness, float extremumSlip, float extremumValue, float asymptoteSlip,
                                       float asymptoteValue)
{
    OrvaneEngine::WheelFrictionCurve curve;
    curve.set_stiffnessFactor(stiffness);
    curve.set_extremumSlip(extremumSlip);
    curve.set_extremumValue(extremumValue);
    curve.set_asymptoteSlip(asymptoteSlip);
    curve.set_asymptoteValue(asymptoteValue);
    return curve;
}

}  // namespace

// Front and rear differ only sideways, where the rear has stiffness and extremum slip 0.5 against
// the front's 0.3. Forward, the value falls from 5500 at slip 0.1 to 3250 at slip 1.
BasicCarWheelSettings::BasicCarWheelSettings()
    : frontForwardFriction(Curve(1.0f, 0.1f, 5500.0f, 1.0f, 3250.0f)),
      frontSidewaysFriction(Curve(0.3f, 0.3f, 5500.0f, 2.0f, 750.0f)),
      rearForwardFriction(Curve(1.0f, 0.1f, 5500.0f, 1.0f, 3250.0f)),
      rearSidewaysFriction(Curve(0.5f, 0.5f, 5500.0f, 2.0f, 750.0f))
{
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::BasicCarWheelSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(suspensionSpring), FIELD(suspensionDamper), FIELD(suspensionDistance), FIELD(wheelMass),
                    FIELD(frontForwardFriction), FIELD(frontSidewaysFriction), FIELD(rearForwardFriction),
                    FIELD(rearSidewaysFriction));
