#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

// The toolkit's maths: interpolation, pivots, fitting rectangles, widget
// bounds, edge moves of the anchored size setters, angles and the dpi
// scale. No state; null arguments give the neutral result (zero bounds at
// the origin, no action). Main thread only.
class PelkMathUtil : public ScriptObject {
public:
    using Vector2 = OrvaneEngine::Vector2;
    using Transform = OrvaneEngine::Transform;
    using Bounds = OrvaneEngine::Bounds;

    // from × (1 − factor) + to × factor, not clamped.
    static float Lerp(float from, float to, float factor);
    // In [−180, 180]; 180 and −180 stay.
    static float WrapDegrees(float degrees);
    // x 0, 0.5, 1 by column; y 1, 0.5, 0 by row.
    static Vector2 PivotOffset(PivotPoint pivot);
    // x exactly 0 left, exactly 1 right, else middle; y exactly 0 bottom,
    // exactly 1 top, else middle.
    static PivotPoint PivotFromOffset(Vector2 offset);
    // The move that brings [minRect, maxRect] into [minArea, maxArea]; an
    // area smaller than the rectangle is first widened by the excess.
    static Vector2 FitRectInside(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea);
    // The enabled widgets' corners under content in relativeTo's space;
    // clipping panels below content count with their own corners.
    static Bounds RelativeWidgetBounds(Transform* relativeTo, Transform* content, bool considerInactive,
                                       bool considerChildren);
    static Bounds RelativeWidgetBounds(Transform* t);
    static Bounds RelativeWidgetBounds(Transform* t, bool considerInactive);
    static Bounds RelativeWidgetBounds(Transform* relativeTo, Transform* content);
    // Moves the widget's edges by whole pixels in its rotated space, keeping
    // the size within the limits and the undragged edge in place.
    static void MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top);
    static void MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                int32_t minHeight);
    static void MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    // The height scaled from the screen's dpi to 96 (160 on phones without a
    // dpi, also when the screen reports a negative one), rounded and made even.
    static int32_t ScaleForDPI(int32_t height);
};

}  // namespace Pelk
