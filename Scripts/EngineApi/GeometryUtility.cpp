#include "Scripts/EngineApi/GeometryUtility.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/Camera.h"

namespace OrvaneEngine {

Array<Plane>* GeometryUtility::CalculateFrustumPlanes(Camera* camera)
{
    if (camera == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    return CalculateFrustumPlanes(camera->get_projectionMatrix() * camera->get_worldToCameraMatrix());
}

Array<Plane>* GeometryUtility::CalculateFrustumPlanes(Matrix4x4 worldToProjectionMatrix)
{
    Array<Plane>* planes = Array<Plane>::New(6);
    Internal_ExtractPlanes(planes, worldToProjectionMatrix);
    return planes;
}

void GeometryUtility::Internal_ExtractPlanes(Array<Plane>* planes, Matrix4x4 worldToProjectionMatrix)
{
    INTERNAL_CALL_Internal_ExtractPlanes(planes, &worldToProjectionMatrix);
}

void GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes(Array<Plane>* planes, Matrix4x4* worldToProjectionMatrix)
{
    static ScriptCallable<void(Array<Plane>*, Matrix4x4*)> call(
        "OrvaneEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes(OrvaneEngine.Plane[],"
        "OrvaneEngine.Matrix4x4&)");
    call(planes, worldToProjectionMatrix);
}

}  // namespace OrvaneEngine
