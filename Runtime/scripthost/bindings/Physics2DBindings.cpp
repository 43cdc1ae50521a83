// The script-callable functions behind the script-side 2D physics: the world
// queries of Physics2D, the trigger flag and attached body of the colliders,
// and the box's size and centre.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/RaycastHit2D.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/RaycastHit2D.h"

// Answers script calls for 2D raycasts, ray intersections and point overlaps, and sets or reads a
// few collider properties. A query asks the physics manager, then replaces each engine collider in
// the result by its script wrapper, since scripts hold wrappers and not engine pointers. Results
// travel in a record or array the caller supplies, in a new array, or as a single wrapper. Without
// a manager a query finds nothing: new arrays are empty, counts are zero and a single result is
// null. The property functions resolve their own wrapper and act on the collider at once.
template <>
struct ScriptBindingClassID<Collider2D> {
    static constexpr ClassID value = ClassIDs::Collider2D;
};

template <>
struct ScriptBindingClassID<BoxCollider2D> {
    static constexpr ClassID value = ClassIDs::BoxCollider2D;
};

namespace {

// The script side's 2D hit value: the engine's record with the collider's
// wrapper in place of the collider.
struct ScriptRaycastHit2D {
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // On a 64-bit build this lies at offset 32, after three 8-byte vectors and two 4-byte floats,
    // and the record is 40 bytes long.
    ScriptObject* collider;
};
// Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc lets the engine write its records into a
// script array, so both types need the same stride and, below, the same place for the collider.
static_assert(sizeof(ScriptRaycastHit2D) == sizeof(RaycastHit2D));
static_assert(offsetof(ScriptRaycastHit2D, collider) == offsetof(RaycastHit2D, collider));
// Script arrays are created with this struct's size per element, so it has to agree with the
// script's own hit type too.
static_assert(sizeof(ScriptRaycastHit2D) == sizeof(OrvaneEngine::RaycastHit2D));
static_assert(offsetof(ScriptRaycastHit2D, distance) == offsetof(OrvaneEngine::RaycastHit2D, m_Distance));
static_assert(offsetof(ScriptRaycastHit2D, collider) == offsetof(OrvaneEngine::RaycastHit2D, m_Collider));

// The engine's record with the collider's wrapper.
void HandHitToScript(const RaycastHit2D& hit, ScriptRaycastHit2D& out)
{
    out.centroid = hit.centroid;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.fraction = hit.fraction;
    out.collider = ObjectToScriptWrapper(hit.collider);
}

// A new script array of the hit values, in order. Null only when the script
// library lacks the hit class.
ScriptArray* HitsToScriptArray(const LabeledArray<RaycastHit2D>& hits)
{
    ScriptClass* hitClass = ScriptingManagerInstance().GetCommonClasses().raycastHit2D;
    ScriptArray* array =
        ScriptApi::NewArray(hitClass, sizeof(ScriptRaycastHit2D), static_cast<intptr_t>(hits.size()));
    if (array == nullptr)
        return nullptr;
    // The hits are values stored inline, not references, so the elements are filled in place
    // through the array's data.
    auto* elements = reinterpret_cast<ScriptRaycastHit2D*>(array->Data());
    for (size_t i = 0; i < hits.size(); ++i)
        HandHitToScript(hits[i], elements[i]);
    return array;
}

LabeledArray<RaycastHit2D> NewHitList()
{
    return LabeledArray<RaycastHit2D>{LabelAllocator<RaycastHit2D>(MemoryLabel::Physics)};
}

// ---- Physics2D ----

void Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                              int32_t layerMask, float minDepth, float maxDepth,
                                              ScriptRaycastHit2D* hitInfo)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr)
        return;
    RaycastHit2D hit;
    // Room for one hit is offered, so 1 means a hit. On a miss hitInfo stays exactly as it came
    // and nothing is returned, so the caller has to clear its collider beforehand to tell the two
    // apart.
    if (manager->Raycast(*origin, *direction, layerMask, &hit, 1, distance, minDepth, maxDepth) == 1)
        HandHitToScript(hit, *hitInfo);
}

ScriptArray* Physics2D_INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance,
                                                int32_t layerMask, float minDepth, float maxDepth)
{
    LabeledArray<RaycastHit2D> hits = NewHitList();
    // Without a manager the query is skipped and the list stays empty, which gives the script an
    // array of length 0 and not null.
    if (const Physics2DManager* manager = GetPhysics2DManager())
        manager->RaycastAll(*origin, *direction, layerMask, hits, distance, minDepth, maxDepth);
    return HitsToScriptArray(hits);
}

int32_t Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, ScriptArray* results, float distance,
                                                           int32_t layerMask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    // A null array counts as length 0. The length is capped at INT32_MAX because the engine takes
    // an int: 8 elements give 8, while 3,000,000,000 would turn negative without the cap.
    const auto capacity =
        results != nullptr ? static_cast<int>(std::min<uintptr_t>(results->Length(), INT32_MAX)) : 0;
    if (manager == nullptr || capacity == 0)
        return 0;
    // The engine's records go straight into the script's array; each collider
    // is then swapped for its wrapper where it lies.
    auto* engineHits = reinterpret_cast<RaycastHit2D*>(results->Data());
    auto* scriptHits = reinterpret_cast<ScriptRaycastHit2D*>(results->Data());
    const int count = manager->GetRayIntersection(*ray, layerMask, engineHits, capacity, distance);
    int i = 0;
    try {
        // Source and target are the same memory: the engine pointer is read first and then
        // overwritten, so a record can be converted just once. i lives outside the try so that the
        // handler knows where this stopped. If wrapping throws at i = 1 of 3, element 0 keeps its
        // wrapper and elements 1 and 2 are cleared.
        for (; i < count; ++i)
            scriptHits[i].collider = ObjectToScriptWrapper(engineHits[i].collider);
    } catch (...) {
        // No engine pointer is left where the script expects an object.
        for (; i < count; ++i)
            scriptHits[i].collider = nullptr;
        throw;
    }
    // The conversion does not touch elements from count on, so the script should read just the
    // first count.
    return count;
}

ScriptObject* Physics2D_INTERNAL_CALL_OverlapPoint(const Vector2f* point, int32_t layerMask, float minDepth,
                                                   float maxDepth)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager != nullptr ? ObjectToScriptWrapper(manager->OverlapPoint(*point, layerMask, minDepth, maxDepth))
                              : nullptr;
}

ScriptArray* Physics2D_INTERNAL_CALL_OverlapPointAll(const Vector2f* point, int32_t layerMask, float minDepth,
                                                     float maxDepth)
{
    LabeledArray<Collider2D*> colliders{LabelAllocator<Collider2D*>(MemoryLabel::Physics)};
    if (const Physics2DManager* manager = GetPhysics2DManager())
        manager->OverlapPointAll(*point, layerMask, colliders, minDepth, maxDepth);
    ScriptClass* colliderClass = ScriptingManagerInstance().WrapperClassForClassID(ClassIDs::Collider2D);
    const auto count = static_cast<int>(colliders.size());
    ScriptArray* array = ScriptApi::NewArray(colliderClass, sizeof(ScriptObject*), count);
    if (array == nullptr)
        return nullptr;  // no wrapper class for 2D colliders in the script library
    // These elements are object references, so they are stored through SetArrayElementObject and
    // not written straight into the data as the hit values are.
    for (int i = 0; i < count; ++i)
        ScriptApi::SetArrayElementObject(array, i, ObjectToScriptWrapper(colliders[static_cast<size_t>(i)]));
    return array;
}

// ---- Collider2D, BoxCollider2D ----

Collider2D& SelfCollider2D(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Collider2D>(self); }
// Size and centre need the narrower type, hence a lookup of its own beside SelfCollider2D.
BoxCollider2D& SelfBoxCollider2D(ScriptObject* self) { return *ScriptWrapperToObjectChecked<BoxCollider2D>(self); }

// Script booleans arrive as 32-bit integers, and any nonzero value counts as true.
void Collider2D_set_isTrigger(ScriptObject* self, int32_t value) { SelfCollider2D(self).SetIsTrigger(value != 0); }

ScriptObject* Collider2D_get_attachedRigidbody(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfCollider2D(self).GetAttachedRigidbody());
}

void BoxCollider2D_INTERNAL_set_size(ScriptObject* self, const Vector2f* value) { SelfBoxCollider2D(self).SetSize(*value); }

void BoxCollider2D_INTERNAL_set_center(ScriptObject* self, const Vector2f* value)
{
    SelfBoxCollider2D(self).SetCenter(*value);
}

}  // namespace

// An entry ties a script method's full name to the function above that serves it. The parameter
// lists have to agree with the script's declarations, since arguments such as hitInfo are used as
// raw pointers.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                       &Physics2D_INTERNAL_CALL_Internal_Raycast);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics2D::INTERNAL_CALL_RaycastAll", &Physics2D_INTERNAL_CALL_RaycastAll);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                       &Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics2D::INTERNAL_CALL_OverlapPoint", &Physics2D_INTERNAL_CALL_OverlapPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics2D::INTERNAL_CALL_OverlapPointAll",
                       &Physics2D_INTERNAL_CALL_OverlapPointAll);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider2D::set_isTrigger", &Collider2D_set_isTrigger);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider2D::INTERNAL_set_size", &BoxCollider2D_INTERNAL_set_size);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider2D::INTERNAL_set_center", &BoxCollider2D_INTERNAL_set_center);
