#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

GUIAutoLayoutGroup* GUIAutoLayoutGroup::New() { return NewScriptObject<GUIAutoLayoutGroup>(); }
GUIAutoLayoutItem* GUIAutoLayoutGroup::NextItem() { return nullptr; }
void GUIAutoLayoutGroup::ApplyStyle(GUIStyle*) {}
void GUIAutoLayoutGroup::ApplyOptions(Options*) {}
void GUIAutoLayoutGroup::MeasureWidth() {}
void GUIAutoLayoutGroup::MeasureHeight() {}
void GUIAutoLayoutGroup::PlaceHorizontally(float, float) {}
void GUIAutoLayoutGroup::PlaceVertically(float, float) {}
ScriptString* GUIAutoLayoutGroup::ToString() { return nullptr; }
void GUIAutoLayoutGroup::InitGroup() {}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutGroup, OrvaneEngine::GUIAutoLayoutItem, FIELD(m_Items),
                    FIELD(m_IsVertical), FIELD(m_ResetCoords), FIELD(m_Spacing), FIELD(m_WindowId),
                    FIELD(m_IsWindow), FIELD(m_Cursor), FIELD(m_StretchableCountX), FIELD(m_StretchableCountY),
                    FIELD(m_WidthPinned), FIELD(m_HeightPinned), FIELD(m_ChildMinWidth), FIELD(m_ChildMaxWidth),
                    FIELD(m_ChildMinHeight), FIELD(m_ChildMaxHeight), FIELD(m_OwnMargin), METHOD(NextItem),
                    VIRTUAL_METHOD(get_margin), VIRTUAL_METHOD(ApplyStyle), VIRTUAL_METHOD(ApplyOptions),
                    VIRTUAL_METHOD(MeasureWidth), VIRTUAL_METHOD(MeasureHeight), VIRTUAL_METHOD(PlaceHorizontally),
                    VIRTUAL_METHOD(PlaceVertically), VIRTUAL_METHOD(ToString));
