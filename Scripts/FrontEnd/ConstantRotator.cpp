/*
 * Scales the speed by the frame time and checks the product before it reaches the transform: 90
 * degrees a second over a 0.02 s frame turns 1.8 degrees.
 */
#include "Scripts/FrontEnd/ConstantRotator.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void ConstantRotator::Update()
{
    get_transform()->Rotate(
        ComponentErrors::RequireFinite(this, eulerSpeed * OrvaneEngine::Time::get_deltaTime(), "eulerSpeed"), space);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ConstantRotator, OrvaneEngine::ScriptBehaviour, FIELD(eulerSpeed), FIELD(space),
                    METHOD(Update));
