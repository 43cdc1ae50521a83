/*
 * Exposes the enabled flag of script components to the animation system as a float and sets up the
 * class's registrations. The registry asks AttributeToBinding whether an attribute is accepted,
 * Bind stores the component in the bound property, and ReadFloat and WriteFloat then work on that
 * stored target. The binding object keeps no state of its own, so one shared instance serves all
 * components between initialise and clean-up.
 */
#include "Runtime/scripthost/ScriptBehaviourPropertyBinding.h"

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

// The comparisons are strict: 0.001 itself disables, as does 0.0005, while -0.5 enables.
constexpr float kEnabledThreshold = 0.001F;

// The one binding, alive between the class's initialise and clean-up.
ScriptBehaviourPropertyBinding* s_EnabledBinding = nullptr;

// The cast is unchecked and relies on Bind having stored a Behaviour.
Behaviour* TargetBehaviour(const BoundProperty& bound)
{
    return static_cast<Behaviour*>(bound.targetObject);
}

}  // namespace

float ScriptBehaviourPropertyBinding::ReadFloat(const BoundProperty& bound) const
{
    return TargetBehaviour(bound)->GetEnabled() ? 1.0F : 0.0F;
}

void ScriptBehaviourPropertyBinding::WriteFloat(const BoundProperty& bound, float value) const
{
    TargetBehaviour(bound)->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

// Does nothing, since AttributeToBinding refuses object-reference curves.
void ScriptBehaviourPropertyBinding::WriteReference(const BoundProperty& /*bound*/, InstanceID /*value*/) const {}

InstanceID ScriptBehaviourPropertyBinding::ReadReference(const BoundProperty& /*bound*/) const
{
    return 0;
}

bool ScriptBehaviourPropertyBinding::AttributeToBinding(const std::string& attribute, bool isObjectReference,
                                                        GenericBinding& /*outBinding*/) const
{
    return !isObjectReference && attribute == "m_Enabled";
}

int32_t ScriptBehaviourPropertyBinding::Bind(Object* target, const GenericBinding& /*binding*/,
                                             BoundProperty& bound) const
{
    bound.targetObject = target;
    return kBoolValueType;
}

void InitializeScriptBehaviourClass()
{
    class_field_renames::RegisterScriptBehaviour();
    ScriptBehaviour::RegisterMessageHandlers();
    // Guards only the binding; the two registrations above run again on each call.
    if (s_EnabledBinding != nullptr)
        return;
    s_EnabledBinding = ORVANE_NEW(ScriptBehaviourPropertyBinding, MemoryLabel::Animation)();
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::ScriptBehaviour,
                                                        ScriptBehaviourPropertyBinding::kBindingKind, s_EnabledBinding);
}

void CleanupScriptBehaviourClass()
{
    if (s_EnabledBinding == nullptr)
        return;
    // Unregistering comes before the delete, so the registry is not left pointing at a destroyed
    // binding.
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::ScriptBehaviour,
                                                        ScriptBehaviourPropertyBinding::kBindingKind, nullptr);
    ORVANE_DELETE(s_EnabledBinding, MemoryLabel::Animation);
    s_EnabledBinding = nullptr;
}
