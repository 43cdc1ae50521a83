#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

Rect GUIAutoLayoutItem::s_DummyRect = Rect(0, 0, 1, 1);
int32_t GUIAutoLayoutItem::s_IndentDepth = 0;

GUIAutoLayoutItem* GUIAutoLayoutItem::New(GUIStyle*, float, float, float, float) { return nullptr; }
GUIAutoLayoutItem* GUIAutoLayoutItem::New(float, float, float, float, GUIStyle*, Options*) { return nullptr; }
void GUIAutoLayoutItem::set_style(GUIStyle* value) { m_Style = value; }
RectOffset* GUIAutoLayoutItem::get_margin() { return nullptr; }
void GUIAutoLayoutItem::PlaceHorizontally(float, float) {}
void GUIAutoLayoutItem::PlaceVertically(float, float) {}
void GUIAutoLayoutItem::ApplyStyle(GUIStyle*) {}
void GUIAutoLayoutItem::ApplyOptions(Options*) {}
ScriptString* GUIAutoLayoutItem::ToString() { return nullptr; }
RectOffset* GUIAutoLayoutItem::CallMargin(GUIAutoLayoutItem*) { return nullptr; }
void GUIAutoLayoutItem::CallMeasureWidth(GUIAutoLayoutItem*) {}
void GUIAutoLayoutItem::CallMeasureHeight(GUIAutoLayoutItem*) {}
void GUIAutoLayoutItem::CallPlaceHorizontally(GUIAutoLayoutItem*, float, float) {}
void GUIAutoLayoutItem::CallPlaceVertically(GUIAutoLayoutItem*, float, float) {}
void GUIAutoLayoutItem::CallApplyStyle(GUIAutoLayoutItem*, GUIStyle*) {}
void GUIAutoLayoutItem::CallApplyOptions(GUIAutoLayoutItem*, Options*) {}
ScriptString* GUIAutoLayoutItem::CallToString(GUIAutoLayoutItem*) { return nullptr; }
void GUIAutoLayoutItem::InitSizes(GUIStyle*, float, float, float, float) {}
std::string GUIAutoLayoutItem::DescribeLine() { return {}; }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutItem, System::Object, FIELD(m_MinWidth), FIELD(m_MaxWidth),
                    FIELD(m_MinHeight), FIELD(m_MaxHeight), FIELD(m_Rect), FIELD(m_StretchWidth),
                    FIELD(m_StretchHeight), FIELD(m_Style), VIRTUAL_METHOD(get_margin), VIRTUAL_METHOD(MeasureWidth),
                    VIRTUAL_METHOD(MeasureHeight), VIRTUAL_METHOD(PlaceHorizontally),
                    VIRTUAL_METHOD(PlaceVertically), VIRTUAL_METHOD(ApplyStyle), VIRTUAL_METHOD(ApplyOptions),
                    VIRTUAL_METHOD(ToString));
