#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"

// Merges vertex positions that compare equal as floats (so +0 and -0 meet,
// and a position holding NaN never meets another) and rewrites the triangle
// indices to the merged list. Kept positions stay in first-seen order.
//
// remap is resized to one entry per input vertex and names each input
// vertex's position in the merged list. Returns true when something was
// merged: positions then shrink to the kept ones and every index k becomes
// remap[k]. Returns false when nothing was merged (positions and indices as
// they were, remap the identity).
//
// Input that 16-bit indices cannot describe is refused (false, all three
// arrays untouched): more than 65536 positions, or an index that names no
// position.
bool WeldVertices(LabeledArray<Vector3f>& positions, LabeledArray<uint16_t>& indices, LabeledArray<uint16_t>& remap);
