#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The scene's 3D queries. All static.
//
// Layer masks select layers by bit (bit n: layer n); every form without one
// uses kDefaultRaycastLayers, every layer but 2 ("Ignore Raycast"). Every
// form without a distance casts without limit (+infinity). Directions need
// not be unit length: the engine normalises them, and one of length 1e-5 or
// less casts nothing.
//
// The casts write the caller's hit record in place. They clear its collider
// first; a miss returns false and leaves every other field as it was, so
// read the record only after a true.
class Physics : public ScriptObject {
public:
    static constexpr int32_t kDefaultRaycastLayers = -5;

    static Vector3 get_gravity();

    // ---- Ray casts: the first hit along the ray ----
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance);
    static bool Raycast(Ray ray, RaycastHit& hitInfo);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                                 int32_t layerMask);

    // ---- Every hit along the ray, in a new array (empty for none) ----
    static Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask);
    static Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float distance);
    static Array<RaycastHit>* RaycastAll(Ray ray, float distance, int32_t layerMask);

    // ---- Sweeps: a sphere is a capsule whose two points coincide ----
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                     RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool SweepSphere(Ray ray, float radius, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool SweepSphere(Ray ray, float radius, RaycastHit& hitInfo, float distance);
    static bool SweepSphere(Ray ray, float radius, RaycastHit& hitInfo);

    // The colliders touching the sphere, in a new array.
    static Array<Collider*>* OverlapSphere(Vector3 position, float radius, int32_t layerMask);

    // ---- The engine calls behind them ----
    static void INTERNAL_get_gravity(Vector3* value);
    static bool INTERNAL_CALL_Internal_Raycast(Vector3* origin, Vector3* direction, RaycastHit* hitInfo,
                                               float distance, int32_t layerMask);
    static Array<RaycastHit>* INTERNAL_CALL_RaycastAll(Vector3* origin, Vector3* direction, float distance,
                                                       int32_t layerMask);
    static bool INTERNAL_CALL_Internal_CapsuleCast(Vector3* point1, Vector3* point2, float radius,
                                                   Vector3* direction, RaycastHit* hitInfo, float distance,
                                                   int32_t layerMask);
    static Array<Collider*>* INTERNAL_CALL_OverlapSphere(Vector3* position, float radius, int32_t layerMask);
};

}  // namespace OrvaneEngine
