/*
 * Turns the GenericBinding of a curve into a BoundProperty and moves values through the result.
 * The resolve functions choose a handler by custom type and class, then answer the value type, or
 * kNotBound with the property reset. The read and write functions switch on the stored kind and
 * reach a field address, the game object or the custom binding. Writes report whether a stored
 * field changed, which tells the caller whether NotifyAnimatedObject is due.
 */
#include "Runtime/animation/binding/PropertyBinding.h"

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/animation/binding/IAnimationBinding.h"
#include "Runtime/animation/binding/PropertyTable.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

constexpr int32_t kMuscleCustomType = 8;
constexpr int32_t kAnimatedObjectAwakeMode = 16;

// Turns a curve value into on or off with a dead zone around zero: 0.0005 is off, 0.5 and -0.5 are
// on. NaN fails both comparisons and counts as off.
bool IsAwayFromZero(float value) { return value > 0.001F || value < -0.001F; }

// The failure exit of the resolvers: it clears the property, so no half-filled entry stays behind,
// and supplies the value to return.
int32_t Unbound(BoundProperty& bound)
{
    bound = BoundProperty{};
    return kNotBound;
}

// For class 114 the first script component whose class is, or derives
// from, the class of the binding's script asset; else the first component
// deriving from the class.
Component* BindingTarget(GameObject& gameObject, const GenericBinding& binding)
{
    // The script asset is resolved only for the script class; for other classes the component
    // search gets a null script.
    Object* script = binding.classID == ClassIDs::ScriptBehaviour ? binding.script.Resolve() : nullptr;
    return gameObject.GetComponentByClassOrScript(binding.classID, script);
}

int32_t ResolveCustom(const AnimationBindingRegistry& registry, const GenericBinding& binding,
                      GameObject& gameObject, BoundProperty& bound)
{
    Object* target = BindingTarget(gameObject, binding);
    IAnimationBinding* custom = registry.CustomBinding(binding.customType);
    if (target == nullptr || custom == nullptr)
        return Unbound(bound);
    // Filled aside and copied to bound only after Bind accepts. Kind, binding and target are set
    // before the call, so Bind can read or replace them.
    BoundProperty prepared;
    prepared.kind = binding.customType;
    prepared.binding = custom;
    prepared.targetObject = target;
    const int32_t valueType = custom->Bind(target, binding, prepared);
    if (valueType == kNotBound)
        return Unbound(bound);
    bound = prepared;
    return valueType;
}

// The value type of an entry for that kind of curve; -1 when the curve
// cannot drive it (a float curve on a reference, a reference curve on a
// number).
int32_t ValueTypeOf(const PropertyEntry& entry, bool referenceCurve)
{
    if (referenceCurve)
        return entry.kind == BoundProperty::kReferenceField ? entry.referencedClassID : kNotBound;
    if (entry.kind == BoundProperty::kBoolField)
        return kBoolValueType;
    if (entry.kind == BoundProperty::kFloatField)
        return kFloatValueType;
    return kNotBound;
}

// The base is where the fields lie and the target is the object recorded as their owner. They
// differ for a script: its fields sit in the script object, while the behaviour is what gets
// notified and watched.
int32_t LookUp(const PropertyTable* table, const GenericBinding& binding, void* base, Object& target,
               BoundProperty& bound)
{
    // A missing table, an unknown attribute and a kind that does not suit the curve all end as
    // unbound.
    const PropertyEntry* entry = table != nullptr ? table->Find(binding.attribute) : nullptr;
    const int32_t valueType = entry != nullptr ? ValueTypeOf(*entry, binding.isPPtrCurve != 0) : kNotBound;
    if (valueType == kNotBound)
        return Unbound(bound);
    bound = BoundProperty{};
    // The offset counts bytes from the base, so an entry at offset 24 gives the address 24 bytes
    // in. The address is kept for later reads and writes and holds only while that object stays
    // where it is.
    bound.valuePointer = static_cast<uint8_t*>(base) + entry->offset;
    bound.kind = entry->kind;
    // A reference field remembers the class its objects must derive from.
    if (entry->kind == BoundProperty::kReferenceField)
        bound.extra = entry->referencedClassID;
    bound.targetObject = &target;
    return valueType;
}

int32_t ResolveScript(AnimationBindingRegistry& registry, const GenericBinding& binding, GameObject& gameObject,
                      BoundProperty& bound)
{
    // The cast relies on ResolveCustomOrScript, which comes here only for the script class.
    auto* behaviour = static_cast<ScriptBehaviour*>(BindingTarget(gameObject, binding));
    // Without a script object there is no base address for the fields.
    if (behaviour == nullptr || behaviour->GetScriptObject() == nullptr)
        return Unbound(bound);
    return LookUp(registry.ScriptClassTable(*behaviour), binding, behaviour->GetScriptObject(), *behaviour, bound);
}

int32_t ResolveEngineClass(AnimationBindingRegistry& registry, const GenericBinding& binding,
                           GameObject& gameObject, BoundProperty& bound)
{
    Component* component = BindingTarget(gameObject, binding);
    if (component == nullptr)
        return Unbound(bound);
    // Here the component is both the base of the offsets and the owner.
    return LookUp(registry.EngineClassTable(*component), binding, component, *component, bound);
}

int32_t ResolveActiveState(const AnimationBindingRegistry& registry, const GenericBinding& binding,
                           GameObject& gameObject, BoundProperty& bound)
{
    // The animator's own game object (path 0) is never switched off by its
    // animation.
    if (binding.attribute != registry.ActiveStateID() || binding.path == 0)
        return Unbound(bound);
    // No value address is stored, since this state is read and written through IsSelfActive and
    // SetActive.
    bound = BoundProperty{};
    bound.kind = BoundProperty::kActiveState;
    bound.targetObject = &gameObject;
    return kBoolValueType;
}

// The rules float and reference curves share: custom bindings, then script
// fields. False when neither applies.
bool ResolveCustomOrScript(AnimationBindingRegistry& registry, const GenericBinding& binding,
                           GameObject& gameObject, BoundProperty& bound, int32_t& valueType)
{
    // The custom type is tested first, so a script curve that has one goes to its custom binding.
    // A true result means that a rule applied, not that it bound: valueType can still be
    // kNotBound.
    if (binding.customType != 0)
        valueType = ResolveCustom(registry, binding, gameObject, bound);
    else if (binding.classID == ClassIDs::ScriptBehaviour)
        valueType = ResolveScript(registry, binding, gameObject, bound);
    else
        return false;
    return true;
}

}  // namespace

// An Animator curve without a custom type answers kFloatValueType but leaves bound unbound. The
// value type alone therefore does not show that there is something to write; ApplyPropertyValues
// skips such an entry by its kind.
int32_t ResolveFloatBinding(AnimationBindingRegistry& registry, const GenericBinding& binding,
                            Transform& transform, BoundProperty& bound)
{
    bound = BoundProperty{};
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kNotBound;
    int32_t valueType = kNotBound;
    // The answer is final once a rule applies: a failed custom or script binding does not fall
    // through to the rules below.
    if (ResolveCustomOrScript(registry, binding, *gameObject, bound, valueType))
        return valueType;
    // The animator's own parameters: the evaluation runtime consumes them.
    if (binding.classID == ClassIDs::Animator)
        return kFloatValueType;
    if (binding.classID != ClassIDs::GameObject)
        return ResolveEngineClass(registry, binding, *gameObject, bound);
    // Only the game object class is left at this point, and its active state is the one property a
    // float curve can drive without a custom type.
    return ResolveActiveState(registry, binding, *gameObject, bound);
}

int32_t ResolveReferenceBinding(AnimationBindingRegistry& registry, const GenericBinding& binding,
                                Transform& transform, BoundProperty& bound)
{
    bound = BoundProperty{};
    GameObject* gameObject = transform.GetGameObjectPtr();
    int32_t valueType = kNotBound;
    // The returned flag can be ignored, because valueType is still kNotBound when neither rule
    // applies. A reference curve on an engine class therefore binds only through a custom type.
    if (gameObject != nullptr)
        ResolveCustomOrScript(registry, binding, *gameObject, bound, valueType);
    return valueType;
}

float ReadBoundFloat(const BoundProperty& bound)
{
    switch (bound.kind) {
    case BoundProperty::kFloatField:
        return *static_cast<const float*>(bound.valuePointer);
    case BoundProperty::kBoolField:
        return *static_cast<const uint8_t*>(bound.valuePointer) != 0 ? 1.0F : 0.0F;
    case BoundProperty::kActiveState:
        return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0F : 0.0F;
    // Custom kinds land here, and so do unbound entries, which have no binding and read as 0.
    default:
        return bound.binding != nullptr ? bound.binding->ReadFloat(bound) : 0.0F;
    }
}

bool WriteBoundFloat(const BoundProperty& bound, float value)
{
    switch (bound.kind) {
    case BoundProperty::kActiveState:
        static_cast<GameObject*>(bound.targetObject)->SetActive(IsAwayFromZero(value));
        // False keeps ApplyPropertyValues from calling NotifyAnimatedObject for this write; custom
        // bindings below answer the same.
        return false;
    case BoundProperty::kBoolField: {
        auto* stored = static_cast<uint8_t*>(bound.valuePointer);
        const uint8_t next = IsAwayFromZero(value) ? 1 : 0;
        // Compared before the store overwrites the old value. A stored 1 and a curve value of 0.4
        // give no change, so no notification follows.
        const bool changed = *stored != next;
        *stored = next;
        return changed;
    }
    case BoundProperty::kFloatField: {
        auto* stored = static_cast<float*>(bound.valuePointer);
        // The comparison is exact: repeating the same value is no change, while the smallest
        // difference is one.
        const bool changed = *stored != value;
        *stored = value;
        return changed;
    }
    default:
        if (bound.binding != nullptr)
            bound.binding->WriteFloat(bound, value);
        return false;
    }
}

InstanceID ReadBoundReference(const BoundProperty& bound)
{
    if (bound.kind == BoundProperty::kReferenceField)
        return ScriptApi::WrapperInstanceID(*static_cast<ScriptObject* const*>(bound.valuePointer));
    // Without a custom binding the answer is 0, meaning no reference.
    return bound.binding != nullptr ? bound.binding->ReadReference(bound) : 0;
}

bool WriteBoundReference(const BoundProperty& bound, InstanceID value)
{
    if (bound.kind == BoundProperty::kReferenceField) {
        auto* stored = static_cast<ScriptObject**>(bound.valuePointer);
        // An object of another class would break the field's script type: it
        // counts as none.
        Object* object = PPtr<Object>::Resolve(value);
        // LookUp put the field's class id into extra, so the check needs no further table search.
        if (object != nullptr && !Object::IsDerivedFrom(object->GetClassID(), bound.extra))
            object = nullptr;
        ScriptObject* next = ObjectToScriptWrapper(object);
        // Wrappers are compared by address, so writing the wrapper that is already stored triggers
        // no notification.
        const bool changed = *stored != next;
        *stored = next;
        return changed;
    }
    if (bound.binding != nullptr)
        bound.binding->WriteReference(bound, value);
    return false;
}

// ApplyPropertyValues calls this after a run of writes, so one call can cover several changed
// values of the object.
void NotifyAnimatedObject(Object& object) { object.OnAwake(kAnimatedObjectAwakeMode); }

bool IsMuscleBinding(const GenericBinding& binding)
{
    // The class alone is not enough: an Animator curve with custom type 0 is a parameter, which
    // ResolveFloatBinding answers itself.
    return binding.classID == ClassIDs::Animator && binding.customType == kMuscleCustomType;
}
