#pragma once

#include <cstdint>

#include "Runtime/animation/binding/IAnimationBinding.h"

// Lets float curves on the attribute "m_Enabled" drive the enabled flag of
// script components (the bound target is the component). Any value further
// than 0.001 from zero enables, anything else disables. Object-reference
// curves are not accepted.
class ScriptBehaviourPropertyBinding : public IAnimationBinding {
public:
    // The binding kind it is registered under for ScriptBehaviour.
    static constexpr int32_t kBindingKind = 24;

    float ReadFloat(const BoundProperty& bound) const override;
    void WriteFloat(const BoundProperty& bound, float value) const override;
    void WriteReference(const BoundProperty& bound, InstanceID value) const override;
    InstanceID ReadReference(const BoundProperty& bound) const override;
    bool AttributeToBinding(const std::string& attribute, bool isObjectReference,
                            GenericBinding& outBinding) const override;
    // Records the target; answers the Boolean type code.
    int32_t Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const override;
};

// Class callbacks of ScriptBehaviour. Initialise: registers the serialized
// field renames, creates the enabled binding and registers it for ClassID 114
// under kBindingKind. Clean-up: unregisters and destroys it.
void InitializeScriptBehaviourClass();
void CleanupScriptBehaviourClass();
