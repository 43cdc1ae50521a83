#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"

namespace gaitwork {

// An animator's runtime memory is the AvatarMemory record and everything
// below it: the controller memory with its state machine memories, the
// per-layer blending states (each with its value array, value mask, motion
// output and human pose), the layer weights and the parameter values. The
// evaluation runtime makes these records one allocation each.

// Copies the whole memory into one contiguous block: the root record at
// offset 0, every record after the record pointing to it (depth first, in
// field order), padding and the pointers' cached halves zero, so the block
// stays valid when moved as a whole (to a 16-byte aligned address). The block
// is allocated from the allocator with alignment 16; size receives its
// length, also when the allocation fails and the copy answers null.
AvatarMemory* CopyAnimatorMemory(const AvatarMemory& memory, memory::Allocator& allocator, uint32_t& size);

// The storage size of the root record (192 bytes).
std::size_t AnimatorMemorySize(const AvatarMemory& memory);

} // namespace gaitwork
