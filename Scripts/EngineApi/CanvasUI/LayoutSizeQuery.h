#pragma once

#include <cstdint>

namespace OrvaneEngine {
class Component;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class ILayoutSizeSource;

// Resolves the sizes that the layout size sources of one rect report into
// one value per property: among the active sources of the highest priority
// that report a non-negative value, the largest wins (ties keep the earlier
// source); a lower priority never overrides a higher one. A rect without
// sources gives 0, so does a null rect. Queries allocate nothing after their
// first call. Main thread only.
class LayoutSizeQuery {
public:
    using SizeProperty = float (*)(ILayoutSizeSource* source);

    // Axis 0 is the width form, axis 1 the height form.
    static float SmallestSize(RectTransform* rect, int32_t axis);
    static float DesiredSize(RectTransform* rect, int32_t axis);
    static float StretchSize(RectTransform* rect, int32_t axis);

    static float SmallestWidth(RectTransform* rect);
    // Never below the resolved smallest width.
    static float DesiredWidth(RectTransform* rect);
    static float StretchWidth(RectTransform* rect);
    static float SmallestHeight(RectTransform* rect);
    // Never below the resolved smallest height.
    static float DesiredHeight(RectTransform* rect);
    static float StretchHeight(RectTransform* rect);

    // The three sizes of an axis, each resolved as its own query resolves
    // it, from one look at the rect's components.
    struct AxisSizes {
        float smallest;
        float desired;
        float stretch;
    };
    static AxisSizes AxisSizesOf(RectTransform* rect, int32_t axis);

    static float ResolveSizeProperty(RectTransform* rect, SizeProperty property, float defaultValue);
    // `source` receives the component whose value was chosen, null when none.
    static float ResolveSizeProperty(RectTransform* rect, SizeProperty property, float defaultValue,
                                     Component*& source);
};

}  // namespace OrvaneEngine::CanvasUI
