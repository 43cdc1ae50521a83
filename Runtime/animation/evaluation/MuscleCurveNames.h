#pragma once

#include <cstdint>

namespace gaitwork {

// The names of the 134 curve slots ("MotionT.x" ... "RightHand.Little.3
// Stretched") and their CRC-32s, built once at start-up (after the CRC-32
// table) by the animation module's initialise callback. Before that every
// name is empty.
constexpr uint32_t kMuscleCurveNameBytes = 128;  // 127 characters and the terminator

struct MuscleCurveHash {
    uint32_t slot;
    uint32_t hash;
};

void BuildMuscleCurveNameTable();
// The slot's name; empty for a slot outside the table.
const char* MuscleCurveName(uint32_t slot);
// The 134 (slot, CRC-32 of the name) pairs by ascending hash.
const MuscleCurveHash* MuscleCurveHashIndex();
// The slot whose name has the hash, or -1.
int32_t FindMuscleCurveSlot(uint32_t hash);

} // namespace gaitwork
