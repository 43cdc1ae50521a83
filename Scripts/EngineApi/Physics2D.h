#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit2D.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// The 2D scene's queries. All static.
//
// Layer masks select layers by bit (bit n: layer n). Colliders count only
// within a depth range [minDepth, maxDepth] on the z axis; every form without
// one takes every depth (-infinity to +infinity). The arguments reach the
// engine unchanged: it orders the depth range and reads an infinite distance.
//
// The class sets itself up (its list) before the first of its engine calls.
class Physics2D : public ScriptObject {
public:
    // The first hit along the ray, as a new record: all zero, collider null,
    // when nothing is hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                 float minDepth, float maxDepth, RaycastHit2D& raycastHit);
    // Every hit along the ray, in a new array (empty for none).
    static Array<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    // The hits of the ray (in 3D: it crosses the depth range) written into
    // `results` from index 0; the number written, at most its length.
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Array<RaycastHit2D>* results, float distance,
                                              int32_t layerMask);
    // The first collider at the point, or null.
    static Collider2D* OverlapPoint(Vector2 point, int32_t layerMask);
    // Every collider at the point, in a new array (empty, never null, for none).
    static Array<Collider2D*>* OverlapPointAll(Vector2 point, int32_t layerMask);

    // ---- The engine calls behind them ----
    static void INTERNAL_CALL_Internal_Raycast(Vector2* origin, Vector2* direction, float distance,
                                               int32_t layerMask, float minDepth, float maxDepth,
                                               RaycastHit2D* raycastHit);
    static Array<RaycastHit2D>* INTERNAL_CALL_RaycastAll(Vector2* origin, Vector2* direction, float distance,
                                                         int32_t layerMask, float minDepth, float maxDepth);
    static int32_t INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray* ray, Array<RaycastHit2D>* results, float distance,
                                                            int32_t layerMask);
    static Collider2D* INTERNAL_CALL_OverlapPoint(Vector2* point, int32_t layerMask, float minDepth, float maxDepth);
    static Array<Collider2D*>* INTERNAL_CALL_OverlapPointAll(Vector2* point, int32_t layerMask, float minDepth,
                                                             float maxDepth);

    // Made by the class's set-up, empty; no member reads it yet.
    static System::Collections::Generic::List<Component*>* s_Bodies;

private:
    // The class's set-up: runs once, before the first member.
    static void EnsureClassInitialised();
};

}  // namespace OrvaneEngine
