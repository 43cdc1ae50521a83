/*
 * Holds a colour gradient and bakes it into a sorted table of times, packed colours and
 * reciprocals. Colour and alpha keys share one key array, colour in the low three bytes and alpha
 * in the top one, but have separate times and counts. BakeOptimized merges both sets of times and
 * samples colour and alpha at each, so every baked entry is a complete colour.
 */
#include "Runtime/core/curves/Gradient.h"

#include <algorithm>
#include <cmath>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// A key time taken through its 0 … 1 fraction and back to the 16-bit scale.
uint32_t RoundTripTime(uint32_t t)
{
    const float fraction = float(t) / float(Gradient::kTimeScale);
    if (fraction > 1.0f)
        return Gradient::kTimeScale;
    return uint32_t(std::lround(fraction * float(Gradient::kTimeScale)));
}

// Position of t between two key times as a blend factor 0 … 256.
uint32_t BlendFactor(uint32_t t, uint32_t from, uint32_t to)
{
    // Two keys at the same time would give a span of 0.
    const uint32_t span = uint32_t(std::max(1, int(to) - int(from)));
    // t must not lie before from, as the subtraction is unsigned. A distance of 65535 times 65536
    // still fits in 32 bits. For t = 250 between 0 and 1000 the result is 16384 / 256 = 64, a
    // quarter of 256.
    return ((t - from) * 65536u / span) / 256u;
}

// First key i (0 … count−2) whose successor's time is not before t, or −1.
int FindKeySegment(const uint16_t* times, int count, uint32_t t)
{
    // A time exactly on an inner key falls to the segment that ends there, with a blend factor of
    // 256.
    for (int i = 0; i + 1 < count; ++i)
        if (t <= times[i + 1])
            return i;
    return -1;
}

uint32_t ClampToKeys(uint32_t t, const uint16_t* times, int count)
{
    // Needs at least one key; both callers return earlier for fewer than two.
    return std::min<uint32_t>(std::max<uint32_t>(t, times[0]), times[count - 1]);
}

int ClampKeyCount(uint8_t count)
{
    // Keeps a stored count from indexing past the key arrays. Counts of 0 and 1 pass through.
    return std::min<int>(count, Gradient::kMaxKeys);
}

} // namespace

Gradient::Gradient()
{
    SetDefaults();
}

void Gradient::SetDefaults()
{
    for (int i = 0; i < kMaxKeys; ++i) {
        m_Keys[i] = ColorRGBA32(i < 2 ? kOpaqueWhite : 0u);
        m_ColorTimes[i] = m_AlphaTimes[i] = (i == 1 ? kTimeScale : 0);
    }
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transfer(transfer);
}

void Gradient::TransferWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void Gradient::TransferRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void Gradient::RepairKeyCounts()
{
    m_NumColorKeys = uint8_t(ClampKeyCount(m_NumColorKeys));
    m_NumAlphaKeys = uint8_t(ClampKeyCount(m_NumAlphaKeys));
    if (m_NumColorKeys < 2) {
        m_NumColorKeys = 2;
        // Key 1 takes key 0's colour, which makes the gradient constant, but keeps its own top
        // byte because that belongs to the alpha keys. The alpha repair below mirrors this.
        m_Keys[1].rgba = (m_Keys[1].rgba & 0xFF000000u) | (m_Keys[0].rgba & 0x00FFFFFFu);
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = kTimeScale;
    }
    if (m_NumAlphaKeys < 2) {
        m_NumAlphaKeys = 2;
        m_Keys[1].rgba = (m_Keys[1].rgba & 0x00FFFFFFu) | (m_Keys[0].rgba & 0xFF000000u);
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = kTimeScale;
    }
}

uint32_t Gradient::ColorAt(uint32_t t, int colorKeys, uint32_t& provisionalAlpha) const
{
    provisionalAlpha = 0xFF;
    if (colorKeys <= 1)
        return kOpaqueWhite & 0x00FFFFFFu;
    const uint32_t tc = ClampToKeys(t, m_ColorTimes, colorKeys);
    const int i = FindKeySegment(m_ColorTimes, colorKeys, tc);
    if (i < 0)
        return kOpaqueWhite & 0x00FFFFFFu;

    const uint32_t f = BlendFactor(tc, m_ColorTimes[i], m_ColorTimes[i + 1]);
    const uint32_t a = m_Keys[i].rgba;
    const uint32_t b = m_Keys[i + 1].rgba;
    // Red and blue blend as two 8.8 lanes of one word, green and alpha as two
    // more; wrap-around between lanes is masked away.
    const uint32_t d = ((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * f;
    // A falling channel wraps in unsigned arithmetic and the mask restores it: red from 200 to 100
    // at f = 128 changes by -50 and comes out as 150.
    const uint32_t blue = ((a & 0x00FF00FFu) + d / 256u) & 0x00FF0000u;
    const uint32_t red = (a + d / 256u) & 0xFFu;
    // The differences are taken one byte lower, so multiplying by f puts them back in the green
    // and alpha lanes without a division.
    const uint32_t g = (((b / 256u) & 0x00FF00FFu) - (a & 0xFF00FF00u) / 256u) * f + (a & 0xFF00FF00u);
    provisionalAlpha = g >> 24;
    // The top byte stays 0 so that the baked alpha can be merged in with a plain OR.
    return red | (g & 0xFF00u) | blue;
}

uint32_t Gradient::AlphaAt(uint32_t t, int alphaKeys, uint32_t fallback) const
{
    if (alphaKeys <= 1)
        return fallback;
    const uint32_t ta = ClampToKeys(t, m_AlphaTimes, alphaKeys);
    const int j = FindKeySegment(m_AlphaTimes, alphaKeys, ta);
    if (j < 0)
        return fallback;
    const uint32_t f = BlendFactor(ta, m_AlphaTimes[j], m_AlphaTimes[j + 1]);
    const uint32_t a0 = m_Keys[j].Alpha();
    const uint32_t a1 = m_Keys[j + 1].Alpha();
    // A falling alpha wraps as well: from 255 to 0 at f = 128 the result is 127.
    return (a0 + ((a1 - a0) * f) / 256u) & 0xFFu;
}

void Gradient::BakeOptimized(OptimizedGradient& out) const
{
    const int colorKeys = ClampKeyCount(m_NumColorKeys);
    const int alphaKeys = ClampKeyCount(m_NumAlphaKeys);

    int count = 0;
    for (int i = 0; i < colorKeys; ++i)
        out.times[count++] = m_ColorTimes[i];
    for (int i = 0; i < alphaKeys; ++i)
        out.times[count++] = m_AlphaTimes[i];

    // Drop repeated times: each duplicate is replaced by the last entry.
    for (int k = 0; k < count; ++k) {
        // j stays put after a replacement, because the entry moved in has not been compared yet.
        // Moving entries breaks the order, hence the sort afterwards.
        for (int j = k + 1; j < count;) {
            if (out.times[j] == out.times[k])
                out.times[j] = out.times[--count];
            else
                ++j;
        }
    }
    std::sort(out.times, out.times + count);

    for (int m = 0; m < count; ++m) {
        const uint32_t t = RoundTripTime(out.times[m]);
        uint32_t provisionalAlpha = 0;
        const uint32_t color = ColorAt(t, colorKeys, provisionalAlpha);
        const uint32_t alpha = AlphaAt(t, alphaKeys, provisionalAlpha);
        out.colors[m] = color | (alpha << 24);
    }

    out.count = uint32_t(count);
    // Entry k belongs to the interval from k - 1 to k, so entry 0 is not written. The added 1
    // makes span times reciprocal exceed 2^24 despite the truncation: a span of 1000 gives 16777 +
    // 1 = 16778.
    for (int k = 1; k < count; ++k)
        out.reciprocals[k] = 16777216u / std::max(1u, out.times[k] - out.times[k - 1]) + 1u;
}
