/*
 * Each update overwrites the object's world position with target plus offset, leaving its rotation
 * alone. With the default offset, a target at (1, 2, 3) puts the object at (1, 9.5, 3).
 */
#include "Scripts/FrontEnd/PositionFollower.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void PositionFollower::Update()
{
    const OrvaneEngine::Vector3 position = ComponentErrors::Require(this, target, "target")->get_position() + offset;
    get_transform()->set_position(ComponentErrors::RequireFinite(this, position, "offset"));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PositionFollower, OrvaneEngine::ScriptBehaviour, FIELD(target), FIELD(offset),
                    METHOD(Update));
