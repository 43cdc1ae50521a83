/*
 * Pairs each measured cost with a baseline that does the bare work, so the difference is the
 * procedural system's own share. The benchmarks that need the engine go through StartRuntime,
 * which sets it up once per process on the calling thread. Both upload benchmarks build an
 * UploadScene: one computes its materials and lets Update upload them, the other passes hand-made
 * records straight to the same textures. Both file benchmarks read one file, written the first
 * time CacheFile is called. Buffers obtained through the substance system's allocator go back
 * through OnFree, while the fread baseline uses plain malloc and free.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralPackage.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/textures/procedural/ProceduralCacheFile.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceArchive.h"
#include "Runtime/textures/procedural/SubstanceLinker.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

// The procedural texture system's main-thread costs: an idle Update beside as
// many relaxed atomic loads as it makes; uploading 41 finished 256 x 256
// outputs through Update beside uploading the same records directly; reading
// a 1 MB output cache file beside an fread of it.

namespace {

// The static initialiser runs its body on the first call, and later calls return at once, so each
// benchmark can call this whichever one a filter selects. Classes are registered before anything
// is created by class ID, and a graphics device is current before the substance system is created.
void StartRuntime()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        // Static, so the device outlives the lambda and the pointer kept as the current device
        // stays valid for later benchmarks.
        static GfxDeviceNull device;
        SetCurrentGfxDevice(&device);
        SubstanceSystem::Create();
        return true;
    }();
    (void)started;
}

void BM_IdleSubstanceUpdate(benchmark::State& state)
{
    StartRuntime();
    SubstanceSystem* system = SubstanceSystem::Instance();
    for (auto _ : state)
        system->Update(false);
}
BENCHMARK(BM_IdleSubstanceUpdate);

// The loads an idle Update makes: the five queue sizes and flags of the wake
// check, the pending size, the waiting flag, the finished size and the
// animated list's size.
void BM_BaselineRelaxedLoads(benchmark::State& state)
{
    // Five for the wake check plus pending, waiting, finished and animated makes 9. Static storage
    // starts them at zero.
    static std::atomic<size_t> values[9];
    for (auto _ : state) {
        size_t sum = 0;
        for (std::atomic<size_t>& value : values)
            sum += value.load(std::memory_order_relaxed);
        // Without a use of the sum the compiler could drop the loads and time an empty loop.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BaselineRelaxedLoads);

// Sizes the scene, the records and the pixel buffers alike, so one index addresses all three.
constexpr int kFinished = 41;

// 41 linked materials of one 256 x 256 RGBA output each, computed every time.
struct UploadScene {
    // The scene destroys the archive, the materials and their textures itself. Both upload
    // benchmarks rely on the materials having exactly one texture, at index 0.
    SubstanceArchive* archive = nullptr;
    std::vector<ProceduralMaterial*> materials;

    UploadScene()
    {
        StartRuntime();
        ProceduralPackageGraph graph;
        // The same name is given to each material below, which ties it to this graph in the shared
        // archive.
        graph.prototypeName = "tiles";
        ProceduralPackageInput input;
        input.id = 1;
        input.kitType = 0;
        input.alteredOutputs = {2};
        graph.inputs = {input};
        graph.outputs = {ProceduralPackageOutput{2, 0, 0, 8, 8}};
        archive = static_cast<SubstanceArchive*>(Object::CreateByClassID(
            ClassIDs::SubstanceArchive, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        archive->SetPackageData(WriteProceduralPackage({graph}));
        for (int i = 0; i < kFinished; ++i) {
            auto* texture = static_cast<ProceduralTexture*>(Object::CreateByClassID(
                ClassIDs::ProceduralTexture, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
            // Both 32-bit halves hold 2, the id of the graph's single output. The cast comes
            // before the shift because shifting a 32-bit int by 32 is undefined.
            texture->SetSubstanceTextureUID((uint64_t(2) << 32) | 2);
            texture->SetFormat(1);
            texture->UpdateTextureFormat();
            auto* material = static_cast<ProceduralMaterial*>(Object::CreateByClassID(
                ClassIDs::ProceduralMaterial, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
            material->SetPrototypeName("tiles");
            material->SetPackage(archive);
            SubstanceInput value;
            value.name = "value";
            // Matches the graph input's id 1, as the altered output 2 matches its alteredOutputs.
            value.internalIdentifier = 1;
            value.alteredTexturesUID = {2};
            material->GetInputs().push_back(value);
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
            // Comes after the package, input and texture reference are in place, since it works on
            // what the material holds by then.
            material->ResolveReferences(false);
            material->SetFlag(ProceduralMaterial::kFlagGenerateAll);
            materials.push_back(material);
        }
        // Held to the end of the constructor, so the packing of all 41 materials happens under the
        // system's linking lock.
        std::lock_guard<RecursiveMutex> lock(SubstanceSystem::Instance()->LinkingLock());
        PackSubstances(materials);
    }
    ~UploadScene()
    {
        for (ProceduralMaterial* material : materials) {
            // Fetched before the material is destroyed, because the texture is reached only
            // through the material's list.
            ProceduralTexture* texture = material->GetTextures()[0];
            DestroyObjectAndFree(material);
            DestroyObjectAndFree(texture);
        }
        // Goes last: the materials were given this archive as their package.
        DestroyObjectAndFree(archive);
    }
    // Queues every material first, then takes one step per material on the calling thread, 41
    // steps for 41 materials. The results are left for the next Update to upload.
    void ComputeAll(SubstanceSystem* system)
    {
        for (ProceduralMaterial* material : materials)
            system->QueueComputation(material);
        for (int i = 0; i < kFinished; ++i)
            system->ProcessStep();
    }
};

void BM_Upload41FinishedThroughUpdate(benchmark::State& state)
{
    UploadScene scene;
    SubstanceSystem* system = SubstanceSystem::Instance();
    // With the worker stopped, only the ProcessStep calls in ComputeAll take from the queue, so
    // the computing falls wholly inside the paused stretch and a full batch is ready when timing
    // resumes.
    system->StopThread();
    for (auto _ : state) {
        state.PauseTiming();
        scene.ComputeAll(system);
        state.ResumeTiming();
        system->Update(false);
    }
    // Puts the worker back for whatever benchmark runs next in this process.
    system->StartThread();
}
BENCHMARK(BM_Upload41FinishedThroughUpdate)->Unit(benchmark::kMicrosecond);

// The same 41 records handed to UploadGenerated one by one, their pixels
// freed afterwards as Update does.
void BM_BaselineUploadGeneratedDirectly(benchmark::State& state)
{
    UploadScene scene;
    std::vector<KitOutputRecord> records(kFinished);
    for (KitOutputRecord& record : records)
        record.width = record.height = 256;
    std::vector<void*> pixels(kFinished);
    for (auto _ : state) {
        state.PauseTiming();
        // The buffers come from the system's own allocator because OnFree releases them below.
        // Allocating is paused out of the timing, but freeing is timed, as it is inside Update.
        for (int i = 0; i < kFinished; ++i)
            pixels[size_t(i)] = SubstanceSystem::OnMalloc(nullptr, size_t(SubstanceChainByteSize(4, 256, 256, 0)), 16);
        state.ResumeTiming();
        for (int i = 0; i < kFinished; ++i) {
            records[size_t(i)].pixels = pixels[size_t(i)];
            scene.materials[size_t(i)]->GetTextures()[0]->UploadGenerated(records[size_t(i)]);
            SubstanceSystem::OnFree(nullptr, pixels[size_t(i)]);
        }
    }
}
BENCHMARK(BM_BaselineUploadGeneratedDirectly)->Unit(benchmark::kMicrosecond);

// A 512 x 512 RGBA level: 1 MiB of pixels.
std::string CacheFile()
{
    // Written on the first call only, so both read benchmarks share one file. The process id in
    // the name keeps runs at the same time from overwriting each other's file.
    static const std::string path = [] {
        std::string name = "/tmp/orvane-procedural-bench-" + std::to_string(getpid()) + ".cache";
        // 512 * 512 * 4 = 1,048,576 bytes, the size also passed to the writer below.
        std::vector<uint8_t> pixels(512 * 512 * 4, 0x3C);
        KitOutputRecord record;
        record.pixels = pixels.data();
        record.width = record.height = 512;
        record.mipCount = 1;
        FILE* file = std::fopen(name.c_str(), "wb");
        WriteProceduralCacheFile(file, record, uint32_t(pixels.size()));
        std::fclose(file);
        std::atexit([] { std::remove(CacheFile().c_str()); });
        return name;
    }();
    return path;
}

void BM_ReadCacheFile1MB(benchmark::State& state)
{
    StartRuntime();
    // Fetched ahead of the loop so that writing the file is never timed.
    const std::string path = CacheFile();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        KitOutputRecord record;
        if (!ReadProceduralCacheFile(file, 4, record))
            state.SkipWithError("the cache file did not read");
        std::fclose(file);
        // The pixels read into the record belong to the caller. Freeing them each pass keeps
        // memory level however many iterations run.
        SubstanceSystem::OnFree(nullptr, record.pixels);
    }
}
BENCHMARK(BM_ReadCacheFile1MB)->Unit(benchmark::kMicrosecond);

// Opens, allocates, reads, closes and frees in each pass like the benchmark above, but without the
// cache file reader. A full read adds up to 20 + 1,048,576 = 1,048,596 bytes.
void BM_BaselineFreadCacheFile1MB(benchmark::State& state)
{
    const std::string path = CacheFile();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        uint8_t header[20];
        size_t read = std::fread(header, 1, sizeof(header), file);
        void* pixels = std::malloc(512 * 512 * 4);
        read += std::fread(pixels, 1, 512 * 512 * 4, file);
        benchmark::DoNotOptimize(read);
        std::fclose(file);
        std::free(pixels);
    }
}
BENCHMARK(BM_BaselineFreadCacheFile1MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
