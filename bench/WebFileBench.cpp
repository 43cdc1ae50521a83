/*
 * Measures three steps in handling web files, each beside a plain loop or library call doing
 * comparable work: LZMA decoding, feeding a download stream, and turning UTF-8 into UTF-16. The
 * inputs are generated once from fixed rules and kept in statics, so repeated runs work on the
 * same bytes. The stream benchmarks pass data on in pieces of kArrival bytes, and the decoding and
 * download loops fail the run if the result is not whole.
 */
#include <benchmark/benchmark.h>

#include <LzmaDec.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/bundles/CompressedFileStreamMemory.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/core/utility/UnicodeConversion.h"
#include "Tools/DataBuilder/WebFileWriter.h"

// Web files as they arrive: a 20 MB LZMA body decoded through the memory
// body stream in 128 KiB arrivals, beside the decoder run on it into one
// buffer; 20 MB of a stored container fed to a download stream (its worker
// keeping the body in blocks meanwhile), beside copying them; and 1 MB of
// mostly ASCII text turned into UTF-16, beside widening its bytes.

namespace {

constexpr size_t kBodySize = 20u << 20;
constexpr size_t kArrival = 128u << 10;

// Text-like bytes: words of a small alphabet, so LZMA has work to do.
std::vector<uint8_t> TextLike(size_t size)
{
    // The start value is fixed, so every call with the same size gives the same bytes.
    std::vector<uint8_t> bytes(size);
    uint32_t state = 7;
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // Takes the top 8 bits of the state, modulo the 18 characters of the literal, so its
        // closing zero is never picked. The first state is 1,025,555,898, whose top byte is 61; 61
        // % 18 = 7 gives 'h'.
        byte = static_cast<uint8_t>("abcdefghij klmnop\n"[(state >> 24) % 18]);
    }
    return bytes;
}

const std::vector<uint8_t>& CompressedBody()
{
    // The 17 bytes taken off make room for what Body adds around the entry. Both LZMA benchmarks
    // expect exactly kBodySize decoded bytes, so a change to the entry or its name has to keep
    // that total.
    static const std::vector<uint8_t> body = WebFileWriter::Compress(
        WebFileWriter::Body({{"data", TextLike(kBodySize - 4 - 5 - 8)}}));
    return body;
}

// Callbacks in the form the LZMA library expects. The first argument is the allocator object,
// which malloc and free have no use for.
void* Allocate(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* address) { std::free(address); }

void BM_LzmaBodyThroughTheMemoryStream(benchmark::State& state)
{
    const std::vector<uint8_t>& body = CompressedBody();
    for (auto _ : state) {
        // A new stream for each iteration, so creating and destroying it is part of the measured
        // time.
        CompressedFileStreamMemory stream(0);
        for (size_t at = 0; at < body.size(); at += kArrival)
            stream.Write(body.data() + at, std::min(kArrival, body.size() - at));
        benchmark::DoNotOptimize(stream.GetProcessedSize());
        if (stream.GetProcessedSize() != kBodySize)
            state.SkipWithError("the body was not decoded whole");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(BM_LzmaBodyThroughTheMemoryStream)->Unit(benchmark::kMillisecond);

void BM_LzmaDecodeToOneBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& body = CompressedBody();
    std::vector<uint8_t> out(kBodySize);
    ISzAlloc allocator = {&Allocate, &Free};
    for (auto _ : state) {
        CLzmaDec decoder;
        // Construct clears the decoder's pointers, Allocate reads the properties and gets the
        // memory, and Init resets the state for a new stream. The library needs them in this
        // order.
        LzmaDec_Construct(&decoder);
        LzmaDec_Allocate(&decoder, body.data(), LZMA_PROPS_SIZE, &allocator);
        LzmaDec_Init(&decoder);
        // Both sizes are in-out: they go in as the room and input available and come back as the
        // amounts written and read, so they must be set again for each iteration.
        SizeT outSize = out.size();
        // The coded data follows a 13-byte header, whose first LZMA_PROPS_SIZE bytes were given to
        // LzmaDec_Allocate.
        SizeT inSize = body.size() - 13;
        ELzmaStatus status;
        LzmaDec_DecodeToBuf(&decoder, out.data(), &outSize, body.data() + 13, &inSize, LZMA_FINISH_END, &status);
        LzmaDec_Free(&decoder, &allocator);
        benchmark::DoNotOptimize(out.data());
        if (outSize != kBodySize)
            state.SkipWithError("the body was not decoded whole");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(BM_LzmaDecodeToOneBuffer)->Unit(benchmark::kMillisecond);

void BM_FeedTwentyMegabytes(benchmark::State& state)
{
    // The container is only roughly 20 MB, so the throughput below is worked out from file.size(),
    // not kBodySize.
    static const std::vector<uint8_t> file = WebFileWriter::Container({{"data", TextLike(kBodySize - 100)}});
    for (auto _ : state) {
        auto* stream = new WebFileStream(nullptr, 0, 0);
        stream->AddReference();
        // The last argument is true for the final piece alone. With 300,000 bytes the pieces start
        // at 0, 131,072 and 262,144, and only the third reaches the end, as 262,144 + 131,072 is
        // at least 300,000.
        for (size_t at = 0; at < file.size(); at += kArrival)
            stream->Feed(file.data() + at, std::min(kArrival, file.size() - at), at + kArrival >= file.size());
        // Must come before IsComplete is read, because the worker may still be busy with the last
        // pieces.
        stream->WaitAndIntegrate();
        if (!stream->IsComplete())
            state.SkipWithError(("the download did not complete: " + stream->GetErrorText()).c_str());
        stream->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
// Real time is used because part of the work runs on the worker, which the calling thread's CPU
// time would miss. The copy benchmark uses the same clock so that the two can be compared.
BENCHMARK(BM_FeedTwentyMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyTwentyMegabytes(benchmark::State& state)
{
    static const std::vector<uint8_t> from = TextLike(kBodySize);
    std::vector<uint8_t> to(kBodySize);
    for (auto _ : state) {
        for (size_t at = 0; at < from.size(); at += kArrival)
            std::memcpy(to.data() + at, from.data() + at, std::min(kArrival, from.size() - at));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(BM_CopyTwentyMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A megabyte of text: ASCII with an accented letter every 64 bytes.
const std::string& MostlyAscii()
{
    static const std::string text = [] {
        std::string out;
        while (out.size() < (1u << 20)) {
            // Each round adds 62 + 2 = 64 bytes, so 16,384 rounds give exactly 1,048,576 bytes.
            out.append(62, 'e');
            out.append("\xC3\xA9");
        }
        return out;
    }();
    return text;
}

void BM_Utf8ToUtf16Megabyte(benchmark::State& state)
{
    const std::string& text = MostlyAscii();
    // One unit per byte is always enough: UTF-8 sequences of one to three bytes become one unit,
    // and those of four bytes become two.
    std::vector<char16_t> units(text.size());
    for (auto _ : state) {
        size_t count = 0;
        Utf8ToUtf16(text.data(), text.size(), units.data(), count);
        benchmark::DoNotOptimize(units.data());
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16Megabyte);

void BM_WidenMegabyte(benchmark::State& state)
{
    const std::string& text = MostlyAscii();
    std::vector<char16_t> units(text.size());
    for (auto _ : state) {
        // Read as unsigned bytes, because where char is signed 0xC3 would widen to 0xFFC3. Nothing
        // is decoded here: the two bytes of an accented letter become two units, so this loop
        // writes 64 units where the real conversion writes 63.
        const auto* from = reinterpret_cast<const uint8_t*>(text.data());
        char16_t* to = units.data();
        for (size_t i = 0; i < text.size(); ++i)
            to[i] = from[i];
        benchmark::DoNotOptimize(units.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_WidenMegabyte);

}  // namespace

BENCHMARK_MAIN();
