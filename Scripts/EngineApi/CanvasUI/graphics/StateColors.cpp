/*
 * Supplies the starting values of a control's state colours and describes the struct's fields to
 * the script runtime for serialization. The colours are written as bytes and converted to Color.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/StateColors.h"

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color32.h"

namespace OrvaneEngine::CanvasUI {

// Assigns every member, which the plain local needs because the struct's floats have no
// initialisers. The conversion maps 0..255 to 0..1, so 200 becomes about 0.78 and the disabled
// colour's alpha of 128 about 0.5.
StateColors StateColors::Default()
{
    StateColors colors;
    colors.m_NormalColor = Color32::op_Implicit(Color32(255, 255, 255, 255));
    colors.m_HighlightedColor = Color32::op_Implicit(Color32(245, 245, 245, 255));
    colors.m_PressedColor = Color32::op_Implicit(Color32(200, 200, 200, 255));
    colors.m_DisabledColor = Color32::op_Implicit(Color32(200, 200, 200, 128));
    colors.m_TintMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

// The former names let data saved under them load into the present fields. m_HighlightedColor
// accepts two, so renaming a field means adding its old name here, not replacing one.
ORVANE_SCRIPT_STRUCT(
    OrvaneEngine::CanvasUI::StateColors, CLASS_ATTRIBUTE(System::SerializableAttribute),
    PRIVATE_FIELD(m_NormalColor, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "normalColor")),
    PRIVATE_FIELD(m_HighlightedColor, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "highlightedColor"),
                  ATTRIBUTE(FormerlySerializedAsAttribute, "m_SelectedColor")),
    PRIVATE_FIELD(m_PressedColor, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "pressedColor")),
    PRIVATE_FIELD(m_DisabledColor, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "disabledColor")),
    PRIVATE_FIELD(m_TintMultiplier, SerializeField),
    PRIVATE_FIELD(m_FadeDuration, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "fadeDuration")));
