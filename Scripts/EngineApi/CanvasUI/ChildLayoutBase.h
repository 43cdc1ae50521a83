#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class RectOffset;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The base of the layout groups: components that size and place the child
// rects of their own rect. It keeps the padding ("inset") and the child
// alignment ("anchoring": a 3×3 grid in row-major order, 0 upper left to 8
// lower right), collects the children that take part in layout, reports the
// totals a subclass computed as its own layout sizes (priority 0), and
// places one child along one axis.
//
// A subclass measures the width by calling MeasureWidth here first (it
// collects the children), then storing its totals with StoreAxisSums; it
// provides MeasureHeight, ArrangeWidth and ArrangeHeight, and registers
// its layout operation tables (LayoutInterfaces.h).
class ChildLayoutBase : public CanvasBehaviour {
public:
    using RectList = System::Collections::Generic::List<RectTransform*>;

    ChildLayoutBase();

    RectOffset* get_inset();
    void set_inset(RectOffset* value);
    int32_t get_anchoring() const { return m_Anchoring; }
    void set_anchoring(int32_t value);
    // The group's rect transform, fetched once.
    RectTransform* get_ownRect();
    // The children laid out, as the last width measurement collected them.
    RectList* get_arrangedChildren() const { return m_Arranged; }

    float get_smallestWidth() const { return m_SumSmallest.x; }
    float get_desiredWidth() const { return m_SumDesired.x; }
    float get_stretchWidth() const { return m_SumStretch.x; }
    float get_smallestHeight() const { return m_SumSmallest.y; }
    float get_desiredHeight() const { return m_SumDesired.y; }
    float get_stretchHeight() const { return m_SumStretch.y; }
    int32_t get_sizePriority() const { return 0; }

    // Collects the children: rect transforms active in the hierarchy that
    // are not opted out.
    void MeasureWidth();

    // Asks for a layout rebuild while enabled in the hierarchy.
    void RequestRelayout();
    // No parent, or a parent without a child arranger.
    bool get_isOutermost();

    void OnEnable();
    void OnDisable();
    void OnDidApplyAnimationProperties() { RequestRelayout(); }
    void OnRectTransformDimensionsChange();
    void OnTransformChildrenChanged() { RequestRelayout(); }

    // Persisted.
    RectOffset* m_Inset = nullptr;
    int32_t m_Anchoring = 0;

protected:
    float SumSmallest(int32_t axis) const { return axis == 0 ? m_SumSmallest.x : m_SumSmallest.y; }
    float SumDesired(int32_t axis) const { return axis == 0 ? m_SumDesired.x : m_SumDesired.y; }
    float SumStretch(int32_t axis) const { return axis == 0 ? m_SumStretch.x : m_SumStretch.y; }
    // Where content of that span starts on the axis: the leading padding
    // plus the alignment's share of the space left over (negative when the
    // content does not fit).
    float LeadingOffset(int32_t axis, float contentSpan);
    // The alignment's share of the spare space on the axis: 0, 0.5 or 1.
    float AlignFraction(int32_t axis) const;
    void StoreAxisSums(float minTotal, float prefTotal, float flexTotal, int32_t axis);
    // Anchors the child to the left (axis 0) or top (axis 1) edge, `pos`
    // inside it, `size` long; nothing for a null child.
    static void PlaceChild(RectTransform* rect, int32_t axis, float pos, float size);
    // The group rect's size on the axis.
    float OwnSize(int32_t axis);
    // The padding's sum on the axis, and its leading side.
    float PaddingSum(int32_t axis);
    float PaddingStart(int32_t axis);

    // Stores a changed value, then asks for a rebuild.
    template <class T>
    void SetProperty(T& current, T value);

    RectTransform* m_OwnRect = nullptr;
    Vector2 m_SumSmallest{0, 0};
    Vector2 m_SumDesired{0, 0};
    Vector2 m_SumStretch{0, 0};
    RectList* m_Arranged = nullptr;

private:
    ORVANE_SCRIPT_ACCESS;
    static bool IsOptedOut(RectTransform* child);
    // A child active in the hierarchy and not opted out.
    static bool TakesPart(RectTransform* child);
};

}  // namespace OrvaneEngine::CanvasUI

#include "Scripts/EngineApi/PropertyUpdate.h"

namespace OrvaneEngine::CanvasUI {

template <class T>
void ChildLayoutBase::SetProperty(T& current, T value)
{
    bool changed;
    if constexpr (std::is_pointer_v<T>)
        changed = PropertyUpdate::SetReference(current, value);
    else
        changed = PropertyUpdate::SetValue(current, value);
    if (changed)
        RequestRelayout();
}

}  // namespace OrvaneEngine::CanvasUI
