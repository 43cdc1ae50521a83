#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Plane.h"

namespace OrvaneEngine {

class Camera;

// Geometry helpers. All static.
class GeometryUtility {
public:
    // The six planes bounding the camera's view: its projection matrix times
    // its world-to-camera matrix. Raises NullReferenceException for a null
    // camera.
    static Array<Plane>* CalculateFrustumPlanes(Camera* camera);
    // A new array of the six normalised planes of the world-to-clip matrix,
    // in the order left, right, bottom, top, near, far; the normals point
    // inwards.
    static Array<Plane>* CalculateFrustumPlanes(Matrix4x4 worldToProjectionMatrix);

private:
    static void Internal_ExtractPlanes(Array<Plane>* planes, Matrix4x4 worldToProjectionMatrix);
    static void INTERNAL_CALL_Internal_ExtractPlanes(Array<Plane>* planes, Matrix4x4* worldToProjectionMatrix);
};

}  // namespace OrvaneEngine
