/*
 * Sizes a grid of equal cells from its contents, column count, style and options. A new item marks
 * its cell extents as unknown, then fills them in order of precedence: the style's fixed sizes,
 * the overall sizes set by options, and last the measured contents. The overall minimum and
 * maximum are then rebuilt from the cells and the gaps between them.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGridItem.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

// Cells need a marker other than 0, since a measured extent may be 0.
constexpr float kUnknown = -1;

// A cell extent from an overall one, less the spacing, over the cells.
void CellFromOverall(float overall, float spacing, int32_t cells, float& cell)
{
    // An overall extent of 0 counts as not set and leaves the cell as it was. With 102 overall, 12
    // of spacing and 3 cells, a cell gets 30.
    if (overall != 0)
        cell = (overall - spacing) / static_cast<float>(cells);
}

}  // namespace

GUIAutoLayoutGridItem* GUIAutoLayoutGridItem::New(Array<GUIContent*>* contents, int32_t columns, GUIStyle* style,
                                                  Options* options)
{
    GUIAutoLayoutGridItem* item = NewScriptObject<GUIAutoLayoutGridItem>();
    item->m_Count = contents != nullptr ? contents->Count() : 0;
    item->m_Columns = columns;
    item->m_MinCellWidth = item->m_MaxCellWidth = item->m_MinCellHeight = item->m_MaxCellHeight = kUnknown;
    // The order matters: InitSizes after the options would overwrite what they set, and
    // ComputeSizes reads the results of both.
    item->InitSizes(style, 0, 0, 0, 0);
    CallApplyOptions(item, options);
    item->ComputeSizes(contents);
    return item;
}

void GUIAutoLayoutGridItem::ComputeSizes(Array<GUIContent*>* contents)
{
    // No contents or no column (a negative count as none): nothing to size.
    if (m_Count == 0 || m_Columns <= 0)
        return;
    // Rounds up: 7 contents in 3 columns need 3 rows.
    const int32_t rows = m_Count / m_Columns + (m_Count % m_Columns != 0 ? 1 : 0);
    RectOffset* margin = m_Style->get_margin();
    const float verticalSpacing =
        static_cast<float>(std::max(margin->get_top(), margin->get_bottom()) * (rows - 1));
    // Neighbours share the larger margin and the outer edges add none: left 4 and right 6 over 3
    // columns make 6 * 2 = 12.
    const float horizontalSpacing =
        static_cast<float>(std::max(margin->get_left(), margin->get_right()) * (m_Columns - 1));
    if (m_Style->get_fixedWidth() != 0)
        m_MinCellWidth = m_MaxCellWidth = m_Style->get_fixedWidth();
    if (m_Style->get_fixedHeight() != 0)
        m_MinCellHeight = m_MaxCellHeight = m_Style->get_fixedHeight();
    if (m_MinCellWidth == kUnknown)
    {
        CellFromOverall(m_MinWidth, horizontalSpacing, m_Columns, m_MinCellWidth);
        CellFromOverall(m_MaxWidth, horizontalSpacing, m_Columns, m_MaxCellWidth);
    }
    if (m_MinCellHeight == kUnknown)
    {
        CellFromOverall(m_MinHeight, verticalSpacing, rows, m_MinCellHeight);
        CellFromOverall(m_MaxHeight, verticalSpacing, rows, m_MaxCellHeight);
    }
    if (m_MinCellWidth == kUnknown || m_MaxCellWidth == kUnknown || m_MinCellHeight == kUnknown ||
        m_MaxCellHeight == kUnknown)
    {
        float widest = 0;
        float highest = 0;
        for (int32_t index = 0; index < m_Count; ++index)
        {
            const Vector2 size = m_Style->CalcSize((*contents)[static_cast<uintptr_t>(index)]);
            widest = std::max(widest, size.x);
            highest = std::max(highest, size.y);
        }
        // A known maximum caps the measured size, so the minimum cannot pass it: widest 45 with a
        // maximum of 30 gives 30.
        if (m_MinCellWidth == kUnknown)
            m_MinCellWidth = m_MaxCellWidth != kUnknown ? std::min(widest, m_MaxCellWidth) : widest;
        if (m_MaxCellWidth == kUnknown)
            m_MaxCellWidth = std::max(widest, m_MinCellWidth);
        if (m_MinCellHeight == kUnknown)
            m_MinCellHeight = m_MaxCellHeight != kUnknown ? std::min(highest, m_MaxCellHeight) : highest;
        if (m_MaxCellHeight == kUnknown)
        {
            m_MaxHeight = std::max(m_MaxHeight, m_MinCellHeight);
            m_MaxCellHeight = m_MaxHeight;
        }
    }
    // Replaces the overall sizes the options gave: 3 cells of 30 and 12 of spacing make 102 again.
    m_MinWidth = horizontalSpacing + m_MinCellWidth * static_cast<float>(m_Columns);
    m_MaxWidth = horizontalSpacing + m_MaxCellWidth * static_cast<float>(m_Columns);
    m_MinHeight = verticalSpacing + m_MinCellHeight * static_cast<float>(rows);
    m_MaxHeight = verticalSpacing + m_MaxCellHeight * static_cast<float>(rows);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutGridItem, OrvaneEngine::GUIAutoLayoutItem, FIELD(m_Count),
                    FIELD(m_Columns), FIELD(m_MinCellWidth), FIELD(m_MaxCellWidth), FIELD(m_MinCellHeight),
                    FIELD(m_MaxCellHeight));
