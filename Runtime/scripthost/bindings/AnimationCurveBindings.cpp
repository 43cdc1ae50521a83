// The script-callable functions behind the script-side AnimationCurve, a
// pointer holder owning one native curve: making and releasing it, its keys
// and its evaluation.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Keyframe.h"

// Script key arrays and native keys are copied into each other as one block.
static_assert(sizeof(OrvaneEngine::Keyframe) == sizeof(Keyframe));
// Equal size alone would not reveal two swapped floats, so each field's offset is compared too.
static_assert(offsetof(OrvaneEngine::Keyframe, m_Time) == offsetof(Keyframe, time));
static_assert(offsetof(OrvaneEngine::Keyframe, m_Value) == offsetof(Keyframe, value));
static_assert(offsetof(OrvaneEngine::Keyframe, m_InSlope) == offsetof(Keyframe, inSlope));
static_assert(offsetof(OrvaneEngine::Keyframe, m_OutSlope) == offsetof(Keyframe, outSlope));

namespace {

constexpr MemoryLabel kCurveLabel = MemoryLabel::Animation;
constexpr const char* kKeyIndexText = "GetKey";

// The holder's handle, the first field after the object header.
std::atomic_ref<void*> CurveHandle(ScriptObject* holder)
{
    // The field is a plain pointer inside the script object; atomic_ref gives atomic access
    // without changing its type. Init and Cleanup both swap through it, so an old curve is handed
    // to exactly one caller for deletion.
    return std::atomic_ref<void*>(*reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize));
}

AnimationCurve& CurveOf(ScriptObject* self) { return *static_cast<AnimationCurve*>(PointerHolderGetRef(self)); }

// The keys of the array, sorted by time (keys of equal time in no set order).
void SetKeys(AnimationCurve& curve, ScriptArray* keys)
{
    const int count = ScriptApi::ArrayLength(keys);
    const auto* first = static_cast<const Keyframe*>(ScriptApi::ArrayElementAddress(keys, 0, sizeof(Keyframe)));
    // Replaces all earlier keys; an empty array leaves the curve without keys.
    curve.GetKeys().assign(first, first + count);
    curve.ResetEvalCaches();
    // Keys given at times 2, 0, 1 end up as 0, 1, 2.
    if (count > 0)
        std::sort(curve.GetKeys().begin(), curve.GetKeys().end(),
                  [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Sorting moves keys, so anything cached for the previous order must be dropped before the
    // next evaluation.
    curve.ResetEvalCaches();
}

void AnimationCurve_Init(ScriptObject* self, ScriptArray* keys)
{
    ScriptApi::CheckNotNull(self);
    // The curve is filled before the exchange below publishes it, so the handle never points to
    // one whose keys are still being set. Null keys leave it as constructed.
    AnimationCurve* curve = ORVANE_NEW(AnimationCurve, kCurveLabel)();
    if (keys != nullptr)
        SetKeys(*curve, keys);
    // A second Init replaces the curve; the earlier one is not leaked.
    if (void* earlier = CurveHandle(self).exchange(curve, std::memory_order_acq_rel))
        ORVANE_DELETE(static_cast<AnimationCurve*>(earlier), kCurveLabel);
}

void AnimationCurve_Cleanup(ScriptObject* self)
{
    if (self == nullptr)
        return;
    // The handle is cleared in the same step that fetches the curve, so a repeated Cleanup gets
    // null and deletes nothing.
    if (void* curve = CurveHandle(self).exchange(nullptr, std::memory_order_acq_rel))
        ORVANE_DELETE(static_cast<AnimationCurve*>(curve), kCurveLabel);
}

float AnimationCurve_Evaluate(ScriptObject* self, float time) { return CurveOf(self).SampleAt(time); }

int32_t AnimationCurve_get_length(ScriptObject* self) { return CurveOf(self).GetKeyCount(); }

Keyframe AnimationCurve_GetKey_Internal(ScriptObject* self, int32_t index)
{
    // Tested before the curve is fetched, so a negative index raises the index error even on a
    // holder whose curve is gone.
    if (index < 0)
        ScriptApi::RaiseIndexOutOfRangeException("%s", kKeyIndexText);
    const AnimationCurve& curve = CurveOf(self);
    // With three keys, index 2 is the last accepted and 3 raises.
    if (index >= curve.GetKeyCount())
        ScriptApi::RaiseIndexOutOfRangeException("%s", kKeyIndexText);
    return curve.GetKey(index);
}

ScriptArray* AnimationCurve_GetKeys(ScriptObject* self)
{
    // Fetching the curve first also means self has been checked before its class is read below.
    const AnimationCurve& curve = CurveOf(self);
    ScriptClass* keyClass =
        ScriptApi::ClassFromName(ScriptApi::ClassImage(ScriptApi::ObjectClass(self)), "OrvaneEngine", "Keyframe");
    const int count = curve.GetKeyCount();
    // An empty curve yields an array of length 0, not null.
    ScriptArray* keys = ScriptApi::NewArray(ScriptApi::CheckNotNull(keyClass), sizeof(Keyframe), count);
    // The script receives copies: editing the array leaves the curve unchanged until the keys are
    // handed back, for example through Init. For an empty curve the address of element 0, which
    // does not exist, is never requested.
    if (count > 0)
        std::copy(curve.GetKeys().begin(), curve.GetKeys().end(),
                  static_cast<Keyframe*>(ScriptApi::ArrayElementAddress(keys, 0, sizeof(Keyframe))));
    return keys;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationCurve::Init", &AnimationCurve_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationCurve::Evaluate", &AnimationCurve_Evaluate);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationCurve::get_length", &AnimationCurve_get_length);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationCurve::GetKey_Internal", &AnimationCurve_GetKey_Internal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AnimationCurve::GetKeys", &AnimationCurve_GetKeys);
