/*
 * Builds the names of the muscle curve slots and a hash-sorted index over them, so a slot can be
 * turned into a name and a name's CRC-32 back into a slot. BuildMuscleCurveNameTable fills one
 * static table, registered here as a startup callback, and the lookups only read it. They give
 * meaningful results only after that build has run.
 */
#include "Runtime/animation/evaluation/MuscleCurveNames.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

#include "Runtime/animation/evaluation/Hand.h"
#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace gaitwork {

namespace {

// Names are in slot order, whereas the index is in hash order; each index entry carries its slot
// to lead back to the name.
struct MuscleCurveNameTable {
    char names[kMuscleCurveSlotCount][kMuscleCurveNameBytes];
    MuscleCurveHash index[kMuscleCurveSlotCount];
};

MuscleCurveNameTable s_Table;

// Built after the CRC-32 table, whose callback runs at order 0.
[[maybe_unused]] const bool s_NameTableCallback =
    (AddRuntimeInitCleanupCallbacks(&BuildMuscleCurveNameTable, nullptr, 1), true);

// An entry's position is its slot number: entry 10, RootQ.x, is the root's first slot 7 plus lane
// 3. Reordering would rename curves.
const char* const kFixedNames[2 * kTransformSlotCount] = {
    "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
    "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w",
};

// The pieces joined, bounded to 127 characters.
void SetName(int slot, std::initializer_list<const char*> pieces)
{
    char* name = s_Table.names[slot];
    std::size_t length = 0;
    for (const char* piece : pieces) {
        // The extra 1 reserves room for the terminator; once the name is full, later pieces add
        // nothing.
        for (; *piece != '\0' && length + 1 < kMuscleCurveNameBytes; ++piece)
            name[length++] = *piece;
    }
    name[length] = '\0';
}

} // namespace

void BuildMuscleCurveNameTable()
{
    for (int slot = 0; slot < 2 * kTransformSlotCount; ++slot)
        SetName(slot, {kFixedNames[slot]});
    // The order must follow the goal numbering: goal 1, the right foot, with lane 3 fills slot 14
    // + 7 + 3 = 24.
    const int goalBones[kHumanGoalCount] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
    const char* const lanes[kTransformSlotCount] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    for (int g = 0; g < kHumanGoalCount; ++g) {
        for (int lane = 0; lane < kTransformSlotCount; ++lane)
            SetName(kGoalSlot + kTransformSlotCount * g + lane, {HumanBoneName(goalBones[g]), lanes[lane]});
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
        SetName(kBodyDoFSlot + i, {HumanDoFName(i)});
    for (uint32_t f = 0; f < kFingerCount; ++f) {
        for (uint32_t m = 0; m < kFingerDoFCount; ++m) {
            // Four slots per finger: finger 2 with muscle 1 is 9, giving slot 103 for the left
            // hand and 123 for the right.
            const int slot = static_cast<int>(4 * f + m);
            SetName(kLeftHandDoFSlot + slot, {"LeftHand.", FingerName(f), ".", FingerDoFName(m)});
            SetName(kRightHandDoFSlot + slot, {"RightHand.", FingerName(f), ".", FingerDoFName(m)});
        }
    }
    for (uint32_t slot = 0; slot < kMuscleCurveSlotCount; ++slot) {
        const char* name = s_Table.names[slot];
        // The terminator is not hashed, so a hash passed to FindMuscleCurveSlot must also cover
        // the characters alone.
        s_Table.index[slot] = {slot, ComputeCrc32(name, static_cast<uint32_t>(std::strlen(name)))};
    }
    // The binary search needs this order. Stability keeps equal hashes in slot order, so a lookup
    // would find the lowest slot.
    std::stable_sort(std::begin(s_Table.index), std::end(s_Table.index),
                     [](const MuscleCurveHash& a, const MuscleCurveHash& b) { return a.hash < b.hash; });
}

// The argument is unsigned, so an unbound slot's -1 converts to a huge value and yields the empty
// string.
const char* MuscleCurveName(uint32_t slot) { return slot < kMuscleCurveSlotCount ? s_Table.names[slot] : ""; }

const MuscleCurveHash* MuscleCurveHashIndex() { return s_Table.index; }

int32_t FindMuscleCurveSlot(uint32_t hash)
{
    const MuscleCurveHash* begin = s_Table.index;
    const MuscleCurveHash* end = begin + kMuscleCurveSlotCount;
    const auto* found = std::lower_bound(begin, end, hash,
                                         [](const MuscleCurveHash& entry, uint32_t h) { return entry.hash < h; });
    // The search stops at the first hash not below the one sought. Among 10, 20 and 30, seeking 15
    // stops at 20 and seeking 31 reaches the end, so both tests are needed, the end test first.
    return found != end && found->hash == hash ? static_cast<int32_t>(found->slot) : -1;
}

} // namespace gaitwork
