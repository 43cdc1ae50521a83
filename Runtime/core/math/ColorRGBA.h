#pragma once

#include <cstdint>

#include "Runtime/persistence/TransferFlags.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// A colour of four float channels (red, green, blue, alpha), usually 0 … 1.
struct ColorRGBA {
    static constexpr const char* kTypeName = "ColorRGBA";

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}

    // Serialized as "r", "g", "b", "a" (floats, no padding).
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(r, "r", kMetaHideInDisplay);
        transfer.Transfer(g, "g", kMetaHideInDisplay);
        transfer.Transfer(b, "b", kMetaHideInDisplay);
        transfer.Transfer(a, "a", kMetaHideInDisplay);
    }
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);
    // Declares the field `name` as a "ColorRGBA" node flagged metaFlags and
    // kMetaVectorValue, holding the four float channels of the binary form
    // (16 bytes, no padding).
    void TransferTypeTree(TypeTreeTransfer& transfer, const char* name, int32_t metaFlags);

    friend constexpr bool operator==(const ColorRGBA& x, const ColorRGBA& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};
