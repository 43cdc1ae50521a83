#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/ChildLayoutBase.h"

namespace OrvaneEngine::CanvasUI {

// The arithmetic of the horizontal and vertical groups, one axis at a time.
// Along the layout direction the children's sizes add up, with the gap
// between neighbours; across it each child is sized to the group on its
// own. A group smaller than its preferred size shrinks every child between
// its minimum and preferred size; a larger one hands the extra out by the
// children's flexible sizes, or, when nothing is flexible, aligns the block
// of preferred sizes by the child alignment. The stretch-all flags count
// every child as at least 1 flexible on that axis.
class LinearLayoutGroup : public ChildLayoutBase {
public:
    float get_gap() const { return m_Gap; }
    void set_gap(float value);
    bool get_stretchAllWidth() const { return m_StretchAllWidth; }
    void set_stretchAllWidth(bool value);
    bool get_stretchAllHeight() const { return m_StretchAllHeight; }
    void set_stretchAllHeight(bool value);

    // Persisted.
    float m_Gap = 0;
    bool m_StretchAllWidth = true;
    bool m_StretchAllHeight = true;

protected:
    // Stores the totals of the axis (0 width, 1 height); `vertical` tells
    // the group's direction.
    void ComputeAxisSizes(int32_t axis, bool vertical);
    void PlaceChildrenOnAxis(int32_t axis, bool vertical);

private:
    ORVANE_SCRIPT_ACCESS;
    struct ChildSizes {
        float min;
        float preferred;
        float flexible;
    };
    ChildSizes SizesOf(RectTransform* child, int32_t axis) const;
    // The sizes the last measurement of the axis read for child i; read
    // afresh when that measurement is missing.
    ChildSizes MeasuredSizesOf(int32_t i, int32_t axis);
    void RememberSizes(int32_t i, int32_t axis, const ChildSizes& sizes);
    void PlaceAcross(int32_t axis);
    void PlaceAlong(int32_t axis);

    // Per child and axis the three sizes of the last measurement, so that
    // arranging does not look them up again.
    Array<float>* m_MeasuredSizes = nullptr;
    int32_t m_MeasuredCount[2] = {-1, -1};
};

}  // namespace OrvaneEngine::CanvasUI
