/*
 * Takes each input through one load, query and release cycle of the occlusion runtime. The
 * initializer runs once, before the first input, and each input then gets a runtime object of its
 * own. A refused block ends the run early. For an accepted one the counts are checked first, since
 * later loop bounds and list sizes are derived from them.
 */
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/OcclusionRuntime/OcclusionStandIn.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"

// Bytes as a baked occlusion block: the stand-in runtime either refuses it or
// loads data whose counts agree with the block's size and whose queries keep
// within the lists they are given; anything else traps.

namespace {

// Refused blocks log a warning each; the console stays quiet while fuzzing.
int SwallowConsole(int, const char*, va_list) { return 0; }

void Check(bool condition)
{
    // Unlike assert, this stays active when NDEBUG is defined, and libFuzzer reports the abort as
    // a crash.
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    GetAllocationManager().ThreadInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using occlusion::StandInRuntime;
    StandInRuntime runtime;
    occlusion::Data* data = runtime.LoadData(bytes, size);
    if (data == nullptr)
        return 0;
    const int objects = runtime.GetObjectCount(data);
    const int portals = runtime.GetPortalCount(data);
    Check(StandInRuntime::kHeaderSize + size_t(objects + portals) * StandInRuntime::kRecordSize == size);
    Check(runtime.GetDataSize(data) == size);
    for (int i = 0; i < objects; ++i)
        Check(runtime.GetObjectUserIndex(data, i) >= 0);

    std::vector<uint8_t> queryBlock(occlusion::kQueryBlockSize);
    std::vector<uint8_t> bufferBlock(occlusion::kBufferBlockSize);
    occlusion::Query* query = runtime.CreateQuery(data, queryBlock.data(), queryBlock.size());
    std::vector<uint8_t> gates(runtime.GetGateStateSize(data), 0);
    runtime.AttachGateStates(query, gates.data());
    // Odd portals get true and even ones false, so two or more portals give the query mixed gates.
    for (int i = 0; i < portals; ++i)
        runtime.SetGate(gates.data(), i, (i & 1) != 0);
    occlusion::Buffer* buffer = runtime.CreateBuffer(bufferBlock.data(), bufferBlock.size());
    // Room for about half the objects: 5 objects give 3 slots, so a query seeing them all must
    // stop at capacity. The extra one keeps the list non-empty at zero objects.
    std::vector<int> indices(size_t(objects / 2 + 1));
    occlusion::IndexList list(indices.data(), int(indices.size()));
    occlusion::Visibility* visibility = runtime.CreateVisibility(&list, buffer, nullptr);
    occlusion::Frustum frustum;
    frustum.worldToClip.MakePerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    Check(runtime.QueryPortalVisibility(query, occlusion::kQueryFlagDepthBuffer, visibility, frustum) ==
          occlusion::kResultOk);
    // Must come before the loop, which uses count to index the vector.
    Check(list.count >= 0 && list.count <= list.capacity);
    for (int i = 0; i < list.count; ++i)
        Check(indices[size_t(i)] >= 0 && indices[size_t(i)] < objects);
    // Released in reverse order of creation; the query was made from data, so data goes last.
    runtime.DestroyVisibility(visibility);
    runtime.DestroyQuery(query);
    runtime.ReleaseData(data);
    return 0;
}
