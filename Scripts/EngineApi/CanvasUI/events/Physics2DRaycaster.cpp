/*
 * Turns a pointer position into hits on 2D colliders. The operation table points the cast slot at
 * CastPhysics2DRay and reuses the camera function of PhysicsRaycaster, whose PointerRay, camera
 * lookup and layer mask do the shared work. Each hit with a live collider becomes one UIRaycastHit
 * appended to the caller's list, with sorting values taken from a renderer on the hit object.
 */
#include "Scripts/EngineApi/CanvasUI/events/Physics2DRaycaster.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Physics2D.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

const EventRaycasterBase::Operations Physics2DRaycaster::kOperations = {
    &Physics2DRaycaster::CastPhysics2DRay, &PhysicsRaycaster::CastCameraOf, nullptr, nullptr};

void Physics2DRaycaster::CastPhysics2DRay(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits)
{
    auto* raycaster = static_cast<Physics2DRaycaster*>(self);
    Ray ray;
    float length = 0.0f;
    if (!raycaster->PointerRay(pointer, ray, length))
        return;
    // The 2D query works in the XY plane, so the z parts of the ray's origin and heading are
    // dropped.
    const Vector3 origin = ray.get_startPoint();
    const Vector3 heading = ray.get_heading();
    Array<RaycastHit2D>* found = Physics2D::RaycastAll(Vector2(origin.x, origin.y), Vector2(heading.x, heading.y),
                                                      length, raycaster->get_effectiveMask());
    if (found == nullptr)
        return;
    // The camera exists here, since PointerRay has already returned false without one.
    const Vector3 cameraPosition = raycaster->get_castCamera()->get_transform()->get_position();
    for (int32_t i = 0; i < found->Count(); ++i)
    {
        const RaycastHit2D& hit = (*found)[static_cast<uintptr_t>(i)];
        if (!Object::op_Implicit(hit.m_Collider))
            continue;
        GameObject* hitObject = hit.m_Collider->get_gameObject();
        auto* renderer = hitObject->GetComponent<Renderer>();
        const bool hasRenderer = Object::op_Implicit(renderer);
        UIRaycastHit record;
        record.set_hitObject(hitObject);
        record.raycaster = raycaster;
        record.distance = Vector3::DistanceBetween(cameraPosition, hit.get_hitTransform()->get_position());
        // Read before Add, so it equals the record's index: with two entries already in the list,
        // the first one added here gets order 2.
        record.order = static_cast<float>(hits->get_Count());
        // Without a renderer both sorting values are 0, and the renderer pointer is not touched.
        record.sortingLayer = hasRenderer ? renderer->get_sortingLayerID() : 0;
        record.sortingOrder = hasRenderer ? renderer->get_sortingOrder() : 0;
        record.worldPosition = Vector3(hit.m_Point.x, hit.m_Point.y, 0.0f);
        record.worldNormal = Vector3(hit.m_Normal.x, hit.m_Normal.y, 0.0f);
        record.screenPoint = pointer->get_pointerPosition();
        hits->Add(record);
    }
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Physics2DRaycaster, OrvaneEngine::CanvasUI::PhysicsRaycaster,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Physics 2D Raycaster"),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()));
