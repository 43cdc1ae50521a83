/*
 * Grows, merges and lists the corners of boxes, relying on the inverted infinities of the empty
 * box to let the first real point or box win each comparison.
 */
#include "Runtime/core/math/MinMaxAABB.h"

#include <algorithm>
#include <cmath>

namespace {

Vector3f MinOf(const Vector3f& a, const Vector3f& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3f MaxOf(const Vector3f& a, const Vector3f& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

bool MinMaxAABB::IsEmpty() const
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const bool minAtInfinity = m_Min.x == kInf && m_Min.y == kInf && m_Min.z == kInf;
    const bool maxAtInfinity = m_Max.x == -kInf && m_Max.y == -kInf && m_Max.z == -kInf;
    return minAtInfinity || maxAtInfinity;
}

void MinMaxAABB::Encapsulate(const Vector3f& point)
{
    // No empty check is needed: any finite point beats both infinities, so the first one becomes
    // both corners.
    m_Min = MinOf(m_Min, point);
    m_Max = MaxOf(m_Max, point);
}

MinMaxAABB MinMaxAABB::Encapsulate(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    if (!a.IsEmpty())
        result = a;
    if (b.IsEmpty())
        return result;
    // Both corners of b enter both comparisons, so a b with swapped corners is still enclosed: x
    // from 5 to 2 merged into an empty box gives 2 to 5.
    result.m_Min = MinOf(MinOf(result.m_Min, b.m_Min), b.m_Max);
    result.m_Max = MaxOf(MaxOf(result.m_Max, b.m_Min), b.m_Max);
    return result;
}

void MinMaxAABB::GetCorners(Vector3f corners[8]) const
{
    for (int i = 0; i < 8; ++i) {
        // Frustum order: x is + for 1, 2; y is + for 2, 3; z is + for 4..7.
        const int k = i & 3;
        // Corner 6 has k = 2, which picks the maximum on all three axes.
        corners[i] = {(k == 1 || k == 2) ? m_Max.x : m_Min.x, (k >= 2) ? m_Max.y : m_Min.y,
                      (i >= 4) ? m_Max.z : m_Min.z};
    }
}
