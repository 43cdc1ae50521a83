#include "Scripts/EngineApi/AnnotationAttributes.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

namespace {

System::Type* TypeObjectOf(ScriptClass* klass)
{
    return klass == nullptr ? nullptr : static_cast<System::Type*>(klass->TypeObject());
}

}  // namespace

RequireComponent::RequireComponent(ScriptClass* requiredComponent, ScriptClass* requiredComponent2,
                                   ScriptClass* requiredComponent3)
    : m_Type0(TypeObjectOf(requiredComponent)),
      m_Type1(TypeObjectOf(requiredComponent2)),
      m_Type2(TypeObjectOf(requiredComponent3))
{
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::RequireComponent, System::Attribute, CLASS_FLAGS(kClassSealed),
                    PRIVATE_FIELD(m_Type0), PRIVATE_FIELD(m_Type1), PRIVATE_FIELD(m_Type2));
ORVANE_SCRIPT_CLASS(OrvaneEngine::DisallowMultipleComponent, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ExecuteInEditMode, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ImageEffectOpaque, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ImageEffectTransformsToLDR, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::HideInInspector, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SerializePrivateVariables, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::EngineCallAttribute, System::Attribute, CLASS_FLAGS(kClassSealed));
ORVANE_SCRIPT_CLASS(OrvaneEngine::TooltipAttribute, System::Attribute, PRIVATE_FIELD(m_Tooltip));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SpaceAttribute, System::Attribute, PRIVATE_FIELD(m_Height));
ORVANE_SCRIPT_CLASS(OrvaneEngine::RangeAttribute, System::Attribute, PRIVATE_FIELD(m_Min), PRIVATE_FIELD(m_Max));
ORVANE_SCRIPT_CLASS(OrvaneEngine::MultilineAttribute, System::Attribute, PRIVATE_FIELD(m_Lines));
ORVANE_SCRIPT_CLASS(OrvaneEngine::TextAreaAttribute, System::Attribute, PRIVATE_FIELD(m_MinLines),
                    PRIVATE_FIELD(m_MaxLines));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ContextMenu, System::Attribute, CLASS_FLAGS(kClassSealed), PRIVATE_FIELD(m_ItemName));
