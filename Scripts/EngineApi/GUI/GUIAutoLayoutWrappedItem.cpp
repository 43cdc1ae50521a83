#include "Scripts/EngineApi/GUI/GUIAutoLayoutWrappedItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

GUIAutoLayoutWrappedItem* GUIAutoLayoutWrappedItem::New(GUIContent*, GUIStyle*, Options*) { return nullptr; }
void GUIAutoLayoutWrappedItem::MeasureWidth() {}
void GUIAutoLayoutWrappedItem::MeasureHeight() {}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutWrappedItem, OrvaneEngine::GUIAutoLayoutItem, FIELD(m_Content),
                    FIELD(m_ForcedMinHeight), FIELD(m_ForcedMaxHeight), VIRTUAL_METHOD(MeasureWidth),
                    VIRTUAL_METHOD(MeasureHeight));
