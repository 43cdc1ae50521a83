#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "persistence/ObjectFileTestSupport.h"
#include "TemporaryFolder.h"

// Opening a serialized file of 10,000 small objects (about 1 MB) and reading
// every object, beside reading the same bytes with plain read() calls. The file
// is written once and stays in the page cache (warm).

namespace {

constexpr int kObjectCount = 10000;

struct GeneratedFile {
    TemporaryFolder folder;
    std::string path;
    size_t size = 0;

    GeneratedFile()
    {
        StartObjectFileRuntime();
        path = folder.Path() + "/level0";
        std::vector<SampleAsset*> objects;
        ObjectFileWriter writer;
        for (int i = 0; i < kObjectCount; ++i) {
            auto* asset = new SampleAsset(MemoryLabel::BaseObject, ObjectCreationMode::Register);
            asset->number = i;
            asset->name = ("object_" + std::to_string(i)).c_str();
            asset->weights.assign(16, static_cast<float>(i));
            writer.AddObject(i + 1, *asset);
            objects.push_back(asset);
        }
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        writer.WriteToBytes(bytes);
        size = bytes.size();
        writer.WriteToFile(path.c_str());
        for (SampleAsset* asset : objects)
            delete asset;
    }
};

GeneratedFile& File()
{
    static GeneratedFile file;
    return file;
}

void BM_OpenAndReadEveryObject(benchmark::State& state)
{
    GeneratedFile& generated = File();
    std::vector<Object*> objects;
    objects.reserve(kObjectCount);
    for (auto _ : state) {
        ObjectFile file;
        if (!file.OpenFile(generated.path.c_str(), nullptr, ObjectFile::kFileBlockSize,
                           ObjectFile::kMaxCachedFileBlocks, 0, 0))
            state.SkipWithError("the generated file was refused");
        for (int i = 1; i <= kObjectCount; ++i) {
            Object* object = nullptr;
            file.ReadObject(i, 2 * i, ObjectCreationMode::Register, true, object);
            objects.push_back(object);
        }
        file.Close();
        state.PauseTiming();
        for (Object* object : objects)
            DestroyObjectAndFree(object);
        objects.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(generated.size));
}
BENCHMARK(BM_OpenAndReadEveryObject)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes through read() in 7168-byte pieces.
void BM_PlainReadOfTheSameBytes(benchmark::State& state)
{
    GeneratedFile& generated = File();
    std::vector<char> buffer(7168);
    for (auto _ : state) {
        const int fd = ::open(generated.path.c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(generated.size));
}
BENCHMARK(BM_PlainReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
