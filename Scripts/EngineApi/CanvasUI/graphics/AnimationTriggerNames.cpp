/*
 * Builds a record of four trigger names and registers the class with the script reflection, which
 * maps names used by earlier saved data onto the present fields.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/AnimationTriggerNames.h"

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine::CanvasUI {

// The constructor leaves no name null; these defaults stand until a setter or loaded data replaces
// them.
AnimationTriggerNames::AnimationTriggerNames()
    : m_NormalTrigger(ScriptString::NewUtf8("Normal")),
      m_HighlightedTrigger(ScriptString::NewUtf8("Highlighted")),
      m_PressedTrigger(ScriptString::NewUtf8("Pressed")),
      m_DisabledTrigger(ScriptString::NewUtf8("Disabled"))
{
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

// SerializeField keeps the private fields in saved data. A renamed field needs its old name added
// here, or values saved under it are lost; m_HighlightedTrigger already accepts two such names.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::AnimationTriggerNames, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
    PRIVATE_FIELD(m_NormalTrigger, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "normalTrigger")),
    PRIVATE_FIELD(m_HighlightedTrigger, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "highlightedTrigger"),
                  ATTRIBUTE(FormerlySerializedAsAttribute, "m_SelectedTrigger")),
    PRIVATE_FIELD(m_PressedTrigger, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "pressedTrigger")),
    PRIVATE_FIELD(m_DisabledTrigger, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "disabledTrigger")),
    METHOD(get_normalTrigger), METHOD(get_highlightedTrigger), METHOD(get_pressedTrigger),
    METHOD(get_disabledTrigger));
