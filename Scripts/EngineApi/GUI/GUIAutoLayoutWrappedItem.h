#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"

namespace OrvaneEngine {

class GUIContent;

// Word-wrapped text: its widths come from the style, its height from the
// width placement gave it.
class GUIAutoLayoutWrappedItem : public GUIAutoLayoutItem {
public:
    // A private copy of the content.
    GUIContent* m_Content;
    // The heights the options asked for; 0 when not given.
    float m_ForcedMinHeight;
    float m_ForcedMaxHeight;

    static GUIAutoLayoutWrappedItem* New(GUIContent* content, GUIStyle* style, Options* options);

    // ---- Virtual methods (overrides) ----
    void MeasureWidth();
    void MeasureHeight();
};

}  // namespace OrvaneEngine
