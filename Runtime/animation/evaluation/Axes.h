#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/float4.h"

namespace gaitwork {

// Angle limits in radians per axis x, y, z (normally min ≤ 0 ≤ max).
struct alignas(16) Limit {
    float4 m_Min{0.0f, 0.0f, 0.0f, 0.0f};
    float4 m_Max{0.0f, 0.0f, 0.0f, 0.0f};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// The frame and limits in which a node's local rotation reads as muscle values.
struct alignas(16) Axes {
    float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};   // axes frame relative to the parent
    float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};  // axes frame relative to the bone
    float4 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};    // only each lane's sign counts
    Limit m_Limit;
    float m_Length = 0.0f;
    uint32_t m_Type = 0;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

} // namespace gaitwork
