#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/core/curves/OptimizedGradient.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/persistence/TransferFlags.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// A colour gradient: up to 8 colour keys and 8 alpha keys on a 16-bit time
// axis (0 … 65535 standing for 0 … 1). Colour key i takes the red, green and
// blue of m_Keys[i] at m_ColorTimes[i]; alpha key i takes the alpha of
// m_Keys[i] at m_AlphaTimes[i].
class Gradient {
public:
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kTimeScale = 65535;

    // Two opaque white keys at times 0 and 65535 for colour and alpha.
    Gradient();
    void SetDefaults();

    // Brings key counts read from a stream back into 2 … 8: more than 8 become
    // 8; fewer than 2 colour (alpha) keys become two keys at 0 and 65535 that
    // both carry key 0's colour (alpha).
    void RepairKeyCounts();

    // Serialized form: "key0" … "key7", "ctime0" … "ctime7", "atime0" …
    // "atime7", "m_NumColorKeys", "m_NumAlphaKeys", then aligned to 4. A read
    // ends with RepairKeyCounts().
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    // Bakes into `out`: the union of colour and alpha key times, duplicates
    // removed, ascending, each entry the gradient's colour and alpha there.
    void BakeOptimized(OptimizedGradient& out) const;

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

private:
    // Colour (red, green, blue) at time t, with the alpha the colour blend
    // leaves in `provisionalAlpha`.
    uint32_t ColorAt(uint32_t t, int colorKeys, uint32_t& provisionalAlpha) const;
    // Alpha at time t, or `fallback` when the alpha keys give none.
    uint32_t AlphaAt(uint32_t t, int alphaKeys, uint32_t fallback) const;
};

template <class TransferT>
void Gradient::Transfer(TransferT& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                          "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                          "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], kMetaHideInDisplay);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kMetaHideInDisplay);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kMetaHideInDisplay);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kMetaHideInDisplay);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kMetaHideInDisplay);
    transfer.AlignTo4();
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        RepairKeyCounts();
}
