/*
 * Rotates the object each frame by speed times the frame time, so the turn rate does not depend on
 * the frame rate.
 */
#include "Scripts/FrontEnd/YAxisRotator.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void YAxisRotator::Update()
{
    // At speed 5 and a frame of 0.02 s the step is 0.1 degrees.
    const float degrees = ComponentErrors::RequireFinite(this, speed * OrvaneEngine::Time::get_deltaTime(), "speed");
    get_transform()->Rotate(0.0f, degrees, 0.0f, OrvaneEngine::TransformSpace::Self);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::YAxisRotator, OrvaneEngine::ScriptBehaviour, FIELD(speed), METHOD(Update));
