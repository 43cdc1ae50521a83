#include <benchmark/benchmark.h>

#include <cstdarg>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/persistence/UnloadUnusedAssets.h"
#include "Runtime/shading/Material.h"
#include "Runtime/textures/Texture2D.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// Half the materials are kept (hide flag 4), half are unused; each uses its
// own texture: 100000 objects, 50000 of them unloaded per pass.
constexpr int kMaterials = 25000;
constexpr int kObjects = kMaterials * 4;

int SilentConsole(int, const char*, va_list) { return 0; }

void StartOnce()
{
    static bool started = false;
    if (!started)
    {
        SetMainThreadID();
        StartObjectRuntime();
        SetConsoleLogHook(&SilentConsole);
        started = true;
    }
}

template <class T>
T* Make(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// Appends what it makes to made when given.
void MakeMaterials(int count, uint32_t hideFlags, std::vector<Object*>* made = nullptr)
{
    for (int i = 0; i < count; ++i)
    {
        Material* material = Make<Material>(ClassIDs::Material);
        material->SetHideFlags(hideFlags);
        Texture2D* texture = Make<Texture2D>(ClassIDs::Texture2D);
        material->SetTextureProperty("_MainTex", texture);
        if (made != nullptr)
        {
            made->push_back(material);
            made->push_back(texture);
        }
    }
}

void BM_UnloadUnusedAssets100k(benchmark::State& state)
{
    StartOnce();
    std::vector<Object*> kept;
    MakeMaterials(kMaterials, 4, &kept);
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeMaterials(kMaterials, 0);
        state.ResumeTiming();
        UnloadUnusedAssets(false);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    // Every run (and repetition) starts from the same 100000 objects.
    for (Object* object : kept)
        DestroyObjectAndFree(object);
}
BENCHMARK(BM_UnloadUnusedAssets100k)->Unit(benchmark::kMillisecond);

// Baseline: a scalar loop visiting as many live objects, reading each one's id
// and flags.
void BM_BaselineVisit100kObjects(benchmark::State& state)
{
    StartOnce();
    std::vector<Object*> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(Make<Texture2D>(ClassIDs::Texture2D));
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (Object* object : objects)
            sum += object->GetInstanceID() + static_cast<int64_t>(object->GetHideFlags());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    for (Object* object : objects)
        DestroyObjectAndFree(object);
}
BENCHMARK(BM_BaselineVisit100kObjects)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
