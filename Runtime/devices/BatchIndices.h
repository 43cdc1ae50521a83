#pragma once

#include <cstdint>

#include "Runtime/devices/GfxDeviceTypes.h"

// Index helpers of the static and dynamic batches: how many indices a mesh
// adds to a batch, the appending itself, and the counts and draw modes that
// follow from a batch's topology.

// How a batch stores its indices. A static batch keeps the topology it is
// drawn with; the dynamic buffer has no quad or line-strip mode, so a dynamic
// batch writes quads as triangles and line strips as line lists.
enum class BatchIndexLayout { KeepTopology, DynamicBuffer };

// The indices appending `indexCount` mesh indices adds to a batch that holds
// `written`: in the dynamic layout quads become two triangles each
// (indexCount / 4 × 6) and line strips line lists ((indexCount − 1) × 2); a
// triangle strip after an earlier one gains the degenerate indices that
// stitch the two; everything else adds indexCount.
uint32_t BatchAppendedIndexCount(BatchIndexLayout layout, GfxPrimitiveType topology, uint32_t written,
                                 uint32_t indexCount);

// Appends the mesh's indices, each plus `rebase`, at batch[written] (the
// layout BatchAppendedIndexCount counts; the caller checked the room). Quads
// (a, b, c, d) are written as (a, b, c, a, c, d); a line strip as its
// segments; a triangle strip after an earlier one is joined by repeating the
// batch's last index and its own first one (twice when needed to keep the
// winding). Returns the number of indices written.
uint32_t AppendBatchIndices(BatchIndexLayout layout, uint16_t* batch, uint32_t written, GfxPrimitiveType topology,
                            const uint16_t* indices, uint32_t indexCount, int rebase);

// The topology the indices of a batch are drawn as: the dynamic layout
// draws quads as triangles and line strips as lines.
GfxPrimitiveType BatchDrawnTopology(BatchIndexLayout layout, GfxPrimitiveType topology);

// Primitives drawn by `indexCount` indices: triangles / 3, triangle strip
// − 2, quads / 4 × 2, lines / 2, line strip − 1, points as many; never
// negative.
int BatchPrimitiveCount(GfxPrimitiveType topology, int indexCount);

// The dynamic buffer's render mode for a batch of this topology as the
// batch writes it: triangles 0, triangle strip 3, quads as triangles 6,
// lines and line strips (written as line lists) 4, points 5.
int BatchRenderMode(GfxPrimitiveType topology);
