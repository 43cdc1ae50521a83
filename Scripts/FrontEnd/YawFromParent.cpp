/*
 * Replaces the object's world rotation each update with one built from the parent's yaw, dropping
 * pitch and roll.
 */
#include "Scripts/FrontEnd/YawFromParent.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void YawFromParent::Update()
{
    // An object at the top of the hierarchy has no parent, and Required raises for it.
    OrvaneEngine::Transform* parent = Racing::Required(get_transform()->get_parent());
    get_transform()->set_rotation(OrvaneEngine::Quaternion::FromEulerDegrees(0.0f, parent->get_eulerAngles().y, 0.0f));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::YawFromParent, OrvaneEngine::ScriptBehaviour, METHOD(Update));
