/*
 * Converts triangle lists to strips through TriangleAdjacency and StripBuilder, and strips back to
 * lists by sliding a window of three indices along them. CountTriangles and ExpandStrip must apply
 * the same degenerate test, because output buffers are sized from the count and the expansion
 * writes without a bound.
 */
#include "Runtime/geometry/mesh/TriangleStrips.h"

#include "Runtime/geometry/mesh/StripBuilder.h"
#include "Runtime/geometry/mesh/TriangleAdjacency.h"

namespace {

bool IsDegenerate(uint32_t a, uint32_t b, uint32_t c) { return a == b || b == c || a == c; }

template <class Index>
void ExpandStrip(const uint16_t* strip, size_t length, Index* output)
{
    // Adding 2 to j, rather than subtracting it from length, keeps lengths 0 and 1 from wrapping.
    for (size_t j = 0; j + 2 < length; ++j) {
        const uint16_t a = strip[j];
        const uint16_t b = strip[j + 1];
        const uint16_t c = strip[j + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // Parity comes from j, which also counts skipped positions. The strip 0 1 2 3 gives (0, 1,
        // 2) and then (2, 1, 3).
        const bool odd = (j & 1) != 0;
        output[0] = odd ? b : a;
        output[1] = odd ? a : b;
        output[2] = c;
        output += 3;
    }
}

} // namespace

namespace TriangleStrips {

bool FromTriangleList(const uint32_t* indices, size_t indexCount, std::vector<uint32_t>& output)
{
    output.clear();
    // The limit is tested before the count is narrowed to 32 bits for Build.
    if (indexCount == 0 || indexCount / 3 > AdjacentFace::kFaceMask)
        return false;
    TriangleAdjacency adjacency;
    if (!adjacency.Build(uint32_t(indexCount / 3), indices))
        return false;
    StripBuilder builder(adjacency);
    if (!builder.Build())
        return false;
    const uint32_t* strip = builder.GetStripIndices();
    output = std::vector<uint32_t>(strip, strip + builder.GetStripLengths()[0]);
    return true;
}

size_t CountTriangles(const uint16_t* strip, size_t length)
{
    size_t count = 0;
    for (size_t j = 0; j + 2 < length; ++j)
        count += IsDegenerate(strip[j], strip[j + 1], strip[j + 2]) ? 0 : 1;
    return count;
}

void ToTriangleList32(const uint16_t* strip, size_t length, uint32_t* output) { ExpandStrip(strip, length, output); }

void ToTriangleList16(const uint16_t* strip, size_t length, uint16_t* output) { ExpandStrip(strip, length, output); }

void AppendAsTriangles(const uint16_t* strip, size_t length, std::vector<uint32_t>& list)
{
    const size_t start = list.size();
    list.resize(start + 3 * CountTriangles(strip, length));
    // The pointer is taken after the resize, which may have moved the list.
    ExpandStrip(strip, length, list.data() + start);
}

} // namespace TriangleStrips
