#include "Scripts/EngineApi/GUI/GUIAutoLayoutGridItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

GUIAutoLayoutGridItem* GUIAutoLayoutGridItem::New(Array<GUIContent*>*, int32_t, GUIStyle*, Options*)
{
    return nullptr;
}
void GUIAutoLayoutGridItem::ComputeSizes(Array<GUIContent*>*) {}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutGridItem, OrvaneEngine::GUIAutoLayoutItem, FIELD(m_Count),
                    FIELD(m_Columns), FIELD(m_MinCellWidth), FIELD(m_MaxCellWidth), FIELD(m_MinCellHeight),
                    FIELD(m_MaxCellHeight));
