/*
 * Turns the tag each frame to face the way the camera object faces, using the object that Start
 * looked up once by name.
 */
#include "Scripts/Racing/Race/RacerTag.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Race/RaceNames.h"

namespace Racing {

void RacerTag::Start()
{
    viewTarget = OrvaneEngine::GameObject::Find(ScriptString::NewUtf8(RaceNames::CameraObjectName));
}

void RacerTag::Update()
{
    if (!OrvaneEngine::Object::op_Implicit(viewTarget))
        return;
    OrvaneEngine::Transform* transform = get_transform();
    const OrvaneEngine::Vector3 viewing = viewTarget->get_transform()->get_rotation() * OrvaneEngine::Vector3(0, 0, 1);
    // The target is the tag's own position plus the direction, so only the camera's rotation
    // matters, not where it stands.
    transform->LookAt(transform->get_position() + viewing, OrvaneEngine::Vector3(0, 1, 0));
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RacerTag, OrvaneEngine::ScriptBehaviour, FIELD(viewTarget), METHOD(Start), METHOD(Update));
