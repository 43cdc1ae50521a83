#include "Runtime/physics/BrokenJointMessage.h"

#include "Platform/PhysicsKit/NxJoint.h"
#include "Runtime/core/objects/Object.h"

bool BrokenJointMessage::onJointBreak(float breakingImpulse, NxJoint& brokenJoint)
{
    const auto* component = static_cast<const Object*>(brokenJoint.userData);
    brokenJoint.userData = nullptr;
    m_Records.push_back({breakingImpulse, component != nullptr ? component->GetInstanceID() : 0});
    return true;
}

void BrokenJointMessage::onWake(NxActor**, uint32_t) {}
void BrokenJointMessage::onSleep(NxActor**, uint32_t) {}
