/*
 * Lays children out in a row or a column, in two steps for each axis. ComputeAxisSizes queries
 * every child, remembers its sizes in one flat array and stores the group's totals;
 * PlaceChildrenOnAxis then turns those totals and the group's actual size into positions and
 * lengths. Placing needs the totals of an earlier measurement of the same axis, and reuses the
 * remembered child sizes while their count still matches the arranged children.
 */
#include "Scripts/EngineApi/CanvasUI/LinearLayoutGroup.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

namespace {
// Clamped to [low, high]; the lower bound wins when they cross.
float ClampLowFirst(float value, float low, float high) { return std::max(low, std::min(value, high)); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
}  // namespace

void LinearLayoutGroup::set_gap(float value) { SetProperty(m_Gap, value); }
void LinearLayoutGroup::set_stretchAllWidth(bool value) { SetProperty(m_StretchAllWidth, value); }
void LinearLayoutGroup::set_stretchAllHeight(bool value) { SetProperty(m_StretchAllHeight, value); }

// The measuring and placing loops call these once a child: inline.
inline LinearLayoutGroup::ChildSizes LinearLayoutGroup::SizesOf(RectTransform* child, int32_t axis) const
{
    const LayoutSizeQuery::AxisSizes resolved = LayoutSizeQuery::AxisSizesOf(child, axis);
    ChildSizes sizes{resolved.smallest, resolved.desired, resolved.stretch};
    // Stretching all children means a stretch of at least 1 for each; a child that reports 3 keeps
    // its 3.
    if (axis == 0 ? m_StretchAllWidth : m_StretchAllHeight)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

inline void LinearLayoutGroup::RememberSizes(int32_t i, int32_t axis, const ChildSizes& sizes)
{
    // Each child takes six floats, three for the width followed by three for the height. Child 2
    // on axis 1 starts at (2 * 2 + 1) * 3 = 15 and fills 15 to 17; MeasuredSizesOf must use the
    // same formula.
    const intptr_t first = (static_cast<intptr_t>(i) * 2 + axis) * 3;
    (*m_MeasuredSizes)[first] = sizes.min;
    (*m_MeasuredSizes)[first + 1] = sizes.preferred;
    (*m_MeasuredSizes)[first + 2] = sizes.flexible;
}

inline LinearLayoutGroup::ChildSizes LinearLayoutGroup::MeasuredSizesOf(int32_t i, int32_t axis)
{
    // A differing count means the remembered sizes are not those of the current children, so the
    // child is queried afresh. The -1 set by a width measurement never equals a count and forces
    // this too.
    if (m_MeasuredCount[axis] != m_Arranged->get_Count())
        return SizesOf((*m_Arranged)[i], axis);
    const intptr_t first = (static_cast<intptr_t>(i) * 2 + axis) * 3;
    return {(*m_MeasuredSizes)[first], (*m_MeasuredSizes)[first + 1], (*m_MeasuredSizes)[first + 2]};
}

void LinearLayoutGroup::ComputeAxisSizes(int32_t axis, bool vertical)
{
    const float padSum = PaddingSum(axis);
    // True when the axis is the one the children follow each other on: height for a vertical
    // group, width for a horizontal one.
    const bool along = (axis == 1) == vertical;
    float minTotal = padSum;
    float prefTotal = padSum;
    float flexTotal = 0;
    const int32_t count = m_Arranged->get_Count();
    const intptr_t needed = static_cast<intptr_t>(count) * 6;
    // The array is replaced only when it is too short, so a group that loses children keeps the
    // longer one.
    if (m_MeasuredSizes == nullptr || m_MeasuredSizes->Count() < needed)
        m_MeasuredSizes = Array<float>::New(needed);
    for (int32_t i = 0; i < count; ++i)
    {
        const ChildSizes sizes = SizesOf((*m_Arranged)[i], axis);
        RememberSizes(i, axis, sizes);
        if (along)
        {
            // Along the axis the sizes add up. With padding 10, gap 5 and smallest sizes 20 and
            // 30, the total runs 10, 35, 70, and taking the last gap off below leaves 65.
            minTotal += sizes.min + m_Gap;
            prefTotal += sizes.preferred + m_Gap;
            flexTotal += sizes.flexible;
        }
        else
        {
            // Across the axis the children share the same space, so the largest one decides.
            minTotal = std::max(sizes.min + padSum, minTotal);
            prefTotal = std::max(sizes.preferred + padSum, prefTotal);
            flexTotal = std::max(sizes.flexible, flexTotal);
        }
    }
    // Without children no gap was added, and the total must stay at the padding alone.
    if (along && count > 0)
    {
        minTotal -= m_Gap;
        prefTotal -= m_Gap;
    }
    prefTotal = std::max(minTotal, prefTotal);
    m_MeasuredCount[axis] = count;
    // A new width measurement may follow a new collection of the children:
    // the height sizes are measured again before they are used.
    if (axis == 0)
        m_MeasuredCount[1] = -1;
    StoreAxisSums(minTotal, prefTotal, flexTotal, axis);
}

void LinearLayoutGroup::PlaceChildrenOnAxis(int32_t axis, bool vertical)
{
    if ((axis == 1) == vertical)
        PlaceAlong(axis);
    else
        PlaceAcross(axis);
}

void LinearLayoutGroup::PlaceAcross(int32_t axis)
{
    // The group's size and padding, read once for all children.
    const float size = OwnSize(axis);
    const float padding = PaddingSum(axis);
    const float start = PaddingStart(axis);
    const float alignFraction = AlignFraction(axis);
    const float room = size - padding;
    const int32_t count = m_Arranged->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = (*m_Arranged)[i];
        const ChildSizes sizes = MeasuredSizesOf(i, axis);
        // With size 100 and padding 20 the room is 80. A child of smallest 30 and desired 50 gets
        // 50, or 80 if it stretches; one of smallest 90 gets 90 and overflows.
        const float childLength = ClampLowFirst(room, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
        // As LeadingOffset(axis, childLength) works it out.
        const float offset = start + (size - (childLength + padding)) * alignFraction;
        PlaceChild(child, axis, offset, childLength);
    }
}

void LinearLayoutGroup::PlaceAlong(int32_t axis)
{
    const float size = OwnSize(axis);
    const float minTotal = SumSmallest(axis);
    const float prefTotal = SumDesired(axis);
    const float flexTotal = SumStretch(axis);
    float pos = PaddingStart(axis);
    // Alignment matters only when no child stretches and space is left over; otherwise the
    // children start right at the padding.
    if (flexTotal == 0 && prefTotal < size)
        pos = LeadingOffset(axis, prefTotal - PaddingSum(axis));
    // Tells how far children grow from smallest to desired. Size 100 between totals 60 and 140
    // gives 0.5, so a child of 20 and 60 gets 40. Below the smallest total it is 0 and the
    // children overflow; equal totals would divide by zero.
    const float shrinkFactor = minTotal == prefTotal ? 0.0f : Clamp01((size - minTotal) / (prefTotal - minTotal));
    // Space beyond the desired total is shared by stretch: size 200, total 140 and stretch sum 3
    // give 20 a unit, so a child with stretch 2 gets 40 more.
    const float extraPerStretch = size > prefTotal && flexTotal > 0 ? (size - prefTotal) / flexTotal : 0.0f;
    const int32_t count = m_Arranged->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = (*m_Arranged)[i];
        const ChildSizes sizes = MeasuredSizesOf(i, axis);
        const float childLength =
            sizes.min + (sizes.preferred - sizes.min) * shrinkFactor + sizes.flexible * extraPerStretch;
        PlaceChild(child, axis, pos, childLength);
        pos += childLength + m_Gap;
    }
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::LinearLayoutGroup, OrvaneEngine::CanvasUI::ChildLayoutBase,
                    CLASS_FLAGS(kClassAbstract), FIELD(m_Gap), FIELD(m_StretchAllWidth), FIELD(m_StretchAllHeight),
                    PRIVATE_FIELD(m_MeasuredSizes),
                    METHOD(get_gap), METHOD(set_gap), METHOD(get_stretchAllWidth), METHOD(set_stretchAllWidth),
                    METHOD(get_stretchAllHeight), METHOD(set_stretchAllHeight));
