#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// An axis-aligned box: its centre and its extent (half the size on each
// axis), laid out like the engine's AABB. Containment, distance and ray
// tests are engine calls.
struct Bounds {
    constexpr Bounds() = default;
    // extent = size·0.5.
    Bounds(Vector3 center, Vector3 size);

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extent() const { return m_Extent; }
    void set_extent(Vector3 value) { m_Extent = value; }
    // extent + extent; setting stores value·0.5 as the extent.
    Vector3 get_size() const { return m_Extent + m_Extent; }
    void set_size(Vector3 value) { m_Extent = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extent; }
    Vector3 get_max() const { return m_Center + m_Extent; }
    // Each keeps the other corner as it was.
    void set_min(Vector3 value) { SetCorners(value, get_max()); }
    void set_max(Vector3 value) { SetCorners(get_min(), value); }
    // extent = (max - min)·0.5, then centre = min + extent.
    void SetCorners(Vector3 min, Vector3 max);

    // Grows the box to take in the point, or both corners of the box.
    void Encapsulate(Vector3 point);
    void Encapsulate(Bounds bounds);
    // extent += amount·0.5 on every axis (per axis); the centre stays.
    void Grow(float amount);
    void Grow(Vector3 amount);
    // On every axis neither box lies wholly beyond the other: touching boxes
    // overlap, a NaN makes the result false.
    bool Overlaps(Bounds bounds) const;

    // ---- Engine calls ----
    // Faces count as inside.
    bool ContainsPoint(Vector3 point) const;
    static bool Internal_Contains(Bounds bounds, Vector3 point);
    static bool INTERNAL_CALL_Internal_Contains(Bounds* bounds, Vector3* point);
    // 0 inside.
    float SquaredDistanceTo(Vector3 point) const;
    static float Internal_SqrDistance(Bounds bounds, Vector3 point);
    static float INTERNAL_CALL_Internal_SqrDistance(Bounds* bounds, Vector3* point);
    // Whether the ray meets the box; on a hit `distance` receives where it
    // enters (negative when it starts inside), on a miss it keeps its value.
    bool HitByRay(Ray ray, float& distance) const;
    bool HitByRay(Ray ray) const;
    static bool Internal_IntersectRay(Ray ray, Bounds bounds, float& distance);
    static bool INTERNAL_CALL_Internal_IntersectRay(Ray* ray, Bounds* bounds, float* distance);

    // Centre and extent both equal under Vector3's equality operator.
    static bool op_Equality(Bounds a, Bounds b);
    static bool op_Inequality(Bounds a, Bounds b) { return !op_Equality(a, b); }

    // hash(centre) ^ (hash(extent) << 2).
    int32_t GetHashCode() const;
    // True only for a boxed Bounds whose centre and extent are Equals.
    bool Equals(ScriptObject* other) const;
    ScriptString* ToString() const;
    ScriptString* ToString(ScriptString* format) const;

    friend bool operator==(Bounds a, Bounds b) { return op_Equality(a, b); }
    friend bool operator!=(Bounds a, Bounds b) { return op_Inequality(a, b); }

private:
    ORVANE_SCRIPT_ACCESS;
    Vector3 m_Center;
    Vector3 m_Extent;
};

}  // namespace OrvaneEngine
