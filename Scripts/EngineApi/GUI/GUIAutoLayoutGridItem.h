#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"

namespace OrvaneEngine {

class GUIContent;

// A selection grid's item: its sizes are worked out once, when it is made,
// from the cell sizes its style, options and contents give.
class GUIAutoLayoutGridItem : public GUIAutoLayoutItem {
public:
    int32_t m_Count;
    int32_t m_Columns;
    // -1 until known.
    float m_MinCellWidth;
    float m_MaxCellWidth;
    float m_MinCellHeight;
    float m_MaxCellHeight;

    static GUIAutoLayoutGridItem* New(Array<GUIContent*>* contents, int32_t columns, GUIStyle* style,
                                      Options* options);

private:
    void ComputeSizes(Array<GUIContent*>* contents);
};

}  // namespace OrvaneEngine
