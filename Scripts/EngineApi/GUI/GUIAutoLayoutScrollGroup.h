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

    static GUIAutoLayoutScrollGroup* New();

    // ---- Virtual methods (overrides) ----
    void MeasureWidth();
    void MeasureHeight();
    void PlaceHorizontally(float x, float width);
    void PlaceVertically(float y, float height);
};

}  // namespace OrvaneEngine
