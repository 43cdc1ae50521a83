/*
 * Compares decoding an in-memory Ogg Vorbis file through the sound kit with decoding it through
 * libsndfile directly. Both benchmarks take the bytes from OggFile() before timing starts, then
 * open a decoder, read to the end in equal blocks and close it again in every iteration. The cost
 * of opening the stream is therefore part of both results.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/SoundKit/SoundDecoder.h"
#include "platform/SoundFixtures.h"

// 10 s of a stereo Ogg Vorbis tone at 44.1 kHz decoded as a compressed
// sample plays (the kit's decoder opened on the bytes in memory, read in
// mixer blocks of 1,024 frames) beside libsndfile's own sf_readf_float
// loop over the same bytes and blocks: the kit's share should be the calls
// it makes.
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr uint32_t kBlock = 1024;

const std::vector<uint8_t>& OggFile()
{
    // Encoded on the first call only: 10 s at 44,100 Hz is 441,000 frames.
    static const std::vector<uint8_t> bytes = SoundFixtures::Encode(
        SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate, kChannels, SoundFixtures::Sine(440.0, kRate, kChannels, 10.0, 0.5f));
    return bytes;
}

void BM_DecodeOggThroughKit(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = OggFile();
    std::vector<float> block(size_t(kBlock) * kChannels);
    // Points at the static bytes from OggFile(), which outlive every decoder opened on them.
    SoundKit::DataSource source;
    source.kind = SoundKit::DataSource::kMemory;
    source.data = bytes.data();
    source.size = bytes.size();
    for (auto _ : state) {
        std::unique_ptr<SoundKit::SoundDecoder> decoder;
        if (SoundKit::OpenDecoder(source, SoundKit::kSoundTypeOggVorbis, 0, 0, &decoder) != 0) {
            state.SkipWithError("the kit does not open the file");
            return;
        }
        uint64_t frames = 0;
        // A block that isn't full ends the loop, and starting got at kBlock lets the first read
        // happen. 441,000 frames take 430 full blocks and a last one of 680.
        for (uint32_t got = kBlock; got == kBlock;) {
            decoder->Read(block.data(), kBlock, &got);
            frames += got;
        }
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_DecodeOggThroughKit)->Unit(benchmark::kMillisecond);

void BM_SndfileReadfFloat(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = OggFile();
    std::vector<float> block(size_t(kBlock) * kChannels);
    SoundFixtures::MemoryFile file;
    file.bytes = bytes;
    for (auto _ : state) {
        // The previous pass left the position where its reading stopped, so it goes back to the
        // start before the file is opened again.
        file.position = 0;
        SF_VIRTUAL_IO io = {&SoundFixtures::MemoryFile::Length, &SoundFixtures::MemoryFile::Seek,
                            &SoundFixtures::MemoryFile::Read, &SoundFixtures::MemoryFile::Write,
                            &SoundFixtures::MemoryFile::Tell};
        // libsndfile expects the format field to be zero when it opens a file for reading, and
        // fills the struct in itself.
        SF_INFO info = {};
        SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
        if (sound == nullptr) {
            state.SkipWithError("libsndfile does not open the file");
            return;
        }
        uint64_t frames = 0;
        for (sf_count_t got = kBlock; got == kBlock;) {
            got = sf_readf_float(sound, block.data(), kBlock);
            frames += uint64_t(got);
        }
        // Closed in each pass, as the kit's decoder is when its unique_ptr goes out of scope.
        sf_close(sound);
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_SndfileReadfFloat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
