/*
 * Compares recording into a command stream with plain copies of the same amount of data. The first
 * pair passes records through a ring between two threads and sets that beside a single memcpy; the
 * second has a device client record matrix commands and sets that beside writing ids and matrices
 * into an array. The ring and the client are set up outside the timed loops, so the figures cover
 * steady use.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/threaded/CommandStreamBuffer.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"

namespace {

constexpr uint32_t kRecordBytes = 64;
constexpr int kRecords = 100000;
// The ring holds 8,388,608 bytes and one pass writes 6,400,000. The ring is kept across
// iterations, so later passes run over its end.
constexpr uint32_t kRingBytes = 0x800000;

std::vector<uint8_t>& Payload()
{
    // The bytes are built on the first call and shared afterwards; callers fetch them before their
    // timed loop.
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data(size_t(kRecords) * kRecordBytes);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 13);
        return data;
    }();
    return bytes;
}

// 100,000 records of 64 bytes from this thread to a reader thread through the
// client's default ring, submitted every 16 records and released every 16.
void BM_RingTwoThreads64ByteRecords(benchmark::State& state)
{
    const uint8_t* source = Payload().data();
    CommandStreamBuffer ring;
    ring.Create(CommandStreamMode::ThreadedRing, kRingBytes);
    std::vector<uint8_t> sink(kRecordBytes);
    for (auto _ : state) {
        // The reader is started and joined in each iteration, so that cost is included, spread
        // over 100,000 records.
        std::thread reader([&] {
            for (int i = 0; i < kRecords; ++i) {
                std::memcpy(sink.data(), ring.GetReadDataPointer(kRecordBytes, 4), kRecordBytes);
                if (i % 16 == 15)
                    ring.ReadReleaseData();
            }
            // Releases a tail shorter than 16 records. With 100,000 = 6,250 * 16 there is none,
            // but another record count may leave one.
            ring.ReadReleaseData();
        });
        for (int i = 0; i < kRecords; ++i) {
            std::memcpy(ring.GetWriteDataPointer(kRecordBytes, 4), source + size_t(i) * kRecordBytes, kRecordBytes);
            if (i % 16 == 15)
                ring.WriteSubmitData();
        }
        // Submits what the loop left over. If a tail stayed unsubmitted, the reader would keep
        // waiting for it and the join would not return.
        ring.WriteSubmitData();
        reader.join();
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRecords) * kRecordBytes);
}
BENCHMARK(BM_RingTwoThreads64ByteRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same bytes copied once on one thread.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& source = Payload();
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int kMatrices = 1000;

Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    m.MakeTranslation(Vector3f(1.0f, 2.0f, 3.0f));
    return m;
}

// 1,000 SetWorldMatrix calls recorded by a client: an id and a 64-byte block
// each, written without a lock.
void BM_ClientRecordSetWorldMatrix1000(benchmark::State& state)
{
    GfxDeviceClient client(false, true, 0, nullptr);
    client.BeginRecording();
    const Matrix4x4f matrix = TestMatrix();
    for (auto _ : state) {
        // Starting the stream over keeps each iteration at the same 1,000 commands instead of
        // appending to the last ones.
        client.GetCurrentStream().Reset();
        for (int i = 0; i < kMatrices; ++i)
            client.SetWorldMatrix(matrix);
        benchmark::DoNotOptimize(client.GetCurrentStream().GetBuffer());
    }
}
BENCHMARK(BM_ClientRecordSetWorldMatrix1000);

// The same bytes written into a plain array.
void BM_PlainArrayIdAndMatrix1000(benchmark::State& state)
{
    // A record is a 4-byte id and a 64-byte matrix, 68 bytes, so the array takes 68,000.
    std::vector<uint8_t> bytes(size_t(kMatrices) * 68);
    const Matrix4x4f matrix = TestMatrix();
    for (auto _ : state) {
        uint8_t* out = bytes.data();
        for (int i = 0; i < kMatrices; ++i) {
            const uint32_t id = kGfxCmdSetWorldMatrix;
            std::memcpy(out, &id, 4);
            std::memcpy(out + 4, &matrix, 64);
            out += 68;
            // The barrier after each record keeps the compiler from merging or dropping writes
            // across records.
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_PlainArrayIdAndMatrix1000);

}  // namespace

int main(int argc, char** argv)
{
    // The calling thread is initialized before any benchmark allocates, which is why main is
    // written out here instead of using the library's macro.
    GetAllocationManager().ThreadInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
