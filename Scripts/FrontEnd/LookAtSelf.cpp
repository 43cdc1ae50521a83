/*
 * Keeps a target aimed at this object with the y axis as up, and lets callers orbit it. Rotate
 * aims again at once after the move, without waiting for the next Update.
 */
#include "Scripts/FrontEnd/LookAtSelf.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void LookAtSelf::Update() { FaceSelf(); }

void LookAtSelf::FaceSelf()
{
    Racing::Required(target)->get_transform()->LookAt(get_transform()->get_position(), OrvaneEngine::Vector3{0, 1, 0});
}

void LookAtSelf::Rotate(float dx, float dy)
{
    OrvaneEngine::Transform* held = Racing::Required(target)->get_transform();
    PanelTweenHelper::AddEulerY(get_transform(), speed * dx);
    PanelTweenHelper::AddPositionY(held, -(speed * dy));
    OrvaneEngine::Vector3 local = held->get_localPosition();
    // std::clamp needs a low bound no greater than the high one, so a maxHeight below minHeight
    // pins the height: limits 3 and 1 give 3.
    local.y = std::clamp(local.y, minHeight, std::max(minHeight, maxHeight));
    held->set_localPosition(local);
    FaceSelf();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LookAtSelf, OrvaneEngine::ScriptBehaviour, FIELD(target), FIELD(minHeight),
                    FIELD(maxHeight), FIELD(speed), METHOD(Update), METHOD(Rotate));
