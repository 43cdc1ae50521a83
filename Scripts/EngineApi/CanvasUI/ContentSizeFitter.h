#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"

namespace OrvaneEngine {
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// Sizes its own rect to the layout size that the object's own size sources
// report, per axis: rule 0 leaves the axis alone, 1 takes the minimum size,
// 2 the preferred size. The anchors stay; the size delta makes up for
// stretched anchors. A self sizer: it runs before a layout group on the same
// object.
class ContentSizeFitter : public CanvasBehaviour {
public:
    static constexpr int32_t kUnconstrained = 0;
    static constexpr int32_t kMinSize = 1;
    static constexpr int32_t kPreferredSize = 2;

    int32_t get_widthRule() const { return m_WidthRule; }
    void set_widthRule(int32_t value);
    int32_t get_heightRule() const { return m_HeightRule; }
    void set_heightRule(int32_t value);

    void ArrangeWidth() { FitAxis(0); }
    void ArrangeHeight() { FitAxis(1); }

    // Asks for a layout rebuild while enabled in the hierarchy.
    void RequestRelayout();
    RectTransform* get_ownRect();

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange() { RequestRelayout(); }

    // Persisted.
    int32_t m_WidthRule = kUnconstrained;
    int32_t m_HeightRule = kUnconstrained;

private:
    ORVANE_SCRIPT_ACCESS;
    void FitAxis(int32_t axis);

    RectTransform* m_OwnRect = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
