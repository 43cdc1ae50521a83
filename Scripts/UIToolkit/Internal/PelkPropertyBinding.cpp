/*
 * Carries one value between two member references each time PushValue runs, and lets the engine
 * messages decide when that is. Start pushes in every mode; after that the update, late-update or
 * fixed-update message whose mode matches pushes again. Lookup, conversion and writing are left to
 * the two references. Only two-way binding keeps state, the value last seen, to tell which side
 * moved.
 */
#include "Scripts/UIToolkit/Internal/PelkPropertyBinding.h"

#include <cstring>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

using OrvaneEngine::Object;

namespace {

// Two values seen by a two-way binding are the same: the same object, equal
// texts, boxes of one value class holding the same bytes, or engine objects
// that compare equal.
bool SameBindingValue(ScriptObject* a, ScriptObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    ScriptClass* klass = a->GetClass();
    if (klass != b->GetClass())
        return false;
    if (klass == ScriptClassOf<ScriptString*>())
        return static_cast<ScriptString*>(a)->View() == static_cast<ScriptString*>(b)->View();
    // Compares the raw bytes after the object header, so 0.0f and -0.0f count as different, while
    // a NaN equals another with the same bits.
    if (klass->IsValueType())
        return std::memcmp(ScriptRuntime::Unbox(a), ScriptRuntime::Unbox(b),
                           static_cast<size_t>(klass->InstanceSize() - kScriptObjectHeaderSize)) == 0;
    if (klass->IsSubclassOf(ScriptClassOf<Object*>()))
        return Object::op_Equality(static_cast<Object*>(a), static_cast<Object*>(b));
    return false;
}

bool UsableReference(PelkPropertyReference* reference) { return reference != nullptr && reference->get_isValid(); }

}  // namespace

void PelkPropertyBinding::Start()
{
    // Runs in every mode, so the receiving side is filled before the first timed copy.
    PushValue();
    if (update == BindingUpdate::StartOnly)
        set_enabled(false);
}

void PelkPropertyBinding::Update()
{
    if (update == BindingUpdate::EachUpdate)
        PushValue();
}

void PelkPropertyBinding::LateUpdate()
{
    if (update == BindingUpdate::EachLateUpdate)
        PushValue();
}

void PelkPropertyBinding::FixedUpdate()
{
    if (update == BindingUpdate::EachFixedUpdate)
        PushValue();
}

void PelkPropertyBinding::OnValidate()
{
    if (source != nullptr)
        source->Reset();
    if (target != nullptr)
        target->Reset();
}

void PelkPropertyBinding::PushValue()
{
    // Both ends are tested on each push, so a target destroyed while the binding runs ends the
    // copying quietly.
    if (!UsableReference(source) || !UsableReference(target))
        return;
    switch (direction)
    {
    // A side with nothing to read copies nothing (its null would clear the other).
    case BindingDirection::SourceToTarget:
        if (source->IsReadable())
            target->Set(source->Get());
        break;
    case BindingDirection::TargetToSource:
        if (target->IsReadable())
            source->Set(target->Get());
        break;
    default:
        if (source->IsReadable() && target->IsReadable())
            PushBothWays();
        break;
    }
}

void PelkPropertyBinding::PushBothWays()
{
    // Both ways means no conversion: an int member and a float member are left alone.
    if (source->GetPropertyType() != target->GetPropertyType())
        return;
    ScriptObject* sourceValue = source->Get();
    // With 3 seen last, source 3 and target 5, the source takes 5; with source 4 and target 5, the
    // target takes 4. A null lastValue, as before the first copy, lets the source win.
    if (lastValue != nullptr && SameBindingValue(lastValue, sourceValue))
    {
        ScriptObject* targetValue = target->Get();
        if (SameBindingValue(lastValue, targetValue))
            return;
        lastValue = targetValue;
        source->Set(targetValue);
        return;
    }
    lastValue = sourceValue;
    target->Set(sourceValue);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkPropertyBinding::BindingDirection);
ORVANE_SCRIPT_ENUM(Pelk::PelkPropertyBinding::BindingUpdate);
ORVANE_SCRIPT_CLASS(Pelk::PelkPropertyBinding, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkPropertyBinding::kComponentMenu),
                    FIELD(source), FIELD(target), FIELD(direction), FIELD(update), FIELD(editMode),
                    FIELD(lastValue), METHOD(Start), METHOD(Update), METHOD(LateUpdate), METHOD(FixedUpdate),
                    METHOD(OnValidate), METHOD(PushValue));
