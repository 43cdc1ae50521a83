#pragma once

#include <cstdint>

#include "Runtime/persistence/TransferFlags.h"

// A 32-bit mask, one bit per layer (or per any small enumeration).
struct BitField {
    static constexpr const char* kTypeName = "BitField";
    static constexpr int kTypeVersion = 2;

    uint32_t m_Bits = 0;

    constexpr BitField() = default;
    constexpr explicit BitField(uint32_t bits) : m_Bits(bits) {}

    // Serialized as "m_Bits" (unsigned int).
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (requires { transfer.SetNodeVersion(kTypeVersion); })
            transfer.SetNodeVersion(kTypeVersion);
        transfer.Transfer(m_Bits, "m_Bits", kMetaHideInDisplay);
    }

    friend constexpr bool operator==(BitField a, BitField b) { return a.m_Bits == b.m_Bits; }
};
