/*
 * Scales the turn by the frame's delta time, so the speed does not depend on the frame rate.
 */
#include "Scripts/FrontEnd/RpmSpinner.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void RpmSpinner::Update()
{
    // At 10 rpm and a frame of 0.02 seconds this is 10 * 6 * 0.02 = 1.2 degrees.
    const float degrees = rpm * kDegreesPerSecondPerRpm * OrvaneEngine::Time::get_deltaTime();
    get_transform()->Rotate(0.0f, ComponentErrors::RequireFinite(this, degrees, "rpm"), 0.0f,
                            OrvaneEngine::TransformSpace::Self);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RpmSpinner, OrvaneEngine::ScriptBehaviour, FIELD(rpm), METHOD(Start), METHOD(Update));
