#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"

namespace OrvaneEngine {
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// Keeps its own rect at a width-to-height ratio. Rule 0 does nothing, 1 lets
// the width set the height, 2 the height the width; 3 makes the rect as
// large as fits inside the parent, 4 as small as covers it. The ratio is
// applied at once when something changes, not at the layout stage. A ratio
// of 0, below 0 or NaN would give no sensible size: the rect is then left
// as it is.
class AspectRatioFitter : public CanvasBehaviour {
public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kWidthControlsHeight = 1;
    static constexpr int32_t kHeightControlsWidth = 2;
    static constexpr int32_t kFitInParent = 3;
    static constexpr int32_t kEnvelopeParent = 4;

    int32_t get_ratioRule() const { return m_RatioRule; }
    void set_ratioRule(int32_t value);
    float get_widthPerHeight() const { return m_WidthPerHeight; }
    void set_widthPerHeight(float value);

    // The ratio is applied by RequestRelayout, not in the layout passes.
    void ArrangeWidth() {}
    void ArrangeHeight() {}

    // Applies the ratio while enabled in the hierarchy.
    void RequestRelayout();
    RectTransform* get_ownRect();

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange() { ApplyRatio(); }

    // Persisted.
    int32_t m_RatioRule = kNone;
    float m_WidthPerHeight = 1;

private:
    ORVANE_SCRIPT_ACCESS;
    void ApplyRatio();
    void FillParent(RectTransform* rect);

    RectTransform* m_OwnRect = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
