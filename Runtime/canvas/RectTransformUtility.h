#pragma once

#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"

class Camera;
class Canvas;
class RectTransform;
class Transform;

// Services for the script UI library: whether a screen point lies on a rect
// transform, and snapping points and rects of an element to whole pixels of
// a screen-space canvas. Every pointer may be null. Main thread only.
namespace RectTransformUtility {

// True for a null rect transform. Without a camera the point is tested in
// the world x/y plane against the quadrilateral of the rect's world corners
// (even-odd rule, or a distance of exactly 0 to an edge); with a camera the
// ray through the screen point must hit the rect's two triangles.
bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, Camera* camera);

// The rounding error, in canvas units, of the local x and y of the ancestors
// of start below stop (exclusive of both) at the pixel scale; z is 0.
Vector3f CalculatePixelOffset(const Transform* start, const Transform* stop, float scale);

// The point (in the element's space) moved onto the canvas's pixel grid;
// unchanged without element or canvas, for a world-space canvas, a zero
// scale factor or a canvas without a rect transform.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);

// The rect of the rect transform with its edges moved onto the canvas's
// pixel grid under the conditions of PixelAdjustPoint (else the rect as it
// is); (0, 0, 0, 0) for a null rect transform.
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);

}  // namespace RectTransformUtility
