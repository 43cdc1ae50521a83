#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GUIAutoLayoutOption* GUIAutoLayout::FixedWidth(float width) { return nullptr; }
GUIAutoLayoutOption* GUIAutoLayout::FixedHeight(float height) { return nullptr; }
GUIAutoLayoutOption* GUIAutoLayout::StretchWidth(bool expand) { return nullptr; }
GUIAutoLayoutOption* GUIAutoLayout::StretchHeight(bool expand) { return nullptr; }
void GUIAutoLayout::DrawLabel(ScriptString* text) {  }
void GUIAutoLayout::DrawLabel(ScriptString* text, Options* options) {  }
void GUIAutoLayout::DrawLabel(Texture* image) {  }
void GUIAutoLayout::DrawLabel(Texture* image, Options* options) {  }
void GUIAutoLayout::DrawLabel(GUIContent* content, GUIStyle* style) {  }
void GUIAutoLayout::DrawLabel(GUIContent* content, GUIStyle* style, Options* options) {  }
bool GUIAutoLayout::DrawButton(ScriptString* text) { return false; }
bool GUIAutoLayout::DrawButton(ScriptString* text, Options* options) { return false; }
bool GUIAutoLayout::DrawButton(ScriptString* text, GUIStyle* style) { return false; }
bool GUIAutoLayout::DrawButton(ScriptString* text, GUIStyle* style, Options* options) { return false; }
bool GUIAutoLayout::DrawButton(GUIContent* content, GUIStyle* style) { return false; }
bool GUIAutoLayout::DrawButton(GUIContent* content, GUIStyle* style, Options* options) { return false; }
bool GUIAutoLayout::DrawToggle(bool value, ScriptString* text) { return false; }
bool GUIAutoLayout::DrawToggle(bool value, ScriptString* text, Options* options) { return false; }
bool GUIAutoLayout::DrawToggle(bool value, GUIContent* content, GUIStyle* style) { return false; }
bool GUIAutoLayout::DrawToggle(bool value, GUIContent* content, GUIStyle* style, Options* options) { return false; }
int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<ScriptString*>* texts, GUIStyle* style) { return selected; }
int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<ScriptString*>* texts, GUIStyle* style, Options* options) { return selected; }
int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<GUIContent*>* contents, GUIStyle* style) { return selected; }
int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<GUIContent*>* contents, GUIStyle* style, Options* options) { return selected; }
int32_t GUIAutoLayout::DrawSelectionGrid(int32_t selected, Array<ScriptString*>* texts, int32_t columns) { return selected; }
int32_t GUIAutoLayout::DrawSelectionGrid(int32_t selected, Array<ScriptString*>* texts, int32_t columns, Options* options) { return selected; }
float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue) { return value; }
float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue, Options* options) { return value; }
float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb) { return value; }
float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb, Options* options) { return value; }
void GUIAutoLayout::AddGap(float pixels) {  }
void GUIAutoLayout::AddFlexibleGap() {  }
void GUIAutoLayout::OpenRow(Options* options) {  }
void GUIAutoLayout::OpenRow(GUIStyle* style, Options* options) {  }
void GUIAutoLayout::OpenRow(GUIContent* content, GUIStyle* style, Options* options) {  }
void GUIAutoLayout::CloseRow() {  }
void GUIAutoLayout::OpenColumn(Options* options) {  }
void GUIAutoLayout::OpenColumn(GUIContent* content, GUIStyle* style, Options* options) {  }
void GUIAutoLayout::CloseColumn() {  }
void GUIAutoLayout::OpenArea(Rect position) {  }
void GUIAutoLayout::OpenArea(Rect position, GUIContent* content, GUIStyle* style) {  }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayout, System::Object);
