#pragma once

#include <cstdint>

#include "Runtime/core/math/Rectf.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// Offsets from the four edges of a rectangle, in pixels, as GUI styles use
// them for borders, margins, padding and overflow. Serialized as "m_Left",
// "m_Right", "m_Top", "m_Bottom" ("int" each).
struct RectOffset {
    static constexpr const char* kTypeName = "RectOffset";

    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    int32_t GetHorizontal() const { return left + right; }
    int32_t GetVertical() const { return top + bottom; }
    // The rectangle grown by the offsets (x - left, y - top, width + left +
    // right, height + top + bottom).
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - float(left), r.y - float(top), r.width + float(left) + float(right),
                     r.height + float(top) + float(bottom));
    }
    // The rectangle shrunk by the offsets.
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + float(left), r.y + float(top), r.width - float(left) - float(right),
                     r.height - float(top) - float(bottom));
    }

    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    friend constexpr bool operator==(const RectOffset& a, const RectOffset& b)
    {
        return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
    }
};
