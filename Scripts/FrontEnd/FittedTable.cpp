/*
 * Lays children out in two passes: the first measures each cell and gathers column and row sizes,
 * the second places the cells from those sizes. Between them, with fitSpacing and a live
 * background, the padding is recomputed from the background's size. The dependency runs one way at
 * a time: either the background sets the spacing, or the finished layout sets the background's
 * size. Reposition wraps this with initialisation, panel clamping and the completion callback,
 * while a move of a watched background goes straight to LayOutAndFitBackground.
 */
#include "Scripts/FrontEnd/FittedTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace FrontEnd {

using OrvaneEngine::Bounds;
using OrvaneEngine::Mathf;
using OrvaneEngine::Object;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using Pelk::PelkMathUtil;

namespace FittedTableSupport {

bool Live(Object* object) { return Object::op_Implicit(object); }

// Keeps a NaN or infinite padding out of the running offsets, where it would spoil the position of
// each later cell.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The child's widget bounds in its own space, scaled by its local scale.
Bounds MeasureCell(OrvaneEngine::Transform* child, bool considerInactive)
{
    Bounds b = PelkMathUtil::RelativeWidgetBounds(child, child, considerInactive, true);
    const Vector3 scale = child->get_localScale();
    b.SetCorners(Vector3::ComponentProduct(b.get_min(), scale), Vector3::ComponentProduct(b.get_max(), scale));
    return b;
}

// The spacing that spreads `used` over `room` in `gaps` gaps, scale
// applied; the previous one where there is no gap to spread over (a single
// row gives a negative count) or the result is not a number.
float FittedGap(float previous, float room, float used, float gaps, float scale)
{
    if (gaps <= 0.0f || scale == 0.0f)
        return previous;
    // The cells shrink with the scale, and the last division turns the gap back into unscaled
    // units. With room 300, used 240, 2 gaps and scale 0.5: (300 - 120) / 2 / 0.5 = 180, and 240 *
    // 0.5 + 2 * 180 * 0.5 fills the 300.
    const float gap = (room - scale * used) / gaps / scale;
    return std::isfinite(gap) ? gap : previous;
}

// The sizes that the layout measures, per cell, column and row.
struct Grid {
    std::vector<Bounds> cells, columns, rows;
    std::vector<float> rowWidths, columnHeights;
    int32_t columnCount = 0, rowCount = 1;

    // The empty tests cover a table without children, which has no column storage.
    float RowWidth0() const { return rowWidths.empty() ? 0.0f : rowWidths[0]; }
    float ColumnHeight0() const { return columnHeights.empty() ? 0.0f : columnHeights[0]; }
};

}  // namespace FittedTableSupport

FittedTable::FittedTable() = default;

void FittedTable::Start()
{
    CallInit(this);
    CallReposition(this);
    // The object itself is tested as well, since what the two calls above run may have destroyed
    // it.
    if (FittedTableSupport::Live(this) && FittedTableSupport::Live(background) && fitSpacing)
        WatchBackground();
}

void FittedTable::Reposition()
{
    if (OrvaneEngine::Application::get_isPlaying() && !initDone && Pelk::PelkTools::GetActive(this))
        CallInit(this);
    // Bound again at each Reposition, so a background or fitSpacing set after Start is picked up.
    if (FittedTableSupport::Live(background) && fitSpacing)
        WatchBackground();
    LayOutAndFitBackground();
    repositionPending = false;
    if (keepWithinPanel && FittedTableSupport::Live(panel))
        Pelk::PelkGrid::KeepInsidePanel(panel, get_transform());
    // Comes last, so a listener finds the children placed and repositionPending already cleared.
    if (repositioned != nullptr)
        repositioned->Invoke();
}

void FittedTable::LayOutAndFitBackground()
{
    LayOut(GetChildList());
    // With fitSpacing the background is the input of the layout; leaving its size alone also keeps
    // its moved callback, which runs this method, from triggering itself.
    if (!FittedTableSupport::Live(background) || fitSpacing)
        return;
    const Vector3 size = PelkMathUtil::RelativeWidgetBounds(get_transform()).get_size();
    // Converting a NaN or an infinity to int32_t is undefined, so the background keeps its old
    // size then. Finite sizes lose their fraction: 199.8 becomes 199.
    if (!std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    background->set_width(static_cast<int32_t>(size.x));
    background->set_height(static_cast<int32_t>(size.y));
    background->RefreshAnchors();
}

void FittedTable::LayOut(TransformList* children)
{
    const int32_t n = children->get_Count();
    FittedTableSupport::Grid grid;
    // Without a column count every child sits in one row.
    grid.columnCount = columns > 0 ? columns : n;
    // Full rows plus one for an incomplete last row: 7 children in 3 columns give 7 / 3 + 1 = 3.
    // With 6 the count is 3 too, and the last row stays empty.
    grid.rowCount = columns > 0 ? n / columns + 1 : 1;
    // The storage follows the children, never a huge column count.
    const auto usedColumns = static_cast<size_t>(std::min(grid.columnCount, n));
    grid.cells.resize(static_cast<size_t>(n));
    grid.columns.resize(usedColumns);
    grid.columnHeights.resize(usedColumns);
    grid.rows.resize(static_cast<size_t>(grid.rowCount));
    grid.rowWidths.resize(static_cast<size_t>(grid.rowCount));
    size_t x = 0, y = 0;
    // All cells are measured before any is moved, because a cell's place depends on the largest
    // extent in its column and row, which later children can still widen.
    for (int32_t i = 0; i < n; ++i)
    {
        const Bounds b = FittedTableSupport::MeasureCell((*children)[i], !hideInactive);
        grid.cells[static_cast<size_t>(i)] = b;
        grid.columns[x].Encapsulate(b);
        grid.rows[y].Encapsulate(b);
        grid.rowWidths[y] += b.get_size().x;
        grid.columnHeights[x] += b.get_size().y;
        // Moves to the next row after the last column. If columns exceeds the child count,
        // usedColumns is that count, so the wrap comes only after the last child.
        if (++x >= usedColumns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }
    if (FittedTableSupport::Live(background) && fitSpacing)
    {
        const Vector3 room = background->GetLocalBounds().get_size();
        const Vector3 scale = scaleAware ? get_transform()->get_localScale() : Vector3(1.0f, 1.0f, 1.0f);
        // Written back to the field, so the computed spacing replaces the configured one and
        // serves as the previous value next time.
        cellPadding.x = FittedTableSupport::FittedGap(cellPadding.x, room.x, grid.RowWidth0(),
                                  static_cast<float>(grid.columnCount - 1), scale.x);
        cellPadding.y = FittedTableSupport::FittedGap(cellPadding.y, room.y, grid.ColumnHeight0(),
                                  static_cast<float>(grid.rowCount - 2), scale.y);
    }
    const Vector2 a = PelkMathUtil::PivotOffset(cellAlignment);
    const float padX = FittedTableSupport::Finite(cellPadding.x), padY = FittedTableSupport::Finite(cellPadding.y);
    float xOff = 0.0f, yOff = 0.0f;
    x = y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const Bounds& b = grid.cells[static_cast<size_t>(i)];
        const Vector3 bs = b.get_size(), be = b.get_extent(), bc = b.get_center();
        const Vector3 cs = grid.columns[x].get_size(), rs = grid.rows[y].get_size();
        Transform* child = (*children)[i];
        Vector3 p = child->get_localPosition();
        // Taking the centre off and adding the half size puts the cell's left edge at xOff; the
        // last term then aligns it within the column. A cell 40 wide in a column of 100 with a.x
        // 0.5 gives -30, subtracted, so 30 stay free on either side.
        p.x = xOff + be.x - bc.x - Mathf::Interpolate(0.0f, bs.x - cs.x, a.x);
        // Going up, yOff is the row's bottom edge; otherwise rows hang below zero and -yOff is the
        // top edge, hence the reversed interpolation.
        if (direction == Direction::Up)
            p.y = yOff + be.y - bc.y - Mathf::Interpolate(0.0f, bs.y - rs.y, a.y);
        else
            p.y = -yOff - be.y - bc.y + Mathf::Interpolate(bs.y - rs.y, 0.0f, a.y);
        child->set_localPosition(p);
        xOff += cs.x + padX;
        if (++x >= usedColumns && columns > 0)
        {
            yOff += rs.y + padY;
            xOff = 0.0f;
            x = 0;
            ++y;
        }
    }
    // Other pivots need the finished content's size, so it is measured again after placing. For
    // content of 200 by 100 and an offset of 0.5 on both axes, the amounts passed are 100 and -50.
    if (pivot == Pelk::PivotPoint::TopLeft)
        return;
    const Vector2 po = PelkMathUtil::PivotOffset(pivot);
    const Vector3 size = PelkMathUtil::RelativeWidgetBounds(get_transform()).get_size();
    Pelk::PelkGrid::ShiftChildren(get_transform(), Mathf::Interpolate(0.0f, size.x, po.x),
                                  Mathf::Interpolate(-size.y, 0.0f, po.y));
}

void FittedTable::WatchBackground()
{
    // Plain assignment: it replaces any handler the background had, and repeated calls leave a
    // single binding.
    background->onMoved =
        BoundMethod<Pelk::PelkWidget::MovedHandler>(this, "LayOutAndFitBackground", 0);
}

}  // namespace FrontEnd

// LayOutAndFitBackground has to stay listed without arguments, since WatchBackground binds it by
// name and argument count.
ORVANE_SCRIPT_CLASS(FrontEnd::FittedTable, Pelk::PelkTable, FIELD(fitSpacing), FIELD(scaleAware), FIELD(background),
                    METHOD(Start), METHOD(Reposition), METHOD(LayOutAndFitBackground), METHOD(LayOut));
