/*
 * Computes CRC-32 ids for names and transform paths through zlib, and keeps a table that pairs
 * each well-known name with its id. A start-up callback has zlib prepare its CRC table, while the
 * name table is built when first asked for. Ids of longer texts are made by continuing the CRC of
 * their beginning, which is how child paths grow from parent paths.
 */
#include "Runtime/animation/evaluation/WellKnownValueIds.h"

#include <atomic>
#include <cassert>
#include <cstring>

#include <zlib.h>

#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace gaitwork {

namespace {

// The position of a name is the index WellKnownValueId takes, so reordering changes what existing
// indices mean. The number of names must equal kWellKnownValueCount: a missing one would leave a
// null pointer that strlen then reads.
const char* const kWellKnownValueNames[kWellKnownValueCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX",
    "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ", "DynamicCurve",
};

std::atomic<bool> s_Crc32TableBuilt{false};

// The table is ready before the first id: the start-up callbacks run first.
[[maybe_unused]] const bool s_Crc32TableCallback = (AddRuntimeInitCleanupCallbacks(&BuildCrc32Table, nullptr, 0), true);

// Filling the entries in a constructor lets one function-local static build the whole table. The
// hash covers strlen bytes, without the terminator, and the name pointers refer to string
// literals, which live as long as the program.
struct WellKnownValues {
    WellKnownValue entries[kWellKnownValueCount];
    WellKnownValues()
    {
        for (uint32_t i = 0; i < kWellKnownValueCount; ++i) {
            const char* name = kWellKnownValueNames[i];
            entries[i] = WellKnownValue{ComputeCrc32(name, static_cast<uint32_t>(std::strlen(name))), name};
        }
    }
};

} // namespace

void BuildCrc32Table()
{
    // zlib builds its table on first use where it is built dynamically; asking
    // for it here does that once, before any thread computes an id.
    if (s_Crc32TableBuilt.load(std::memory_order_acquire))
        return;
    // Threads that pass the check above together wait here for a single initialisation. The flag
    // is released only afterwards, so whoever reads it as true also sees the finished table.
    static const bool built = get_crc_table() != nullptr;
    s_Crc32TableBuilt.store(built, std::memory_order_release);
}

bool IsCrc32TableBuilt() { return s_Crc32TableBuilt.load(std::memory_order_acquire); }

// An empty text gives 0, the same value the CRC starts from.
uint32_t ComputeCrc32(const void* bytes, uint32_t length)
{
    return static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(bytes), length));
}

// zlib's crc32 does the initial and final inversion itself, so a finished CRC can be passed
// straight back in.
uint32_t ContinueCrc32(uint32_t crc, const void* bytes, uint32_t length)
{
    return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(bytes), length));
}

// A child Spine under the path Hips gets the CRC of Hips/Spine; under the root it gets that of
// Spine, with no leading slash. The root is told by a flag because a non-empty path can also have
// the CRC 0.
uint32_t AppendPathCrc32(uint32_t parentPathId, bool parentIsRoot, const char* name, uint32_t length)
{
    if (parentIsRoot)
        return ComputeCrc32(name, length);
    return ContinueCrc32(ContinueCrc32(parentPathId, "/", 1), name, length);
}

const WellKnownValue* WellKnownValueTable()
{
    static const WellKnownValues table;
    return table.entries;
}

uint32_t WellKnownValueId(uint32_t index)
{
    assert(index < kWellKnownValueCount && "well-known value index out of range");
    // Still needed after the assert, which is compiled out when NDEBUG is defined; without it an
    // index of 103 would read past the table.
    if (index >= kWellKnownValueCount)
        return 0;
    return WellKnownValueTable()[index].id;
}

} // namespace gaitwork
