#include "Scripts/EngineApi/GUI/GUIAutoLayoutScrollGroup.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

GUIAutoLayoutScrollGroup* GUIAutoLayoutScrollGroup::New() { return nullptr; }
void GUIAutoLayoutScrollGroup::MeasureWidth() {}
void GUIAutoLayoutScrollGroup::MeasureHeight() {}
void GUIAutoLayoutScrollGroup::PlaceHorizontally(float, float) {}
void GUIAutoLayoutScrollGroup::PlaceVertically(float, float) {}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutScrollGroup, OrvaneEngine::GUIAutoLayoutGroup,
                    FIELD(m_AllowHorizontalScroll), FIELD(m_AllowVerticalScroll), FIELD(m_NeedsHorizontalBar),
                    FIELD(m_NeedsVerticalBar), FIELD(m_CalcMinWidth), FIELD(m_CalcMaxWidth), FIELD(m_CalcMinHeight),
                    FIELD(m_CalcMaxHeight), FIELD(m_ClientWidth), FIELD(m_ClientHeight),
                    FIELD(m_HorizontalScrollbar), FIELD(m_VerticalScrollbar), VIRTUAL_METHOD(MeasureWidth),
                    VIRTUAL_METHOD(MeasureHeight), VIRTUAL_METHOD(PlaceHorizontally),
                    VIRTUAL_METHOD(PlaceVertically));
