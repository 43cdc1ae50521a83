/*
 * Measures writing a script object's fields to a binary stream and remapping its references, with
 * a memcpy of equal size for scale. TheScene starts the runtime once and builds one filled Racer
 * and one command cache, which all three benchmarks share. A write goes from TransferScriptFields
 * through the transfer's cursor into FixedBlockWriter, which keeps the bytes in memory. The memcpy
 * benchmark does one such write first to learn the size and obtain the bytes it copies.
 */
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/CacheWriterBase.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

// Writing the serialized fields of a script component with about fifty mixed
// fields, once its command list is cached, beside a memcpy of the same bytes.

namespace OrvaneEngine {
struct Vector3 {
    float x, y, z;
};
struct Quaternion {
    float x, y, z, w;
};
struct Rect {
    float x, y, width, height;
};
struct Color {
    float r, g, b, a;
};
struct Color32 {
    uint8_t r, g, b, a;
};
// Its one field is registered as private below, unlike the fields of the other structs.
struct LayerMask {
    int32_t m_Mask;
};
// Held column by column.
struct Matrix4x4 {
    // Element mRC sits at index R + 4 * C, so m01 is at 4 and m23 is at 2 + 12 = 14.
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
};
class GameObject : public Object {};
}  // namespace OrvaneEngine

namespace BenchScripts {

// The two enums differ in width on purpose of coverage: Drive takes four bytes and Gear takes one.
enum class Drive : int32_t { Front, Rear, All };
enum class Gear : uint8_t { Reverse, Neutral, First };

class Tuning : public ScriptObject {
public:
    float stiffness;
    float damping;
    int32_t steps;
};

// Has 50 fields and derives straight from the script object base, not from a behaviour class. The
// registration below must list the same fields, since serialization finds them by reflection.
class Racer : public ScriptObject {
public:
    int32_t i0, i1, i2, i3, i4, i5, i6, i7, i8, i9;
    float f0, f1, f2, f3, f4, f5, f6, f7, f8, f9;
    bool b0, b1, b2, b3, b4, b5;
    ScriptString* s0;
    ScriptString* s1;
    ScriptString* s2;
    ScriptString* s3;
    OrvaneEngine::Vector3 v0, v1, v2, v3;
    OrvaneEngine::Quaternion q0, q1;
    OrvaneEngine::Color c0, c1;
    OrvaneEngine::Color32 tint;
    OrvaneEngine::LayerMask mask;
    OrvaneEngine::Rect area;
    OrvaneEngine::Matrix4x4 pose;
    Drive drive;
    Gear gear;
    double odometer;
    Array<float>* samples;
    System::Collections::Generic::List<int32_t>* laps;
    OrvaneEngine::GameObject* target;
    OrvaneEngine::GameObject* follow;
    Tuning* tuning;
};

}  // namespace BenchScripts

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector3, FIELD(x), FIELD(y), FIELD(z));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Quaternion, FIELD(x), FIELD(y), FIELD(z), FIELD(w));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Rect, FIELD(x), FIELD(y), FIELD(width), FIELD(height));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color32, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::LayerMask, PRIVATE_FIELD(m_Mask));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Matrix4x4, FIELD(m00), FIELD(m10), FIELD(m20), FIELD(m30), FIELD(m01), FIELD(m11),
                     FIELD(m21), FIELD(m31), FIELD(m02), FIELD(m12), FIELD(m22), FIELD(m32), FIELD(m03), FIELD(m13),
                     FIELD(m23), FIELD(m33));
ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object);
ORVANE_SCRIPT_ENUM(BenchScripts::Drive);
ORVANE_SCRIPT_ENUM(BenchScripts::Gear);
ORVANE_SCRIPT_CLASS(BenchScripts::Tuning, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(stiffness), FIELD(damping), FIELD(steps));
ORVANE_SCRIPT_CLASS(BenchScripts::Racer, System::Object, FIELD(i0), FIELD(i1), FIELD(i2), FIELD(i3), FIELD(i4),
                    FIELD(i5), FIELD(i6), FIELD(i7), FIELD(i8), FIELD(i9), FIELD(f0), FIELD(f1), FIELD(f2), FIELD(f3),
                    FIELD(f4), FIELD(f5), FIELD(f6), FIELD(f7), FIELD(f8), FIELD(f9), FIELD(b0), FIELD(b1), FIELD(b2),
                    FIELD(b3), FIELD(b4), FIELD(b5), FIELD(s0), FIELD(s1), FIELD(s2), FIELD(s3), FIELD(v0), FIELD(v1),
                    FIELD(v2), FIELD(v3), FIELD(q0), FIELD(q1), FIELD(c0), FIELD(c1), FIELD(tint), FIELD(mask),
                    FIELD(area), FIELD(pose), FIELD(drive), FIELD(gear), FIELD(odometer), FIELD(samples),
                    FIELD(laps), FIELD(target), FIELD(follow), FIELD(tuning));

namespace {

using BenchScripts::Racer;

int SilentConsole(int, const char*, va_list) { return 0; }

// Fixed 4 KB blocks over one buffer that grows only on the first run.
class FixedBlockWriter final : public CacheWriterBase {
public:
    static constexpr size_t kBlockSize = 4096;

    bool FinishWriting(size_t size) override
    {
        // Just records the final size. The bytes are already in m_Data, so there is nothing to
        // flush and no way to fail.
        m_Size = size;
        return true;
    }
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override
    {
        // Grows to whole blocks. Index 2 needs 3 * 4096 = 12288 bytes and is handed the range from
        // 8192 up to 12288. Growing may move the buffer, so pointers from an earlier lock must not
        // be used after a later one.
        if (m_Data.size() < (index + 1) * kBlockSize)
            m_Data.resize((index + 1) * kBlockSize);
        begin = m_Data.data() + index * kBlockSize;
        end = begin + kBlockSize;
    }
    // Nothing to release, as the blocks stay in the one buffer.
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetPathName() const override { return "Bench"; }
    size_t GetDataSize() const override { return m_Size; }
    // Ask again after further writes, because growth can change the address.
    const uint8_t* GetAddressOfMemory() override { return m_Data.data(); }

private:
    std::vector<uint8_t> m_Data;
    // Stays 0 until FinishWriting. It can be smaller than the buffer, which is sized in whole
    // blocks.
    size_t m_Size = 0;
};

class NullFunctor : public GenerateIDFunctor {
public:
    // Returns the ID unchanged, so the remap benchmark measures the walk over the fields and
    // leaves the references as they were.
    InstanceID GenerateInstanceID(InstanceID id, int32_t) override { return id; }
};

// The script manager, the component's script object and its cached lists.
struct Scene {
    ScriptClass* klass = nullptr;
    Racer* racer = nullptr;
    ScriptAssetCache* cache = nullptr;
    // Strong handle that keeps racer alive. The Scene is static and the handle is not freed, so
    // the object lasts for the whole run.
    uint32_t handle = 0;
};

const Scene& TheScene()
{
    // Start-up and object creation happen on the first call; whichever benchmark runs first pays
    // for them before its timed loop.
    static const Scene scene = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        ScriptApi::CurrentDomain();
        SetConsoleLogHook(&SilentConsole);  // the bench assembly lacks most common classes
        auto* manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        // Must come before OnAwake, which runs with these names in place.
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
        SetStackTraceHook(nullptr);
        SetConsoleLogHook(nullptr);

        Scene built;
        built.klass = ScriptClassOf<Racer*>();
        built.racer = NewScriptObject<Racer>();
        // Taken before the strings, arrays and list are allocated, so the racer is already held
        // while those allocations run.
        built.handle = ScriptApi::NewStrongHandle(built.racer);
        Racer& r = *built.racer;
        // A few fields get distinct values; what matters more is that the strings, the array and
        // the list have contents, since they add to the bytes written.
        r.i3 = 7;
        r.f2 = 1.5f;
        r.b1 = true;
        r.s0 = ScriptString::NewUtf8("Formula");
        r.s1 = ScriptString::NewUtf8("blue");
        r.s2 = ScriptString::NewUtf8("");
        r.v1 = {1, 2, 3};
        r.q0 = {0, 0, 0, 1};
        r.c0 = {1, 0.5f, 0.25f, 1};
        r.gear = BenchScripts::Gear::First;
        r.samples = Array<float>::New(16);
        r.laps = NewScriptObject<System::Collections::Generic::List<int32_t>>();
        // The backing array is set directly with eight slots, and the loop adds laps 0 to 7, so
        // the list is filled exactly without having to grow.
        r.laps->_items = Array<int32_t>::New(8);
        for (int32_t lap = 0; lap < 8; ++lap)
            r.laps->Add(lap);
        // Shared by the three benchmarks, so command lists built by one are found again by the
        // next.
        built.cache = new ScriptAssetCache(built.klass, 1);
        return built;
    }();
    return scene;
}

void BM_ScriptFieldWrite(benchmark::State& state)
{
    const Scene& scene = TheScene();
    // Lives outside the loop, so the buffer is allocated in the first iteration and reused after
    // that.
    FixedBlockWriter writer;
    size_t written = 0;
    for (auto _ : state) {
        BinaryWriteTransfer transfer;
        // The cursor needs its writer before any field is transferred.
        transfer.GetCursor().Begin(writer);
        TransferScriptFields(transfer, scene.racer, scene.klass, scene.cache);
        // Read before Complete, while the cursor is still in use. This is the payload size, not
        // the size rounded up to blocks.
        written = transfer.GetCursor().Position();
        transfer.GetCursor().Complete();
        benchmark::DoNotOptimize(writer.GetAddressOfMemory());
    }
    // The size is the same in every iteration, as the racer does not change, so the last one
    // stands for all.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
    state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_ScriptFieldWrite);

// Baseline: copying the same number of bytes.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const Scene& scene = TheScene();
    FixedBlockWriter writer;
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    // One untimed write yields the real serialized size, so both benchmarks report the same byte
    // count.
    TransferScriptFields(transfer, scene.racer, scene.klass, scene.cache);
    const size_t size = transfer.GetCursor().Position();
    transfer.GetCursor().Complete();
    // Copies out just the payload, leaving behind the unused tail of the last block.
    std::vector<uint8_t> source(writer.GetAddressOfMemory(), writer.GetAddressOfMemory() + size);
    std::vector<uint8_t> target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::DoNotOptimize(target.data());
        // Together with the line above, forces the copy to be carried out in each iteration.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_MemcpySameBytes);

// A reference-remap pass over the same component (two reference fields).
void BM_ScriptFieldRemap(benchmark::State& state)
{
    const Scene& scene = TheScene();
    // Declared outside the loop because the transfer is given its address and must not outlive it.
    NullFunctor functor;
    for (auto _ : state) {
        ReferenceRemapTransfer transfer(0, false);
        // Set before the transfer runs, since the IDs it meets are passed to this functor.
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(transfer, scene.racer, scene.klass, scene.cache);
    }
}
BENCHMARK(BM_ScriptFieldRemap);

}  // namespace

BENCHMARK_MAIN();
