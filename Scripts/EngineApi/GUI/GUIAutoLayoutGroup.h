#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"

class ScriptClass;

namespace OrvaneEngine {

class RectOffset;

// A column (vertical) or row of layout items: measures its children bottom
// up and shares its own rectangle out among them top down. With the empty
// style it takes its children's outer margins over as its own margin.
// Items whose style is the layout utility's gap style are gaps: they take
// no margins and no spacing. The measure and place methods override the
// item's.
class GUIAutoLayoutGroup : public GUIAutoLayoutItem {
public:
    // The children in recording order.
    System::Collections::Generic::List<GUIAutoLayoutItem*>* m_Items;
    bool m_IsVertical;
    // Children are placed from 0 rather than from the group's corner (areas).
    bool m_ResetCoords;
    float m_Spacing;
    // The window whose top level this is; -1 for none.
    int32_t m_WindowId;
    // Lay out against the window's rectangle.
    bool m_IsWindow;
    // The next child to hand out outside the layout event.
    int32_t m_Cursor;
    int32_t m_StretchableCountX;
    int32_t m_StretchableCountY;
    bool m_WidthPinned;
    bool m_HeightPinned;
    float m_ChildMinWidth;
    float m_ChildMaxWidth;
    float m_ChildMinHeight;
    float m_ChildMaxHeight;
    RectOffset* m_OwnMargin;

    // A column with the empty style and zero sizes.
    GUIAutoLayoutGroup();
    static GUIAutoLayoutGroup* New();
    // A new instance of a group class, its constructor run.
    static GUIAutoLayoutGroup* NewOfClass(ScriptClass* groupClass);

    void Add(GUIAutoLayoutItem* item) { m_Items->Add(item); }
    // The child at the cursor, advancing it; past the last child raises
    // "System"."ArgumentException".
    GUIAutoLayoutItem* NextItem();

    // ---- Virtual methods (overrides) ----
    RectOffset* get_margin() { return m_OwnMargin; }
    void ApplyStyle(GUIStyle* style);
    void ApplyOptions(Options* options);
    void MeasureWidth();
    void MeasureHeight();
    void PlaceHorizontally(float x, float width);
    void PlaceVertically(float y, float height);
    ScriptString* ToString();

    // What one pass reads and writes along its axis (the source file's).
    struct Axis;

private:
    void Measure(const Axis& axis);
    void MeasureAcross(const Axis& axis);
    void MeasureAlong(const Axis& axis);
    void FinishMeasure(const Axis& axis, int32_t nearMargin, int32_t farMargin);
    void Place(const Axis& axis, float start, float extent);
    void PlaceAcross(const Axis& axis, float origin, float extent);
    void PlaceAlong(const Axis& axis, float origin, float extent);
};

}  // namespace OrvaneEngine
