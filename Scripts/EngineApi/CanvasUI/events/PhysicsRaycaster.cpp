/*
 * Turns a pointer position into hits on 3D colliders, nearest first. CastPhysicsRay asks
 * PointerRay for a ray and length, queries the physics scene with the effective layer mask, sorts
 * what comes back and appends a record per live collider to the caller's list. Camera, depth, mask
 * and ray all go through get_castCamera, so they share one lookup and its fallback to the main
 * camera.
 */
#include "Scripts/EngineApi/CanvasUI/events/PhysicsRaycaster.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/InsertionSort.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Ray.h"

namespace OrvaneEngine::CanvasUI {

const EventRaycasterBase::Operations PhysicsRaycaster::kOperations = {
    &PhysicsRaycaster::CastPhysicsRay, &PhysicsRaycaster::CastCameraOf, nullptr, nullptr};

// Plain function form of get_castCamera, so that the operation table can reach it from a base
// pointer; the object must be a PhysicsRaycaster or derived from it.
Camera* PhysicsRaycaster::CastCameraOf(EventRaycasterBase* self)
{
    return static_cast<PhysicsRaycaster*>(self)->get_castCamera();
}

Camera* PhysicsRaycaster::get_castCamera()
{
    if (!Object::op_Implicit(cachedCamera))
        cachedCamera = GetComponent<Camera>();
    // The main camera is returned but not cached, so a camera added to this object later is found
    // by the next call.
    return Object::op_Implicit(cachedCamera) ? cachedCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_cameraDepth()
{
    Camera* camera = get_castCamera();
    if (!Object::op_Implicit(camera))
        return kNoCameraDepth;
    // Depths that differ only in the fraction come out equal: 0.2 and 0.8 both give 0.
    return static_cast<int32_t>(camera->get_depth());
}

int32_t PhysicsRaycaster::get_effectiveMask()
{
    Camera* camera = get_castCamera();
    if (!Object::op_Implicit(camera))
        return -1;
    // A layer must be in both masks: culling 0b0110 with layerMask 0b0011 leaves 0b0010.
    return camera->get_cullingMask() & layerMask.value;
}

bool PhysicsRaycaster::PointerRay(PointerEventInfo* pointer, Ray& ray, float& length)
{
    Camera* camera = get_castCamera();
    if (!Object::op_Implicit(camera))
        return false;
    const Vector2 position = pointer->get_pointerPosition();
    ray = camera->ScreenPointToRay(Vector3(position.x, position.y, 0.0f));
    // With near 0.3 and far 1000 the length is 999.7.
    length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return true;
}

void PhysicsRaycaster::SortByDistance(Array<RaycastHit>* hits)
{
    InsertionSort(hits->Elements(), hits->Count(), [](const RaycastHit& a, const RaycastHit& b) {
        return CompareFloats(a.m_Distance, b.m_Distance);
    });
}

void PhysicsRaycaster::CastPhysicsRay(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits)
{
    auto* raycaster = static_cast<PhysicsRaycaster*>(self);
    Ray ray;
    float length = 0.0f;
    if (!raycaster->PointerRay(pointer, ray, length))
        return;
    Array<RaycastHit>* found = Physics::RaycastAll(ray, length, raycaster->get_effectiveMask());
    if (found == nullptr)
        return;
    // Sorted before the loop, because the order values below are handed out in list sequence.
    if (found->Count() > 1)
        SortByDistance(found);
    for (int32_t i = 0; i < found->Count(); ++i)
    {
        const RaycastHit& hit = (*found)[static_cast<uintptr_t>(i)];
        if (!Object::op_Implicit(hit.m_Collider))
            continue;
        UIRaycastHit record;
        record.set_hitObject(hit.m_Collider->get_gameObject());
        record.raycaster = raycaster;
        record.distance = hit.m_Distance;
        record.order = static_cast<float>(hits->get_Count());
        record.worldPosition = hit.m_Point;
        record.worldNormal = hit.m_Normal;
        record.screenPoint = pointer->get_pointerPosition();
        hits->Add(record);
    }
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::PhysicsRaycaster, OrvaneEngine::CanvasUI::EventRaycasterBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Physics Raycaster"),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    PRIVATE_FIELD(cachedCamera), FIELD(layerMask), METHOD(get_castCamera), METHOD(get_cameraDepth),
                    METHOD(get_effectiveMask), METHOD(get_layerMask), METHOD(set_layerMask));
