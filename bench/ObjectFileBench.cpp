/*
 * Writes three files of the same 10,000 objects, one per Layout, and times opening each and
 * reading all its objects back. Each file is built once, before any timed loop, and then shared by
 * every run. One routine serves all three layouts, so their results differ only by the file read.
 * Throughput is reckoned from the size of the file, which lets the object reads be set against the
 * plain read of the same bytes.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "persistence/ObjectFileTestSupport.h"
#include "TemporaryFolder.h"

// Opening a serialized file of 10,000 small objects (about 1 MB) and reading
// every object, beside reading the same bytes with plain read() calls. The file
// is written once and stays in the page cache (warm).
//
// Files with type trees: the same objects stored in the class's own layout
// (the trees match: read as the class reads them) and in an older layout
// (a renamed field, a field since removed, one since added: read by the
// stored trees).

namespace {

constexpr int kObjectCount = 10000;

// SampleAsset as an older release stored it: "m_Count" for "m_Number", a
// field since removed, no "m_Link" yet.
class OlderSampleAsset : public Object {
public:
    // Registers itself as a live object on construction, as the SampleAsset objects of the other
    // layouts do.
    OlderSampleAsset() : Object(MemoryLabel::BaseObject, ObjectCreationMode::Register) {}
    // Reports SampleAsset's id, so the file records these objects under that class and they are
    // read back as SampleAsset.
    ClassID GetClassID() const override { return SampleAsset::kClassID; }

    int32_t count = 0;
    CoreString name;
    int32_t retired = 0;
    std::vector<float> weights;
    bool flag = false;

    // The data and the type tree both go through this one function, so the tree always describes
    // what was written. The order of the calls is the stored order.
    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(retired, "m_Retired");
        transfer.Transfer(weights, "m_Weights");
        transfer.Transfer(flag, "m_Flag");
        // The flag before it is a single byte, so the stream is padded back to a multiple of four.
        transfer.AlignTo4();
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override { TransferFields(transfer); }
};

enum class Layout { Plain, MatchingTrees, OlderTrees };

struct GeneratedFile {
    // Declared before path because the file lies inside it, and kept as a member so that the
    // folder lasts as long as the file is needed.
    TemporaryFolder folder;
    std::string path;
    size_t size = 0;

    explicit GeneratedFile(Layout layout)
    {
        // Has to come before the objects below are created.
        StartObjectFileRuntime();
        // Links the stored name m_Count to today's m_Number, so that the older file's count can
        // find its field.
        RegisterFieldRename("SampleAsset", "m_Count", "m_Number");
        path = folder.Path() + "/level0";
        std::vector<Object*> objects;
        ObjectFileWriter writer;
        writer.SetWriteTypeTrees(layout != Layout::Plain);
        for (int i = 0; i < kObjectCount; ++i) {
            // Names run from object_0 to object_9999, so their lengths, and with them the object
            // sizes, vary a little.
            const CoreString name = ("object_" + std::to_string(i)).c_str();
            if (layout == Layout::OlderTrees) {
                auto* asset = new OlderSampleAsset;
                asset->count = i;
                asset->name = name;
                asset->weights.assign(16, static_cast<float>(i));
                objects.push_back(asset);
            } else {
                auto* asset = new SampleAsset(MemoryLabel::BaseObject, ObjectCreationMode::Register);
                asset->number = i;
                asset->name = name;
                asset->weights.assign(16, static_cast<float>(i));
                objects.push_back(asset);
            }
            // File ids start at 1: the object made at i = 0 gets id 1, the last gets 10000. The
            // reading loop counts over the same range.
            writer.AddObject(i + 1, *objects.back());
        }
        // Written to memory once just to learn the size, which the throughput figures need.
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        writer.WriteToBytes(bytes);
        size = bytes.size();
        writer.WriteToFile(path.c_str());
        // The writer was given references to these objects, so they are deleted only after both
        // writes are done.
        for (Object* object : objects)
            delete object;
    }
};

// The first call builds all three files, whichever is asked for. Callers fetch theirs before the
// timed loop, so that cost is not measured.
GeneratedFile& File(Layout layout = Layout::Plain)
{
    static GeneratedFile plain(Layout::Plain);
    static GeneratedFile matching(Layout::MatchingTrees);
    static GeneratedFile older(Layout::OlderTrees);
    return layout == Layout::Plain ? plain : layout == Layout::MatchingTrees ? matching : older;
}

void OpenAndReadEveryObject(benchmark::State& state, Layout layout)
{
    GeneratedFile& generated = File(layout);
    std::vector<Object*> objects;
    // Room for every object up front, so that push_back never reallocates inside the timed loop.
    objects.reserve(kObjectCount);
    for (auto _ : state) {
        ObjectFile file;
        if (!file.OpenFile(generated.path.c_str(), nullptr, ObjectFile::kFileBlockSize,
                           ObjectFile::kMaxCachedFileBlocks, 0, 0))
            state.SkipWithError("the generated file was refused");
        for (int i = 1; i <= kObjectCount; ++i) {
            Object* object = nullptr;
            // The second number is twice the first, so it runs from 2 to 20000. The same numbers
            // return on every iteration, by which time the earlier objects have been destroyed.
            file.ReadObject(i, 2 * i, ObjectCreationMode::Register, true, object);
            objects.push_back(object);
        }
        file.Close();
        // Closing the file is timed, but destroying the objects is not, as the plain read has
        // nothing to match it.
        state.PauseTiming();
        for (Object* object : objects)
            DestroyObjectAndFree(object);
        objects.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(generated.size));
}

void BM_OpenAndReadEveryObject(benchmark::State& state) { OpenAndReadEveryObject(state, Layout::Plain); }
BENCHMARK(BM_OpenAndReadEveryObject)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadEveryObjectMatchingTrees(benchmark::State& state)
{
    OpenAndReadEveryObject(state, Layout::MatchingTrees);
}
BENCHMARK(BM_OpenAndReadEveryObjectMatchingTrees)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadEveryObjectOlderTrees(benchmark::State& state)
{
    OpenAndReadEveryObject(state, Layout::OlderTrees);
}
BENCHMARK(BM_OpenAndReadEveryObjectOlderTrees)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes through read() in 7168-byte pieces.
void BM_PlainReadOfTheSameBytes(benchmark::State& state)
{
    GeneratedFile& generated = File();
    std::vector<char> buffer(7168);
    for (auto _ : state) {
        // Opened and closed within the timing, as the object file is in the benchmarks above.
        const int fd = ::open(generated.path.c_str(), O_RDONLY);
        size_t total = 0;
        // Stops at 0, the end of the file, and also on a negative result, which is never added to
        // the unsigned total.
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
