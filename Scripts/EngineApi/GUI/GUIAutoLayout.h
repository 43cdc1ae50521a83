#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutOption.h"

namespace OrvaneEngine {

class GUIContent;
class GUIStyle;
class Texture;

// The controls of GUI at rectangles the layout utility hands out: in the
// layout event each call records an item and draws at a dummy rectangle; in
// later events of the frame the same calls in the same order get their
// placed rectangles. Options may be null everywhere. Calls marked "context"
// raise "System"."ArgumentException" outside GUI code. All static; main
// thread only.
class GUIAutoLayout : public ScriptObject {
public:
    using Options = Array<GUIAutoLayoutOption*>;

    // ---- Options ----
    static GUIAutoLayoutOption* FixedWidth(float width);
    static GUIAutoLayoutOption* FixedHeight(float height);
    static GUIAutoLayoutOption* StretchWidth(bool expand);
    static GUIAutoLayoutOption* StretchHeight(bool expand);

    // ---- Controls ----
    static void DrawLabel(ScriptString* text);
    static void DrawLabel(ScriptString* text, Options* options);
    static void DrawLabel(Texture* image);
    static void DrawLabel(Texture* image, Options* options);
    static void DrawLabel(GUIContent* content, GUIStyle* style);
    static void DrawLabel(GUIContent* content, GUIStyle* style, Options* options);

    // The button's result.
    static bool DrawButton(ScriptString* text);
    static bool DrawButton(ScriptString* text, Options* options);
    static bool DrawButton(ScriptString* text, GUIStyle* style);
    static bool DrawButton(ScriptString* text, GUIStyle* style, Options* options);
    static bool DrawButton(GUIContent* content, GUIStyle* style);
    static bool DrawButton(GUIContent* content, GUIStyle* style, Options* options);

    // The toggle's new state.
    static bool DrawToggle(bool value, ScriptString* text);
    static bool DrawToggle(bool value, ScriptString* text, Options* options);
    static bool DrawToggle(bool value, GUIContent* content, GUIStyle* style);
    static bool DrawToggle(bool value, GUIContent* content, GUIStyle* style, Options* options);

    // The selected index of a one-row grid, as wide as its widest cell
    // times the count plus the margins between them.
    static int32_t DrawButtonRow(int32_t selected, Array<ScriptString*>* texts, GUIStyle* style);
    static int32_t DrawButtonRow(int32_t selected, Array<ScriptString*>* texts, GUIStyle* style, Options* options);
    static int32_t DrawButtonRow(int32_t selected, Array<GUIContent*>* contents, GUIStyle* style);
    static int32_t DrawButtonRow(int32_t selected, Array<GUIContent*>* contents, GUIStyle* style, Options* options);

    // The selected index; every cell in the skin's button style.
    static int32_t DrawSelectionGrid(int32_t selected, Array<ScriptString*>* texts, int32_t columns);
    static int32_t DrawSelectionGrid(int32_t selected, Array<ScriptString*>* texts, int32_t columns,
                                     Options* options);

    // The slider's new value.
    static float DrawHorizontalSlider(float value, float leftValue, float rightValue);
    static float DrawHorizontalSlider(float value, float leftValue, float rightValue, Options* options);
    static float DrawHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider,
                                      GUIStyle* thumb);
    static float DrawHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider,
                                      GUIStyle* thumb, Options* options);

    // ---- Gaps ----
    // context. A fixed gap along the open group's direction.
    static void AddGap(float pixels);
    // context. A gap that takes all the surplus along the open group's
    // direction.
    static void AddFlexibleGap();

    // ---- Rows, columns and areas ----
    // A row (horizontal group); a box is drawn over it unless both style and
    // content are the shared empty ones.
    static void OpenRow(Options* options);
    static void OpenRow(GUIStyle* style, Options* options);
    static void OpenRow(GUIContent* content, GUIStyle* style, Options* options);
    static void CloseRow();
    // A column (vertical group); a box is drawn over it unless the style is
    // the empty style.
    static void OpenColumn(Options* options);
    static void OpenColumn(GUIContent* content, GUIStyle* style, Options* options);
    static void CloseColumn();
    // context. A free area at the rectangle whatever its contents need; its
    // contents are clipped to it and placed from its corner. GUI::CloseGroup
    // ends it.
    static void OpenArea(Rect position);
    static void OpenArea(Rect position, GUIContent* content, GUIStyle* style);
};

}  // namespace OrvaneEngine
