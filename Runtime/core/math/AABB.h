#pragma once

#include "Runtime/core/math/Vector3f.h"

// An axis-aligned box held as its centre and its extent (half the size on
// each axis).
struct AABB {
    static constexpr const char* kTypeName = "AABB";

    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    // Serialized as "m_Center", then "m_Extent".
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    friend constexpr bool operator==(const AABB& a, const AABB& b)
    {
        return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
    }
};
