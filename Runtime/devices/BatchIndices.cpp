/*
 * Joins the 16-bit indices of several meshes into one batch, rewriting them where the layout
 * cannot draw the mesh's topology. BatchAppendedIndexCount predicts the size and
 * AppendBatchIndices writes the indices; both rely on the same stitch helpers and must agree, or
 * the caller's room check no longer covers what is written.
 */
#include "Runtime/devices/BatchIndices.h"

namespace {

bool NeedsStitch(GfxPrimitiveType topology, uint32_t written, uint32_t indexCount)
{
    // Both counts must be above zero because the stitch reads the batch's last index and the
    // mesh's first one.
    return topology == GfxPrimitiveType::TriangleStrip && written > 0 && indexCount > 0;
}

// Stitch indices: the batch's last index, the strip's first, and one more
// first index when the strip would otherwise start at an odd position.
uint32_t StitchCount(uint32_t written) { return (written + 2) % 2 == 0 ? 2 : 3; }

}  // namespace

GfxPrimitiveType BatchDrawnTopology(BatchIndexLayout layout, GfxPrimitiveType topology)
{
    if (layout == BatchIndexLayout::DynamicBuffer) {
        if (topology == GfxPrimitiveType::Quads)
            return GfxPrimitiveType::Triangles;
        if (topology == GfxPrimitiveType::LineStrip)
            return GfxPrimitiveType::Lines;
    }
    return topology;
}

uint32_t BatchAppendedIndexCount(BatchIndexLayout layout, GfxPrimitiveType topology, uint32_t written,
                                 uint32_t indexCount)
{
    if (layout == BatchIndexLayout::KeepTopology)
        return indexCount + (NeedsStitch(topology, written, indexCount) ? StitchCount(written) : 0);
    switch (topology) {
    case GfxPrimitiveType::Quads:
        // The division comes first, so an incomplete quad is dropped: 10 indices give 12, matching
        // the loop that writes them.
        return indexCount / 4 * 6;
    case GfxPrimitiveType::LineStrip:
        // The count is unsigned, so without this test an empty strip would wrap around instead of
        // giving 0.
        return indexCount < 2 ? 0 : (indexCount - 1) * 2;
    default:
        return indexCount + (NeedsStitch(topology, written, indexCount) ? StitchCount(written) : 0);
    }
}

uint32_t AppendBatchIndices(BatchIndexLayout layout, uint16_t* batch, uint32_t written, GfxPrimitiveType topology,
                            const uint16_t* indices, uint32_t indexCount, int rebase)
{
    uint16_t* out = batch + written;
    // The sum is formed as an int before it is narrowed, so a negative rebase works: index 5 with
    // rebase -3 becomes 2.
    auto at = [&](uint32_t i) { return static_cast<uint16_t>(indices[i] + rebase); };
    const GfxPrimitiveType drawn = BatchDrawnTopology(layout, topology);
    if (topology == GfxPrimitiveType::Quads && drawn == GfxPrimitiveType::Triangles) {
        for (uint32_t q = 0; q + 4 <= indexCount; q += 4) {
            const uint16_t a = at(q), b = at(q + 1), c = at(q + 2), d = at(q + 3);
            *out++ = a, *out++ = b, *out++ = c, *out++ = a, *out++ = c, *out++ = d;
        }
    } else if (topology == GfxPrimitiveType::LineStrip && drawn == GfxPrimitiveType::Lines) {
        for (uint32_t i = 1; i < indexCount; ++i)
            *out++ = at(i - 1), *out++ = at(i);
    } else {
        if (NeedsStitch(topology, written, indexCount)) {
            // The strip has to start at an even position to keep its winding. After 4 indices two
            // stitches lead to position 6; after 3 indices a third stitch is needed to reach 6 as
            // well.
            const uint32_t stitch = StitchCount(written);
            *out++ = batch[written - 1];
            for (uint32_t i = 1; i < stitch; ++i)
                *out++ = at(0);
        }
        for (uint32_t i = 0; i < indexCount; ++i)
            *out++ = at(i);
    }
    return static_cast<uint32_t>(out - (batch + written));
}

int BatchPrimitiveCount(GfxPrimitiveType topology, int indexCount)
{
    int count = 0;
    switch (topology) {
    case GfxPrimitiveType::Triangles: count = indexCount / 3; break;
    case GfxPrimitiveType::TriangleStrip: count = indexCount - 2; break;
    case GfxPrimitiveType::Quads: count = indexCount / 4 * 2; break;
    case GfxPrimitiveType::Lines: count = indexCount / 2; break;
    case GfxPrimitiveType::LineStrip: count = indexCount - 1; break;
    case GfxPrimitiveType::Points: count = indexCount; break;
    }
    // Strips too short for one primitive come out negative above: a triangle strip of one index
    // gives -1, returned as 0.
    return count < 0 ? 0 : count;
}

int BatchRenderMode(GfxPrimitiveType topology)
{
    switch (topology) {
    case GfxPrimitiveType::TriangleStrip: return 3;
    case GfxPrimitiveType::Quads: return 6;
    case GfxPrimitiveType::Lines:
    case GfxPrimitiveType::LineStrip: return 4;
    case GfxPrimitiveType::Points: return 5;
    default: return 0;
    }
}
