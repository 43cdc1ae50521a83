/*
 * Keeps a list of the subtree's colliders and switches them on or off. A repeating call, started
 * in OnEnable and cancelled in OnDisable, refreshes the list; the immediate switches also refresh
 * it themselves, while the spread switch takes the list as it stands. The radius only sizes the
 * drawn sphere and has no part in choosing colliders.
 */
#include "Scripts/FrontEnd/ColliderGroup.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

using OrvaneEngine::Collider;

void ColliderGroup::Start()
{
    startFlag = false;
    // The default 200 becomes 220 here, so the sphere drawn after the start is larger than before
    // it.
    radius *= 1.1f;
    CollectColliders();
}

void ColliderGroup::OnEnable()
{
    InvokeRepeating(ScriptString::NewUtf8(kCollectMethod),
                    OrvaneEngine::Random::Range(kFirstCollectMin, kFirstCollectMax), kCollectInterval);
}

void ColliderGroup::OnDisable()
{
    // Cancelled by the same name that OnEnable passes, so enabling again does not stack a second
    // repetition.
    CancelInvoke(ScriptString::NewUtf8(kCollectMethod));
    StopAllCoroutines();
}

void ColliderGroup::CollectColliders() { colliders = GetComponentsInSubtree<Collider>(false); }

void ColliderGroup::DisableAllColiders()
{
    CollectColliders();
    SetAllEnabled(false);
}

void ColliderGroup::EnableAllColiders()
{
    CollectColliders();
    SetAllEnabled(true);
}

void ColliderGroup::SetAllEnabled(bool enable)
{
    // Both callers collect just before this, so the list is never null from an earlier state.
    for (int32_t i = 0; i < colliders->Count(); ++i)
        (*colliders)[static_cast<uintptr_t>(i)]->set_enabled(enable);
}

OrvaneEngine::IEnumerator ColliderGroup::SetCollidersSpread(bool enable)
{
    int32_t counter = 0;
    // Kept in a local, so a re-collection that replaces the field during a wait does not shift
    // this run's indices.
    Array<Collider*>* switched = colliders;
    const int32_t count = switched == nullptr ? 0 : switched->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Collider* collider = (*switched)[static_cast<uintptr_t>(i)];
        // One removed since the last collection is passed over.
        if (OrvaneEngine::Object::op_Implicit(collider))
            collider->set_enabled(enable);
        // Tested after the switch but before the increment, and the counter leaves a wait at 1: 25
        // colliders go as 11, 10 and 4.
        if (counter > kSpreadBatch - 1)
        {
            co_yield OrvaneEngine::WaitForEndOfFrame::New();
            counter = 0;
        }
        ++counter;
    }
    co_yield nullptr;
}

void ColliderGroup::OnDrawGizmos()
{
    OrvaneEngine::Gizmos::set_color(OrvaneEngine::Color(0.0f, 1.0f, 1.0f, 1.0f));
    OrvaneEngine::Gizmos::DrawWireSphere(get_transform()->get_position(), radius);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ColliderGroup, OrvaneEngine::ScriptBehaviour, FIELD(radius), FIELD(startFlag),
                    FIELD(colliders), METHOD(Start), METHOD(OnEnable), METHOD(OnDisable), METHOD(CollectColliders),
                    METHOD(DisableAllColiders, ATTRIBUTE(OrvaneEngine::ContextMenu, "DisableAllColiders")),
                    METHOD(EnableAllColiders, ATTRIBUTE(OrvaneEngine::ContextMenu, "EnableAllColiders")),
                    METHOD(SetCollidersSpread), METHOD(OnDrawGizmos));
