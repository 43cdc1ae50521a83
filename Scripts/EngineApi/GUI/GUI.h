#pragma once

#include <cstdint>
#include <vector>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/GUI/ScaleMode.h"

namespace OrvaneEngine {

class GUIContent;
class GUISkin;
class GUIStyle;
class Texture;

// The immediate-mode controls scripts call from their GUI method, at
// explicit rectangles in GUI coordinates. Every call handles the current
// event and, in the repaint event, draws. The string and texture overloads
// fill the shared scratch contents instead of making a content per call.
// Calls marked "context" raise "System"."ArgumentException" outside GUI
// code. All static; main thread only.
class GUI : public ScriptObject {
public:
    // The window callback: receives the window id.
    class WindowFunction : public DelegateType<WindowFunction, int32_t> {};

    // The skin controls draw with; null until the first GUI pass begins.
    static GUISkin* s_Skin;
    // When a held slider trough next steps the thumb a page, in seconds of
    // the monotonic clock (the time the class was loaded until a slider sets
    // it), and to which side of the thumb (0 none, 1 after it, -1 before it).
    static double s_ScrollStepTime;
    static int32_t s_ScrollStepSide;

    // Control-id hints of the controls that ask for an id here.
    static const int32_t kBoxHint;
    static const int32_t kToggleHint;
    static const int32_t kButtonGridHint;
    static const int32_t kSliderHint;
    static const int32_t kGroupHint;

    // ---- The GUI state ----

    // context. The current skin.
    static GUISkin* get_skin();
    // context. A null skin stands for the default skin of the pass's skin
    // mode; the skin becomes current for the skin class too.
    static void set_skin(GUISkin* value);
    static Color get_color();
    static void set_color(Color value);
    static void set_backgroundColor(Color value);
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_depth(int32_t value);
    static Matrix4x4 get_transformMatrix();
    static void set_transformMatrix(Matrix4x4 value);
    static void Internal_SetTooltip(ScriptString* tooltip);

    // ---- Controls ----

    static void DrawLabel(Rect position, ScriptString* text);
    static void DrawLabel(Rect position, ScriptString* text, GUIStyle* style);
    // A null style raises "System"."NullReferenceException".
    static void DrawLabel(Rect position, GUIContent* content, GUIStyle* style);

    static void DrawBox(Rect position, ScriptString* text);
    static void DrawBox(Rect position, ScriptString* text, GUIStyle* style);
    // context. Draws in the repaint event only; takes no keyboard focus.
    static void DrawBox(Rect position, GUIContent* content, GUIStyle* style);

    // True on the event that completes a click on the button.
    static bool DrawButton(Rect position, ScriptString* text);
    static bool DrawButton(Rect position, Texture* image);
    static bool DrawButton(Rect position, GUIContent* content, GUIStyle* style);

    // The toggle's new state.
    static bool DrawToggle(Rect position, bool value, ScriptString* text);
    static bool DrawToggle(Rect position, bool value, GUIContent* content, GUIStyle* style);

    // Stretched to fill, alpha-blended, at the texture's own aspect.
    static void DrawImage(Rect position, Texture* image);
    // In the repaint event only. An imageAspect of 0 takes the texture's;
    // a missing texture logs a warning and draws nothing.
    static void DrawImage(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect);

    // Groups: coordinates become relative to the rectangle's corner and
    // drawing is clipped to it until PopClip.
    static void OpenGroup(Rect position);
    static void OpenGroup(Rect position, ScriptString* text);
    static void OpenGroup(Rect position, ScriptString* text, GUIStyle* style);
    // context. The empty content with the empty style draws and tests
    // nothing; any other draws in repaint and marks the mouse used over it.
    static void OpenGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void PopClip();
    // context. Ends an automatically laid-out area (GUIAutoLayout::OpenArea):
    // the enclosing group becomes the open one again and the area's clip is
    // popped; nothing happens in a used event.
    static void CloseGroup();

    // The window's rectangle as moved or sized this event.
    static Rect DrawWindow(int32_t id, Rect clientRect, WindowFunction* function, ScriptString* text);
    static Rect DrawWindow(int32_t id, Rect clientRect, WindowFunction* function, ScriptString* text,
                           GUIStyle* style);
    static Rect DrawModalWindow(int32_t id, Rect clientRect, WindowFunction* function, ScriptString* text);
    static void BringWindowToFront(int32_t windowId);
    // What the engine's window code calls for every window and event: makes
    // the window's skin current (null: the default) around the function. A
    // null function raises "System"."NullReferenceException", the skin left
    // as it was.
    static void CallWindowDelegate(WindowFunction* function, int32_t id, GUISkin* skin, bool forceRect, float width,
                                   float height, GUIStyle* style);

    // The new value of a horizontal slider from the left value to the right
    // one (left above right: reversed), in the skin's horizontal slider and
    // thumb styles or in the given ones.
    static float DrawHorizontalSlider(Rect position, float value, float leftValue, float rightValue);
    static float DrawHorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                      GUIStyle* slider, GUIStyle* thumb);
    // context. The new value of a slider (size 0) or scroll bar (size: the
    // thumb's extent in value units) for the current event.
    static float RunSlider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                           GUIStyle* thumb, bool horizontal, int32_t id);

    // The selected index: a one-row grid with edge styles found by name.
    static int32_t DrawButtonRow(Rect position, int32_t selected, Array<GUIContent*>* contents, GUIStyle* style);
    // The selected index; a null style is the skin's button style.
    static int32_t DrawSelectionGrid(Rect position, int32_t selected, Array<GUIContent*>* contents, int32_t columns,
                                     GUIStyle* style);

    // ---- What the controls are made of ----

    // Where an image of the aspect lands in the rectangle and which part of
    // it shows; false for an unknown scale mode (nothing is drawn).
    static bool ScaledImageRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect& screenRect,
                                 Rect& sourceRect);

    // The first, middle and last styles of a button row: found in the skin
    // by the style's name and a suffix each; the middle falls back to the
    // style, the ends to the middle. A null style is the skin's button style.
    static void FindEdgeStyles(GUIStyle*& style, GUIStyle*& firstStyle, GUIStyle*& midStyle,
                               GUIStyle*& lastStyle);
    // context. See DrawSelectionGrid.
    static int32_t DrawButtonGrid(Rect position, int32_t selected, Array<GUIContent*>* contents, int32_t columns,
                                  GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    // The width all the gaps between a row's cells take.
    static int32_t GridGapsWidth(int32_t columns, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    // The cells of a grid, row by row from the corner; x and width rounded
    // to whole units.
    static std::vector<Rect> GridCellRects(int32_t count, int32_t columns, GUIStyle* style, GUIStyle* firstStyle,
                                           GUIStyle* midStyle, GUIStyle* lastStyle, bool addBorders, float x,
                                           float y, float cellWidth, float cellHeight);
    // The index of the cell holding the point; with `nearest`, else the
    // closest cell less than about 3162 units away; -1 for none.
    static int32_t GridCellAt(const std::vector<Rect>& cells, Vector2 point, bool nearest);

    // What GUIUtility::BeginGUI runs: the default skin of the pass's skin
    // mode becomes current.
    static void ResetSkinForPass();

private:
    // The current skin, the default one when none is set yet.
    static GUISkin* CurrentSkin();
    // Stores the skin (null: the default) and makes it current for the
    // skin class.
    static void ApplySkin(GUISkin* value);
    static void DoLabel(Rect position, GUIContent* content, GUIStyle* style);
    static bool DoButton(Rect position, GUIContent* content, GUIStyle* style);
    static bool DoToggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title, GUIStyle* style,
                         GUISkin* skin, bool forceRect);
    static void DrawGridCells(const std::vector<Rect>& cells, Array<GUIContent*>* contents, int32_t selected,
                              int32_t hover, int32_t id, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                              GUIStyle* lastStyle);
};

}  // namespace OrvaneEngine
