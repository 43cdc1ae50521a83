#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutOption.h"

namespace OrvaneEngine {

class GUIStyle;
class RectOffset;

// One automatically laid-out control: the range of sizes it accepts, the
// weights with which it takes surplus space, its style (whose margin keeps
// it apart from its neighbours) and the rectangle placement gives it. A
// maximum of 0 means no maximum.
//
// get_margin, MeasureWidth, MeasureHeight, PlaceHorizontally,
// PlaceVertically, ApplyStyle, ApplyOptions and ToString are the script
// class's virtual methods, which the other item classes override; callers
// reach the implementation of the item's class through the Call* functions
// below, never through the plain members of this class.
class GUIAutoLayoutItem : public ScriptObject {
public:
    using Options = Array<GUIAutoLayoutOption*>;

    float m_MinWidth;
    float m_MaxWidth;
    float m_MinHeight;
    float m_MaxHeight;
    Rect m_Rect;
    // 0 none, 1 normal, 10000 for a flexible gap.
    int32_t m_StretchWidth;
    int32_t m_StretchHeight;
    // Never null: the empty style when none is given.
    GUIStyle* m_Style;

    // (0, 0, 1, 1): what layout hands out while it is only recording.
    static Rect s_DummyRect;
    // The nesting depth ToString indents by.
    static int32_t s_IndentDepth;

    // With the style (null: the empty style) applied and the four sizes.
    static GUIAutoLayoutItem* New(GUIStyle* style, float minWidth, float maxWidth, float minHeight,
                                  float maxHeight);
    // The sizes, then the style stored and applied, then the options.
    static GUIAutoLayoutItem* New(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                  GUIStyle* style, Options* options);

    GUIStyle* get_style() { return m_Style; }
    // Stores the style and applies it (through the item's class).
    void set_style(GUIStyle* value);

    // ---- Virtual methods (this class's bodies) ----
    RectOffset* get_margin();
    void MeasureWidth() {}
    void MeasureHeight() {}
    void PlaceHorizontally(float x, float width);
    void PlaceVertically(float y, float height);
    // Stretches along an axis when the style is not fixed along it and asks
    // to stretch; stores the style.
    void ApplyStyle(GUIStyle* style);
    // The options in order, then each maximum that is set raised to its
    // minimum. Null options do nothing.
    void ApplyOptions(Options* options);
    // The debug text: style name, type, placed ranges and size ranges.
    ScriptString* ToString();

    // ---- Dispatch to the item's class ----
    static RectOffset* CallMargin(GUIAutoLayoutItem* item);
    static void CallMeasureWidth(GUIAutoLayoutItem* item);
    static void CallMeasureHeight(GUIAutoLayoutItem* item);
    static void CallPlaceHorizontally(GUIAutoLayoutItem* item, float x, float width);
    static void CallPlaceVertically(GUIAutoLayoutItem* item, float y, float height);
    static void CallApplyStyle(GUIAutoLayoutItem* item, GUIStyle* style);
    static void CallApplyOptions(GUIAutoLayoutItem* item, Options* options);
    static ScriptString* CallToString(GUIAutoLayoutItem* item);

protected:
    // Fills a new item of any item class as the constructors do.
    void InitSizes(GUIStyle* style, float minWidth, float maxWidth, float minHeight, float maxHeight);
    // The debug text's leading part, without the line end.
    std::string DescribeLine();
};

}  // namespace OrvaneEngine
