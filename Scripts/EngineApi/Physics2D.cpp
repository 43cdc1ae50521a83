/*
 * Forwards the 2D physics queries to the engine through callables bound by a signature string. A
 * query takes its arguments by value and hands their addresses to the INTERNAL_CALL_ function of
 * the same query, which runs the class set-up and then makes the call. Forms that take no depth
 * range but whose engine call needs one fill in infinite limits on the way. The macro at the end
 * registers the queries with script reflection.
 */
#include "Scripts/EngineApi/Physics2D.h"

#include <limits>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

// Every finite depth lies between these two limits, so passing them leaves no collider out because
// of its z.
constexpr float kNearest = -std::numeric_limits<float>::infinity();
constexpr float kFarthest = std::numeric_limits<float>::infinity();

}  // namespace

// Null doubles as the mark that set-up has not run yet. Resetting it to null would make the next
// engine call build a new list.
System::Collections::Generic::List<Component*>* Physics2D::s_Bodies = nullptr;

// Each INTERNAL_CALL_ function calls this first, so a query needs no set-up of its own. After the
// first call it costs one null test.
void Physics2D::EnsureClassInitialised()
{
    if (s_Bodies == nullptr)
        s_Bodies = NewScriptObject<System::Collections::Generic::List<Component*>>();
}

void Physics2D::INTERNAL_CALL_Internal_Raycast(Vector2* origin, Vector2* direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D* raycastHit)
{
    EnsureClassInitialised();
    // Built the first time control gets here, then reused. The string and the template arguments
    // describe the same parameters and must change together, in the same order: Vector2& pairs
    // with Vector2*, System.Single with float, System.Int32 with int32_t.
    static ScriptCallable<void(Vector2*, Vector2*, float, int32_t, float, float, RaycastHit2D*)> call(
        "OrvaneEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(OrvaneEngine.Vector2&,OrvaneEngine.Vector2&,"
        "System.Single,System.Int32,System.Single,System.Single,OrvaneEngine.RaycastHit2D&)");
    call(origin, direction, distance, layerMask, minDepth, maxDepth, raycastHit);
}

// The vectors are this function's own copies, so their addresses hold for the length of the call
// and the caller's values can't change. The hit is a reference, so what the engine writes lands in
// the caller's record.
void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit)
{
    INTERNAL_CALL_Internal_Raycast(&origin, &direction, distance, layerMask, minDepth, maxDepth, &raycastHit);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    // The engine fills this local through the reference. No separate flag reports a miss, so
    // callers test the returned record's collider.
    RaycastHit2D hit;
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    // The argument count picks the overload: four arguments arrive here and six leave for the form
    // above, which does the work.
    return Raycast(origin, direction, distance, layerMask, kNearest, kFarthest);
}

Array<RaycastHit2D>* Physics2D::INTERNAL_CALL_RaycastAll(Vector2* origin, Vector2* direction, float distance,
                                                         int32_t layerMask, float minDepth, float maxDepth)
{
    EnsureClassInitialised();
    static ScriptCallable<Array<RaycastHit2D>*(Vector2*, Vector2*, float, int32_t, float, float)> call(
        "OrvaneEngine.Physics2D::INTERNAL_CALL_RaycastAll(OrvaneEngine.Vector2&,OrvaneEngine.Vector2&,System.Single,"
        "System.Int32,System.Single,System.Single)");
    return call(origin, direction, distance, layerMask, minDepth, maxDepth);
}

Array<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    // Goes straight to the engine call, since no RaycastAll form takes a depth range.
    return INTERNAL_CALL_RaycastAll(&origin, &direction, distance, layerMask, kNearest, kFarthest);
}

int32_t Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray* ray, Array<RaycastHit2D>* results, float distance,
                                                            int32_t layerMask)
{
    EnsureClassInitialised();
    static ScriptCallable<int32_t(Ray*, Array<RaycastHit2D>*, float, int32_t)> call(
        "OrvaneEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(OrvaneEngine.Ray&,"
        "OrvaneEngine.RaycastHit2D[],System.Single,System.Int32)");
    return call(ray, results, distance, layerMask);
}

// The ray goes by address but the array pointer goes as it is, so the caller's own array is filled
// and can be reused between calls. With an array of 4, six hits return 4; two hits return 2, and
// elements 2 and 3 are not part of the answer.
int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Array<RaycastHit2D>* results, float distance,
                                              int32_t layerMask)
{
    return INTERNAL_CALL_GetRayIntersectionNonAlloc(&ray, results, distance, layerMask);
}

Collider2D* Physics2D::INTERNAL_CALL_OverlapPoint(Vector2* point, int32_t layerMask, float minDepth, float maxDepth)
{
    EnsureClassInitialised();
    static ScriptCallable<Collider2D*(Vector2*, int32_t, float, float)> call(
        "OrvaneEngine.Physics2D::INTERNAL_CALL_OverlapPoint(OrvaneEngine.Vector2&,System.Int32,System.Single,"
        "System.Single)");
    return call(point, layerMask, minDepth, maxDepth);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapPoint(&point, layerMask, kNearest, kFarthest);
}

Array<Collider2D*>* Physics2D::INTERNAL_CALL_OverlapPointAll(Vector2* point, int32_t layerMask, float minDepth,
                                                             float maxDepth)
{
    EnsureClassInitialised();
    static ScriptCallable<Array<Collider2D*>*(Vector2*, int32_t, float, float)> call(
        "OrvaneEngine.Physics2D::INTERNAL_CALL_OverlapPointAll(OrvaneEngine.Vector2&,System.Int32,System.Single,"
        "System.Single)");
    return call(point, layerMask, minDepth, maxDepth);
}

Array<Collider2D*>* Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapPointAll(&point, layerMask, kNearest, kFarthest);
}

}  // namespace OrvaneEngine

namespace {

using OrvaneEngine::RaycastHit2D;
using OrvaneEngine::Vector2;

using RaycastInDepth = RaycastHit2D(Vector2, Vector2, float, int32_t, float, float);
using RaycastAnyDepth = RaycastHit2D(Vector2, Vector2, float, int32_t);

}  // namespace

// Raycast has two overloads, so each is registered with a function type that selects one. The
// other methods listed have a single form and need only their name.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Physics2D, System::Object, STATIC_FIELD(s_Bodies),
                    STATIC_METHOD_SIG(Raycast, RaycastInDepth), STATIC_METHOD_SIG(Raycast, RaycastAnyDepth),
                    METHOD(Internal_Raycast), METHOD(RaycastAll), METHOD(GetRayIntersectionNonAlloc),
                    METHOD(OverlapPoint), METHOD(OverlapPointAll));
