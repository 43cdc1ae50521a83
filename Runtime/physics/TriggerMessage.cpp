/*
 * Queues each reported trigger event as a record, taking both colliders from the shapes' userData
 * pointers.
 */
#include "Runtime/physics/TriggerMessage.h"

#include "Platform/PhysicsKit/NxShape.h"

void TriggerMessage::onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status)
{
    m_Records.push_back({static_cast<int32_t>(status), static_cast<Collider*>(triggerShape.userData),
                         static_cast<Collider*>(otherShape.userData)});
}
