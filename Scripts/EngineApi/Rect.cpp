/*
 * Edge arithmetic, containment, comparison, hashing and text for a rectangle stored as a corner
 * and a size. Right and bottom are derived values, so moving an edge means rewriting the size.
 */
#include "Scripts/EngineApi/Rect.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kRectText = "Rect at ({0:F2}, {1:F2}), size {2:F2} x {3:F2}";

}  // namespace

using namespace ValueTypeSupport;

Rect Rect::FromEdges(float left, float top, float right, float bottom)
{
    return {left, top, right - left, bottom - top};
}

void Rect::set_left(float value)
{
    // The width must change before x is overwritten, as it needs the old x. With x 2 and width 5,
    // setting left to 4 gives width 3 and x 4, so right stays 7.
    width += x - value;
    x = value;
}

void Rect::set_top(float value)
{
    height += y - value;
    y = value;
}

void Rect::set_right(float value) { width = value - x; }

void Rect::set_bottom(float value) { height = value - y; }

bool Rect::ContainsPoint(Vector2 point) const
{
    // With a zero or negative width or height no point is inside, since nothing is both at or past
    // left and before right.
    return point.x >= get_left() && point.x < get_right() && point.y >= get_top() && point.y < get_bottom();
}

bool Rect::ContainsPoint(Vector3 point) const { return ContainsPoint(Vector2(point.x, point.y)); }

bool Rect::op_Equality(Rect a, Rect b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

int32_t Rect::GetHashCode() const
{
    // Width goes second and y third, not in field order; reordering the arguments changes the
    // hash.
    return CombineHashes(FloatHash(x), FloatHash(width), FloatHash(y), FloatHash(height));
}

bool Rect::Equals(ScriptObject* other) const
{
    const auto* r = static_cast<const Rect*>(UnboxedExactly(other, typeid(Rect)));
    return r != nullptr && FloatEquals(x, r->x) && FloatEquals(y, r->y) && FloatEquals(width, r->width) &&
           FloatEquals(height, r->height);
}

ScriptString* Rect::ToString() const { return FormatBoxedFloats(kRectText, {x, y, width, height}); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Rect, FIELD(x), FIELD(y), FIELD(width), FIELD(height), METHOD(GetHashCode),
                     METHOD(Equals), METHOD(ToString));
