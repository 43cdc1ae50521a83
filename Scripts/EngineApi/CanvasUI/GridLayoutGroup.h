#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/ChildLayoutBase.h"

namespace OrvaneEngine::CanvasUI {

// Places its children in a grid of equal cells, ignoring their own layout
// sizes. The column and row counts follow from the group's size, or one of
// them is fixed by the count rule. Cells are positioned only in the height
// pass, once the width is final. It never counts as flexible (reports -1).
//
// First corner: 0 upper left, 1 upper right, 2 lower left, 3 lower right.
// Fill order: 0 rows first, 1 columns first. Count rule: 0 flexible, 1
// fixed column count, 2 fixed row count.
class GridLayoutGroup : public ChildLayoutBase {
public:
    int32_t get_firstCorner() const { return m_FirstCorner; }
    void set_firstCorner(int32_t value);
    int32_t get_fillOrder() const { return m_FillOrder; }
    void set_fillOrder(int32_t value);
    Vector2 get_cell() const { return m_Cell; }
    void set_cell(Vector2 value);
    Vector2 get_cellGap() const { return m_CellGap; }
    void set_cellGap(Vector2 value);
    int32_t get_countRule() const { return m_CountRule; }
    void set_countRule(int32_t value);
    int32_t get_fixedCount() const { return m_FixedCount; }
    // Stores at least 1.
    void set_fixedCount(int32_t value);

    void MeasureWidth();
    void MeasureHeight();
    void ArrangeWidth() { PlaceCells(0); }
    void ArrangeHeight() { PlaceCells(1); }

    // Persisted.
    int32_t m_FirstCorner = 0;
    int32_t m_FillOrder = 0;
    Vector2 m_Cell{100, 100};
    Vector2 m_CellGap{0, 0};
    int32_t m_CountRule = 0;
    int32_t m_FixedCount = 2;

private:
    // The stored count, at least 1 also when loaded data holds less.
    int32_t FixedCount() const { return m_FixedCount < 1 ? 1 : m_FixedCount; }
    void PlaceCells(int32_t axis);
    void PositionCells();
    // How many cells of the axis fit into `extent`; unlimited for a cell and
    // gap of no length.
    static int32_t CellsFitting(float extent, float padding, float cell, float gap);
};

}  // namespace OrvaneEngine::CanvasUI
