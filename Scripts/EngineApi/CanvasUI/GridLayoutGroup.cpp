#include "Scripts/EngineApi/CanvasUI/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

namespace {
const LayoutOperations::Registration kGridLayoutGroupSizeSource{&ScriptClassOf<GridLayoutGroup*>,
                                                 LayoutOperations::SizeSourceOf<GridLayoutGroup>()};
const LayoutOperations::Registration kGridLayoutGroupArranger{&ScriptClassOf<GridLayoutGroup*>,
                                               LayoutOperations::ArrangerOf<GridLayoutGroup>()};

constexpr int32_t kFlexible = 0;
constexpr int32_t kFixedColumnCount = 1;
constexpr int32_t kFixedRowCount = 2;

// ceil(n / count − 0.001): exact multiples do not round up.
int32_t LinesFor(int32_t n, int32_t count)
{
    return static_cast<int32_t>(std::ceil(static_cast<float>(n) / static_cast<float>(count) - 0.001f));
}
}  // namespace

void GridLayoutGroup::set_firstCorner(int32_t value) { SetProperty(m_FirstCorner, value); }
void GridLayoutGroup::set_fillOrder(int32_t value) { SetProperty(m_FillOrder, value); }
void GridLayoutGroup::set_cell(Vector2 value) { SetProperty(m_Cell, value); }
void GridLayoutGroup::set_cellGap(Vector2 value) { SetProperty(m_CellGap, value); }
void GridLayoutGroup::set_countRule(int32_t value) { SetProperty(m_CountRule, value); }
void GridLayoutGroup::set_fixedCount(int32_t value) { SetProperty(m_FixedCount, std::max(1, value)); }

int32_t GridLayoutGroup::CellsFitting(float extent, float padding, float cell, float gap)
{
    if (cell + gap <= 0)
        return std::numeric_limits<int32_t>::max();
    const float fitting = std::floor((extent - padding + gap + 0.001f) / (cell + gap));
    // Far more cells than any group holds count as unlimited.
    if (!(fitting < static_cast<float>(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return std::max(1, static_cast<int32_t>(fitting));
}

void GridLayoutGroup::MeasureWidth()
{
    ChildLayoutBase::MeasureWidth();
    const int32_t n = m_Arranged->get_Count();
    int32_t columnsMin = 1;
    int32_t columnsPref = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(n))));
    if (m_CountRule == kFixedColumnCount)
        columnsMin = columnsPref = FixedCount();
    else if (m_CountRule == kFixedRowCount)
        columnsMin = columnsPref = LinesFor(n, FixedCount());
    const float padding = PaddingSum(0);
    const float step = m_Cell.x + m_CellGap.x;
    StoreAxisSums(padding + step * static_cast<float>(columnsMin) - m_CellGap.x,
                  padding + step * static_cast<float>(columnsPref) - m_CellGap.x, -1, 0);
}

void GridLayoutGroup::MeasureHeight()
{
    const int32_t n = m_Arranged->get_Count();
    int32_t rowsMin;
    if (m_CountRule == kFixedColumnCount)
        rowsMin = LinesFor(n, FixedCount());
    else if (m_CountRule == kFixedRowCount)
        rowsMin = FixedCount();
    else
    {
        const int32_t columns = CellsFitting(OwnSize(0), PaddingSum(0), m_Cell.x, m_CellGap.x);
        rowsMin = static_cast<int32_t>(std::ceil(static_cast<double>(n) / static_cast<double>(columns)));
    }
    const float heightMin = PaddingSum(1) + (m_Cell.y + m_CellGap.y) * static_cast<float>(rowsMin) - m_CellGap.y;
    StoreAxisSums(heightMin, heightMin, -1, 1);
}

void GridLayoutGroup::PlaceCells(int32_t axis)
{
    if (axis == 1)
    {
        PositionCells();
        return;
    }
    const int32_t n = m_Arranged->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        RectTransform* child = (*m_Arranged)[i];
        child->set_anchorMin(Vector2{0, 1});
        child->set_anchorMax(Vector2{0, 1});
        child->set_sizeDelta(m_Cell);
    }
}

void GridLayoutGroup::PositionCells()
{
    const int32_t n = m_Arranged->get_Count();
    const float width = OwnSize(0);
    const float height = OwnSize(1);
    int32_t columns;
    int32_t rows;
    if (m_CountRule == kFixedColumnCount)
    {
        columns = FixedCount();
        rows = LinesFor(n, columns);
    }
    else if (m_CountRule == kFixedRowCount)
    {
        rows = FixedCount();
        columns = LinesFor(n, rows);
    }
    else
    {
        columns = CellsFitting(width, PaddingSum(0), m_Cell.x, m_CellGap.x);
        rows = CellsFitting(height, PaddingSum(1), m_Cell.y, m_CellGap.y);
    }
    const int32_t cornerX = m_FirstCorner % 2;
    const int32_t cornerY = m_FirstCorner / 2;
    // Clamps take the lower bound when the bounds cross (no children).
    auto clampLines = [](int32_t value, int32_t high) { return std::max(1, std::min(value, high)); };
    auto linesOf = [n](int32_t perLine) {
        return static_cast<int32_t>(std::ceil(static_cast<double>(n) / static_cast<double>(perLine)));
    };
    int32_t cellsPerLine;
    int32_t usedColumns;
    int32_t usedRows;
    if (m_FillOrder == 0)
    {
        cellsPerLine = columns;
        usedColumns = clampLines(columns, n);
        usedRows = clampLines(rows, linesOf(cellsPerLine));
    }
    else
    {
        cellsPerLine = rows;
        usedRows = clampLines(rows, n);
        usedColumns = clampLines(columns, linesOf(cellsPerLine));
    }
    const float neededX = static_cast<float>(usedColumns) * m_Cell.x + static_cast<float>(usedColumns - 1) * m_CellGap.x;
    const float neededY = static_cast<float>(usedRows) * m_Cell.y + static_cast<float>(usedRows - 1) * m_CellGap.y;
    const float leadX = LeadingOffset(0, neededX);
    const float leadY = LeadingOffset(1, neededY);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t positionX = m_FillOrder == 0 ? i % cellsPerLine : i / cellsPerLine;
        int32_t positionY = m_FillOrder == 0 ? i / cellsPerLine : i % cellsPerLine;
        if (cornerX == 1)
            positionX = usedColumns - 1 - positionX;
        if (cornerY == 1)
            positionY = usedRows - 1 - positionY;
        RectTransform* child = (*m_Arranged)[i];
        PlaceChild(child, 0, leadX + (m_Cell.x + m_CellGap.x) * static_cast<float>(positionX), m_Cell.x);
        PlaceChild(child, 1, leadY + (m_Cell.y + m_CellGap.y) * static_cast<float>(positionY), m_Cell.y);
    }
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::GridLayoutGroup, OrvaneEngine::CanvasUI::ChildLayoutBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Grid Layout Group"),
                    FIELD(m_FirstCorner), FIELD(m_FillOrder), FIELD(m_Cell), FIELD(m_CellGap), FIELD(m_CountRule),
                    FIELD(m_FixedCount), METHOD(get_firstCorner), METHOD(set_firstCorner), METHOD(get_fillOrder),
                    METHOD(set_fillOrder), METHOD(get_cell), METHOD(set_cell), METHOD(get_cellGap),
                    METHOD(set_cellGap), METHOD(get_countRule), METHOD(set_countRule), METHOD(get_fixedCount),
                    METHOD(set_fixedCount), METHOD(MeasureWidth), METHOD(MeasureHeight), METHOD(ArrangeWidth),
                    METHOD(ArrangeHeight));
