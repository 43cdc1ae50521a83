/*
 * Detaches a broken kit joint from its component and queues a record for later dispatch.
 */
#include "Runtime/physics/BrokenJointMessage.h"

#include "Platform/PhysicsKit/NxJoint.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/physics/Joint.h"

bool BrokenJointMessage::onJointBreak(float breakingImpulse, NxJoint& brokenJoint)
{
    // The void pointer is taken back as an Object first; the dynamic_cast below then finds out
    // whether it is a Joint.
    auto* component = static_cast<Object*>(brokenJoint.userData);
    brokenJoint.userData = nullptr;
    // The kit releases the joint once this returns: its component lets go of it.
    if (auto* joint = dynamic_cast<Joint*>(component); joint != nullptr && joint->GetPhysicsJoint() == &brokenJoint)
        joint->ForgetPhysicsJoint();
    // A joint without a component is still recorded, with ID 0.
    m_Records.push_back({breakingImpulse, component != nullptr ? component->GetInstanceID() : 0});
    return true;
}

void BrokenJointMessage::onWake(NxActor**, uint32_t) {}
void BrokenJointMessage::onSleep(NxActor**, uint32_t) {}
