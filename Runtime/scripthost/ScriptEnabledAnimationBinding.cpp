/*
 * Lets animation curves read and drive the enabled state of script components by converting
 * between a float and a bool. InitializeScriptBehaviourClass creates the single binding object and
 * registers it for the ScriptBehaviour class, and CleanupScriptBehaviourClass takes it out again
 * and frees it.
 */
#include "Runtime/scripthost/ScriptEnabledAnimationBinding.h"

#include "Runtime/animation/AnimationBindingRegistry.h"
#include "Runtime/animation/BoundCurve.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

constexpr float kEnabledThreshold = 0.001F;

// The one binding, alive between the class's initialise and clean-up.
ScriptEnabledAnimationBinding* s_EnabledBinding = nullptr;

Behaviour* TargetBehaviour(const BoundCurve& bound)
{
    // The cast is unchecked: the bound target must be a Behaviour, which holds for targets of the
    // class this binding is registered for.
    return static_cast<Behaviour*>(bound.targetObject);
}

}  // namespace

float ScriptEnabledAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    return TargetBehaviour(bound)->GetEnabled() ? 1.0F : 0.0F;
}

void ScriptEnabledAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    // Either sign enables: 0.5 and -1 give true, while 0, 0.0005 and exactly the threshold give
    // false. NaN fails both comparisons and disables.
    TargetBehaviour(bound)->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

void ScriptEnabledAnimationBinding::SetPPtrValue(const BoundCurve& /*bound*/, InstanceID /*value*/) const {}

InstanceID ScriptEnabledAnimationBinding::GetPPtrValue(const BoundCurve& /*bound*/) const
{
    return 0;
}

bool ScriptEnabledAnimationBinding::GenerateBinding(const std::string& attribute, bool isObjectReference,
                                                    GenericBinding& /*outBinding*/) const
{
    // Claims only the float curve named exactly "m_Enabled"; outBinding is left untouched.
    return !isObjectReference && attribute == "m_Enabled";
}

int32_t ScriptEnabledAnimationBinding::BindingTypeCode(const GenericBinding& /*binding*/) const
{
    return kBooleanTypeCode;
}

void InitializeScriptBehaviourClass()
{
    class_field_renames::RegisterScriptBehaviour();
    ScriptBehaviour::RegisterMessageHandlers();
    // A repeated call keeps the existing binding, though the two registrations above run again.
    if (s_EnabledBinding != nullptr)
        return;
    s_EnabledBinding = ORVANE_NEW(ScriptEnabledAnimationBinding, MemoryLabel::Animation)();
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::ScriptBehaviour,
                                                        ScriptEnabledAnimationBinding::kBindingKind, s_EnabledBinding);
}

void CleanupScriptBehaviourClass()
{
    if (s_EnabledBinding == nullptr)
        return;
    // Unregister before deleting, or the registry would still point at freed memory.
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::ScriptBehaviour,
                                                        ScriptEnabledAnimationBinding::kBindingKind, nullptr);
    ORVANE_DELETE(s_EnabledBinding, MemoryLabel::Animation);
    // Cleared so that a later initialise creates a new binding.
    s_EnabledBinding = nullptr;
}
