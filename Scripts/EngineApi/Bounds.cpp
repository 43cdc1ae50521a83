/*
 * Keeps an axis-aligned box as centre and extent, and derives its corners and size from those two.
 * The corner-based changes all end in SetCorners, while growing touches only the extent. Overlap
 * is worked out here, but containment, distance and ray tests pass through an Internal_ step that
 * takes copies and an INTERNAL_CALL_ step that calls the engine by signature. Equality, hashing
 * and text use the same two stored vectors.
 */
#include "Scripts/EngineApi/Bounds.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

// Shared by both ToString overloads, which fill {0} with the centre and {1} with the extent.
constexpr const char* kBoundsText = "Centre {0}, extent {1}";

}  // namespace

using namespace ValueTypeSupport;

// A size of 4 is stored as an extent of 2. Signs are kept, so a negative size gives a negative
// extent.
Bounds::Bounds(Vector3 center, Vector3 size) : m_Center(center), m_Extent(size * 0.5f) {}

void Bounds::SetCorners(Vector3 min, Vector3 max)
{
    // The extent comes first because the centre is built from it: min 2 and max 10 give extent 4,
    // then centre 6.
    m_Extent = (max - min) * 0.5f;
    m_Center = min + m_Extent;
}

void Bounds::Encapsulate(Vector3 point)
{
    // Works axis by axis: a box from 0 to 4 on x that takes in x = 6 becomes 0 to 6, so centre 3
    // and extent 3. A point already inside leaves the corners where they were.
    SetCorners(Vector3::ComponentMinimum(get_min(), point), Vector3::ComponentMaximum(get_max(), point));
}

void Bounds::Encapsulate(Bounds bounds)
{
    // Two opposite corners are enough, since they hold the lowest and highest value on each axis.
    Encapsulate(bounds.get_min());
    Encapsulate(bounds.get_max());
}

void Bounds::Grow(float amount)
{
    // Half goes to each side, so an amount of 2 makes the size 2 larger. A negative amount shrinks
    // the box.
    const float half = amount * 0.5f;
    m_Extent = m_Extent + Vector3(half, half, half);
}

void Bounds::Grow(Vector3 amount) { m_Extent = m_Extent + amount * 0.5f; }

bool Bounds::Overlaps(Bounds bounds) const
{
    const Vector3 min = get_min(), max = get_max();
    const Vector3 otherMin = bounds.get_min(), otherMax = bounds.get_max();
    // One separated axis settles it: x ranges 0 to 2 and 3 to 5 fail at 2 >= 3, whatever y and z
    // are.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

// ---- Engine calls ----

bool Bounds::ContainsPoint(Vector3 point) const { return Internal_Contains(*this, point); }

// The addresses are those of the by-value parameters, so the engine works on copies that live
// until the call returns.
bool Bounds::Internal_Contains(Bounds bounds, Vector3 point) { return INTERNAL_CALL_Internal_Contains(&bounds, &point); }

bool Bounds::INTERNAL_CALL_Internal_Contains(Bounds* bounds, Vector3* point)
{
    // Built on the first call and reused after that. Each & in the signature stands for a pointer
    // in the C++ parameter list.
    static ScriptCallable<bool(Bounds*, Vector3*)> call(
        "OrvaneEngine.Bounds::INTERNAL_CALL_Internal_Contains(OrvaneEngine.Bounds&,OrvaneEngine.Vector3&)");
    return call(bounds, point);
}

float Bounds::SquaredDistanceTo(Vector3 point) const { return Internal_SqrDistance(*this, point); }

float Bounds::Internal_SqrDistance(Bounds bounds, Vector3 point)
{
    return INTERNAL_CALL_Internal_SqrDistance(&bounds, &point);
}

float Bounds::INTERNAL_CALL_Internal_SqrDistance(Bounds* bounds, Vector3* point)
{
    static ScriptCallable<float(Bounds*, Vector3*)> call(
        "OrvaneEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(OrvaneEngine.Bounds&,OrvaneEngine.Vector3&)");
    return call(bounds, point);
}

bool Bounds::HitByRay(Ray ray, float& distance) const { return Internal_IntersectRay(ray, *this, distance); }

bool Bounds::HitByRay(Ray ray) const
{
    // The engine call needs somewhere to write the distance, which this overload then drops.
    float distance = 0.0f;
    return Internal_IntersectRay(ray, *this, distance);
}

bool Bounds::Internal_IntersectRay(Ray ray, Bounds bounds, float& distance)
{
    return INTERNAL_CALL_Internal_IntersectRay(&ray, &bounds, &distance);
}

bool Bounds::INTERNAL_CALL_Internal_IntersectRay(Ray* ray, Bounds* bounds, float* distance)
{
    // The ray comes before the box here, unlike the containment and distance calls; the template
    // and the signature must keep the same order.
    static ScriptCallable<bool(Ray*, Bounds*, float*)> call(
        "OrvaneEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(OrvaneEngine.Ray&,OrvaneEngine.Bounds&,System."
        "Single&)");
    return call(ray, bounds, distance);
}

// ---- Comparison and text ----

bool Bounds::op_Equality(Bounds a, Bounds b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; }

int32_t Bounds::GetHashCode() const
{
    return CombineHashes(m_Center.GetHashCode(), m_Extent.GetHashCode());
}

bool Bounds::Equals(ScriptObject* other) const
{
    const auto* bounds = static_cast<const Bounds*>(UnboxedExactly(other, typeid(Bounds)));
    if (bounds == nullptr)
        return false;
    // Compares component by component with FloatEquals instead of Vector3's operator, so Equals
    // and op_Equality need not agree.
    const auto same = [](Vector3 a, Vector3 b) {
        return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y) && FloatEquals(a.z, b.z);
    };
    return same(m_Center, bounds->m_Center) && same(m_Extent, bounds->m_Extent);
}

ScriptString* Bounds::ToString() const
{
    // The vectors are boxed because the formatter takes objects.
    return FormatObjects(kBoundsText, {BoxValue(typeid(Vector3), &m_Center), BoxValue(typeid(Vector3), &m_Extent)});
}

ScriptString* Bounds::ToString(ScriptString* format) const
{
    // The caller's format is applied to each vector first; the resulting strings then go into the
    // shared text.
    return FormatObjects(kBoundsText, {m_Center.ToString(format), m_Extent.ToString(format)});
}

}  // namespace OrvaneEngine

using BoundsToString = ScriptString*() const;
using BoundsToStringFormat = ScriptString*(ScriptString*) const;

// ToString is overloaded, so each entry needs its signature to pick one; METHOD alone would be
// ambiguous.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Bounds, PRIVATE_FIELD(m_Center), PRIVATE_FIELD(m_Extent), METHOD(GetHashCode),
                     METHOD(Equals), METHOD_SIG(ToString, BoundsToString), METHOD_SIG(ToString, BoundsToStringFormat));
