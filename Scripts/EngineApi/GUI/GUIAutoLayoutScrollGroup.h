#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"

namespace OrvaneEngine {

class GUIStyle;

// A group that shows scroll bars when it is given less than its children
// need: its children are then placed in what they need while its own
// rectangle keeps what it was given.
class GUIAutoLayoutScrollGroup : public GUIAutoLayoutGroup {
public:
    bool m_AllowHorizontalScroll;
    bool m_AllowVerticalScroll;
    bool m_NeedsHorizontalBar;
    bool m_NeedsVerticalBar;
    float m_CalcMinWidth;
    float m_CalcMaxWidth;
    float m_CalcMinHeight;
    float m_CalcMaxHeight;
    float m_ClientWidth;
    float m_ClientHeight;
    GUIStyle* m_HorizontalScrollbar;
    GUIStyle* m_VerticalScrollbar;

    // Both directions may scroll; the bars take the current skin's scroll
    // bar styles (the empty style without a skin).
    GUIAutoLayoutScrollGroup();
    static GUIAutoLayoutScrollGroup* New();

    // ---- Virtual methods (overrides) ----
    void MeasureWidth();
    void MeasureHeight();
    void PlaceHorizontally(float x, float width);
    void PlaceVertically(float y, float height);

private:
    // What a bar takes off the client area: its fixed extent and the margin
    // on the client's side.
    static float BarWidth(GUIStyle* bar);
    static float BarHeight(GUIStyle* bar);
};

}  // namespace OrvaneEngine
