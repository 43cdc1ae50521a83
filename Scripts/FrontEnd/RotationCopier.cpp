/*
 * Reads the target afresh at every update, so a new target takes effect at the next one; it passes
 * through ComponentErrors::Require with its field name first.
 */
#include "Scripts/FrontEnd/RotationCopier.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void RotationCopier::Update()
{
    get_transform()->set_rotation(ComponentErrors::Require(this, target, "target")->get_rotation());
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RotationCopier, OrvaneEngine::ScriptBehaviour, FIELD(target), METHOD(Start),
                    METHOD(Update));
