// The download cache and asset bundles: the CRC pass over a cached entry,
// setting the cache up over many entries, and extracting the bundle of a
// finished download, each beside the plain work it is built on.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Tools/DataBuilder/BundleWriter.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kEntrySize = size_t(20) << 20;
constexpr size_t kPiece = 65536;
constexpr int kEntryCount = 1000;

// A folder under /tmp for the benchmark's files, removed at exit.
const std::string& Scratch()
{
    static const std::string folder = [] {
        std::string pattern = "/tmp/orvane-bundle-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

struct ScratchRemoval {
    ~ScratchRemoval()
    {
        std::error_code ignored;
        fs::remove_all(Scratch(), ignored);
    }
} g_RemoveScratch;

// An entry folder holding two files of 20 MB together.
const std::string& CachedEntry()
{
    static const std::string folder = [] {
        const std::string entry = Scratch() + "/entry";
        fs::create_directories(entry);
        std::vector<char> bytes(kEntrySize / 2);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 2654435761u >> 24);
        for (const char* name : {"CAB-one", "CAB-two"})
            std::ofstream(entry + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return entry;
    }();
    return folder;
}

void BM_CachedEntryCRC20MB(benchmark::State& state)
{
    const CoreString folder = CachedEntry().c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32OfFiles(folder, {"CAB-one", "CAB-two"}));
}
BENCHMARK(BM_CachedEntryCRC20MB)->Unit(benchmark::kMillisecond);

// The baseline: zlib's crc32 over the same files, read in 64 KiB pieces.
void BM_ZlibCRCOfFiles20MB(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kPiece);
    for (auto _ : state) {
        uLong crc = crc32(0, nullptr, 0);
        for (const char* name : {"/CAB-one", "/CAB-two"}) {
            std::FILE* file = std::fopen((CachedEntry() + name).c_str(), "rb");
            for (size_t read; file != nullptr && (read = std::fread(buffer.data(), 1, kPiece, file)) > 0;)
                crc = crc32(crc, buffer.data(), uInt(read));
            if (file != nullptr)
                std::fclose(file);
        }
        benchmark::DoNotOptimize(crc);
    }
}
BENCHMARK(BM_ZlibCRCOfFiles20MB)->Unit(benchmark::kMillisecond);

// A caches folder whose cache holds the entries.
std::string CachesWith(int entries)
{
    const std::string caches = Scratch() + "/caches-" + std::to_string(entries);
    const std::string shared = caches + "/OrvaneCache/Shared";
    if (fs::exists(shared))
        return caches;
    fs::create_directories(shared);
    for (int i = 0; i < entries; ++i) {
        const std::string entry = shared + "/" + std::to_string(i);
        fs::create_directories(entry);
        std::ofstream(entry + "/CAB-" + std::to_string(i)) << "bytes";
        WriteEntryInfo(entry.c_str(), {("CAB-" + std::to_string(i)).c_str()}, CacheTimeNow());
    }
    return caches;
}

double MainThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Setting the cache up as the first use does. The figure is the main thread's
// own time: the scan runs on the cache's thread (which shares the benchmark's
// one core), and finishes off the clock.
void SetUpCache(benchmark::State& state, int entries)
{
    SetCachesFolder(CachesWith(entries).c_str());
    for (auto _ : state) {
        const double start = MainThreadSeconds();
        auto manager = std::make_unique<CachingManager>();
        manager->Initialize();
        benchmark::DoNotOptimize(manager.get());
        state.SetIterationTime(MainThreadSeconds() - start);
        manager.reset();
    }
    SetCachesFolder("");
}

void BM_FirstCachingManager1000Entries(benchmark::State& state) { SetUpCache(state, kEntryCount); }
BENCHMARK(BM_FirstCachingManager1000Entries)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_FirstCachingManagerEmpty(benchmark::State& state) { SetUpCache(state, 0); }
BENCHMARK(BM_FirstCachingManagerEmpty)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A finished 20 MB download of a bundle: its text asset holds the bytes.
WebFileStream* FinishedDownload()
{
    static WebFileStream* stream = [] {
        StartDataBuilderRuntime();
        const std::string folder = Scratch() + "/package";
        const std::vector<std::string> names = {"CAB-bench", "CAB-bench-more"};
        {
            DataBuilder builder(folder);
            builder.AddExternal(names[0], names[1]);
            AssetBundle* bundle = BundleWriter::AddAssetBundle(builder, names[0]);
            auto* text = builder.Create<TextAsset>(names[1], ClassIDs::TextAsset);
            text->SetScriptText(CoreString(kEntrySize, 'b'));
            BundleWriter::AddEntry(builder, *bundle, "big", {names[1], 1});
            std::string error;
            if (!builder.WriteAll(error))
                std::abort();
        }
        std::vector<uint8_t> container;
        std::string error;
        if (!BundleWriter::PackFiles(folder, names, {}, container, error))
            std::abort();
        auto* made = new WebFileStream(nullptr, 0, 0);
        made->AddReference();
        made->Feed(container.data(), container.size(), true);
        made->WaitAndIntegrate();
        return made;
    }();
    return stream;
}

void BM_ExtractBundle20MB(benchmark::State& state)
{
    WebFileStream* stream = FinishedDownload();
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    for (auto _ : state) {
        AssetBundle* bundle = ExtractAssetBundle(stream, "http://127.0.0.1/bench.orvane3d");
        if (bundle == nullptr)
            state.SkipWithError("no bundle");
        state.PauseTiming();
        UnloadAssetBundle(bundle, true);
        state.ResumeTiming();
    }
    SetPersistentManagerInstance(nullptr);
}
BENCHMARK(BM_ExtractBundle20MB)->Unit(benchmark::kMicrosecond);

// The baseline: the download's files registered as memory files, nothing more.
void BM_OpenFilesInMemory20MB(benchmark::State& state)
{
    WebFileStream* stream = FinishedDownload();
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    const std::vector<FileStream::DirectoryEntry> directory = stream->GetBodyStream()->GetDirectory();
    for (auto _ : state) {
        for (const FileStream::DirectoryEntry& entry : directory)
            manager.OpenFileInMemory(entry.name.c_str(), const_cast<uint8_t**>(entry.blocks->PointerTable()),
                                     uint32_t(entry.start), size_t(entry.end));
        state.PauseTiming();
        for (const FileStream::DirectoryEntry& entry : directory)
            manager.CloseNamedFile(entry.name.c_str());
        state.ResumeTiming();
    }
    SetPersistentManagerInstance(nullptr);
}
BENCHMARK(BM_OpenFilesInMemory20MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
