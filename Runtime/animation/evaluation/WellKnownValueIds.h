#pragma once

#include <cstdint>

namespace gaitwork {

constexpr uint32_t kWellKnownValueCount = 103;

// A value name the runtime knows and its id, the CRC-32 of the name.
struct WellKnownValue {
    uint32_t id;
    const char* name;
};

// Prepares the CRC-32 table once; the animation module's start-up callback
// runs it before any id is computed. Later calls do nothing.
void BuildCrc32Table();
bool IsCrc32TableBuilt();
// The CRC-32 (IEEE 802.3, as zlib computes it) of the bytes.
uint32_t ComputeCrc32(const void* bytes, uint32_t length);
// The CRC-32 of crc's bytes followed by these: ComputeCrc32 of a whole text
// equals the CRC-32 of its first bytes continued with the rest.
uint32_t ContinueCrc32(uint32_t crc, const void* bytes, uint32_t length);
// The id of a child's transform path from its parent's path id: the parent's
// CRC-32 continued with "/" and the child's name. Children of the root (path
// "", id 0) take the CRC-32 of their name alone.
uint32_t AppendPathCrc32(uint32_t parentPathId, bool parentIsRoot, const char* name, uint32_t length);

// The table of kWellKnownValueCount entries, built on the first call (one
// build however many threads make it).
const WellKnownValue* WellKnownValueTable();
// The id of entry index; 0 for an index outside the table (asserting in
// debug builds).
uint32_t WellKnownValueId(uint32_t index);

} // namespace gaitwork
