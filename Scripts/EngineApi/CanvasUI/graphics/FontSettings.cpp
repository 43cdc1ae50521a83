/*
 * Limits the sizes in a text's font settings after loading and describes the record's fields to
 * the script runtime for serialization. The limits apply only when OnAfterDeserialize is called;
 * the setters store values as given.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/FontSettings.h"

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "Scripts/EngineApi/Mathf.h"

namespace OrvaneEngine::CanvasUI {

void FontSettings::OnAfterDeserialize()
{
    // Each size is limited by itself: a loaded 500 becomes 300, -5 becomes 0 and 14 stays. The
    // minimum and maximum are not compared with each other.
    m_FontSize = Mathf::ClampBetween(m_FontSize, 0, kMaxSize);
    m_MinAutoSize = Mathf::ClampBetween(m_MinAutoSize, 0, kMaxSize);
    m_MaxAutoSize = Mathf::ClampBetween(m_MaxAutoSize, 0, kMaxSize);
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

// The names in quotes are older field names under which saved data may still hold the value, so
// dropping one loses that setting when such data loads. Renaming a field here needs its present
// name added in the same way. Fields without a quoted name load under their member name only.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::CanvasUI::FontSettings, CLASS_ATTRIBUTE(System::SerializableAttribute),
                     IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                     PRIVATE_FIELD(m_Font, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "font")),
                     PRIVATE_FIELD(m_FontSize, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "fontSize")),
                     PRIVATE_FIELD(m_FontStyle, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "fontStyle")),
                     PRIVATE_FIELD(m_AutoSize, SerializeField), PRIVATE_FIELD(m_MinAutoSize, SerializeField),
                     PRIVATE_FIELD(m_MaxAutoSize, SerializeField),
                     PRIVATE_FIELD(m_Alignment, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "alignment")),
                     PRIVATE_FIELD(m_RichText, SerializeField, ATTRIBUTE(FormerlySerializedAsAttribute, "richText")),
                     PRIVATE_FIELD(m_HorizontalOverflowMode, SerializeField),
                     PRIVATE_FIELD(m_VerticalOverflowMode, SerializeField),
                     PRIVATE_FIELD(m_LineSpacingScale, SerializeField), METHOD(OnBeforeSerialize),
                     METHOD(OnAfterDeserialize));
