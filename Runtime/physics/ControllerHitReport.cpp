/*
 * Collects the shapes touched during character controller moves so that they can be delivered
 * later, outside the kit's callback. onShapeHit appends to one pending list and TakeHits empties
 * it, so hits of separate moves mix unless they are taken in between.
 */
#include "Runtime/physics/ControllerHitReport.h"

#include "Platform/PhysicsKit/NxController.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/physics/CharacterController.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"

NxControllerAction ControllerHitReport::onShapeHit(const NxControllerShapeHit& hit)
{
    auto* controller = static_cast<CharacterController*>(hit.controller->userData);
    GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
    // Hits nobody would handle are dropped here, before a record is built.
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnControllerColliderHit))
        return NxActionNone;
    ControllerHit record;
    record.collider = static_cast<Collider*>(hit.shape->userData);
    record.point = Vector3f(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y),
                            static_cast<float>(hit.worldPos.z));
    record.normal = FromNx(hit.worldNormal);
    record.moveDirection = FromNx(hit.dir);
    record.moveLength = hit.length;
    m_Hits.push_back(record);
    return NxActionNone;
}

NxControllerAction ControllerHitReport::onControllerHit(const NxControllersHit&) { return NxActionNone; }

void ControllerHitReport::TakeHits(std::vector<ControllerHit>& hits)
{
    // Clearing first means the swap leaves the pending list empty: 2 old hits in the caller's
    // vector are discarded and 3 pending ones take their place.
    hits.clear();
    hits.swap(m_Hits);
}

ControllerHitReport& ControllerHitReportInstance()
{
    static ControllerHitReport report;
    return report;
}
