#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/RaycastHit.h"

namespace OrvaneEngine {
class Camera;
struct Ray;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {


// Casts the pointer into the 3D physics scene through the camera on its own
// game object (the main camera when it has none), nearest hit first.
class PhysicsRaycaster : public EventRaycasterBase {
public:
    // cameraDepth without a camera.
    static constexpr int32_t kNoCameraDepth = 16777215;

    PhysicsRaycaster() : PhysicsRaycaster(kOperations) {}

    // The camera of this game object, looked up once and again after it
    // died; the main camera when the object has none.
    Camera* get_castCamera();
    // kNoCameraDepth without a camera, else its depth truncated toward zero.
    int32_t get_cameraDepth();
    // -1 without a camera, else its culling mask and layerMask.
    int32_t get_effectiveMask();
    LayerMask get_layerMask() const { return layerMask; }
    void set_layerMask(LayerMask value) { layerMask = value; }

    // Every layer.
    LayerMask layerMask{-1};

    // Sorts the hits by ascending distance (NaN first).
    static void SortByDistance(Array<RaycastHit>* hits);

protected:
    explicit PhysicsRaycaster(const Operations& operations) : EventRaycasterBase(operations) {}
    // The ray through the camera at the pointer and its length (far clip
    // less near clip); false without a camera.
    bool PointerRay(PointerEventInfo* pointer, Ray& ray, float& length);
    static Camera* CastCameraOf(EventRaycasterBase* self);

private:
    ORVANE_SCRIPT_ACCESS;
    // CastRay: one record per 3D hit along the pointer's ray, by distance.
    static void CastPhysicsRay(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits);
    static const Operations kOperations;
    // Found on first use; not stored.
    Camera* cachedCamera = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
