/*
 * Packs four 8-bit channels into one word, which is also the unit of comparison and serialization.
 */
#pragma once

#include <cstdint>

// A colour packed in one 32-bit word: red in bits 0-7, green 8-15, blue 16-23,
// alpha 24-31.
struct ColorRGBA32 {
    // The float struct ColorRGBA uses the same name, so the name alone does not tell the two
    // apart.
    static constexpr const char* kTypeName = "ColorRGBA";
    static constexpr int kTypeVersion = 2;

    uint32_t rgba = 0;

    constexpr ColorRGBA32() = default;
    constexpr explicit ColorRGBA32(uint32_t packed) : rgba(packed) {}
    // Widening before the shift keeps alpha 128 and above out of a signed int's sign bit. (255,
    // 128, 0, 255) gives 0xFF0080FF.
    constexpr ColorRGBA32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : rgba(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24))
    {
    }

    constexpr uint8_t Red() const { return uint8_t(rgba); }
    constexpr uint8_t Green() const { return uint8_t(rgba >> 8); }
    constexpr uint8_t Blue() const { return uint8_t(rgba >> 16); }
    constexpr uint8_t Alpha() const { return uint8_t(rgba >> 24); }

    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        // Transfer types without SetNodeVersion skip this at compile time.
        if constexpr (requires { transfer.SetNodeVersion(kTypeVersion); })
            transfer.SetNodeVersion(kTypeVersion);
        transfer.Transfer(rgba, "rgba");
    }

    friend constexpr bool operator==(ColorRGBA32 a, ColorRGBA32 b) { return a.rgba == b.rgba; }
};
