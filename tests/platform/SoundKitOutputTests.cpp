/*
 * These tests run SoundKit from loaded sound to mixed blocks, once on an ALSA device and otherwise
 * on an output that mixes on request. A shared in-memory tone feeds the sounds, LoadTone opens it
 * as a sample or a stream, and the system's DSP clock shows how far mixing has come. The device
 * tests skip themselves where the machine has no suitable device. The memory test counts the kit's
 * allocations in global counters, so it must install its callbacks before it creates a system and
 * compare the totals after releasing it.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Platform/SoundKit/AlsaOutput.h"
#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "tests/platform/SoundFixtures.h"

using namespace SoundKit;

namespace sound_kit_output_tests {

// The function-local static encodes the tone once and keeps it until the program ends. A sound or
// stream opened from the returned bytes therefore never outlives them.
const std::vector<uint8_t>& ToneBytes() {
    static const std::vector<uint8_t> bytes = SoundFixtures::Encode(
        SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, SoundFixtures::Sine(1000.0, 44100, 1, 1.0, 0.5f));
    return bytes;
}

// The memory mode gets a bare pointer, so the byte count has to travel in info.length. A failed
// creation is recorded without ending the calling test, because the ASSERT macros cannot be used
// in a function that returns a value. A caller that needs the sound must check the pointer itself.
Sound* LoadTone(SoundKit::System* system, uint32_t mode) {
    CreateSoundInfo info;
    info.length = static_cast<uint32_t>(ToneBytes().size());
    Sound* sound = nullptr;
    EXPECT_EQ(system->CreateSound(reinterpret_cast<const char*>(ToneBytes().data()), kModeOpenMemory | mode, &info,
                                  &sound),
              kOk);
    return sound;
}

// Runs only where a device opens. It compares the driver count with ListDevices, then lets the
// device pull the mix while the test merely waits.
TEST(SoundKitOutput, TheAlsaDeviceMixesInRealTimeWhereOneOpens) {
    const std::vector<std::string> devices = AlsaOutput::ListDevices();
    if (devices.empty())
        GTEST_SKIP() << "no ALSA PCM device opens on this machine: the device output is not tried";
    EXPECT_EQ(devices.front(), "default");
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    ASSERT_EQ(system->SetOutput(kOutputAlsa), kOk);
    int drivers = 0;
    ASSERT_EQ(system->GetNumDrivers(&drivers), kOk);
    EXPECT_EQ(drivers, static_cast<int>(devices.size()));
    ASSERT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    // A device output is paced by the device: no blocks on request.
    EXPECT_EQ(system->MixBlocks(1), kErrInvalidParam);
    Sound* tone = LoadTone(system, kModeLoopNormal);
    Channel channel;
    ASSERT_EQ(system->PlaySound(tone, false, &channel), kOk);
    uint64_t clock = 0;
    // Polls for at most 200 waits of 10 ms, about two seconds, and stops early once the clock
    // reaches 4096, which is four blocks of 1024. A stalled device thus fails the check below
    // instead of hanging the test.
    for (int wait = 0; wait < 200 && clock < 4096; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system->Update();
        system->GetDSPClock(&clock);
    }
    EXPECT_GE(clock, 4096u);
    uint32_t position = 0;
    // Only the result is checked: how far the tone has played depends on the device's timing.
    EXPECT_EQ(channel.GetPosition(&position, kTimeUnitPCM), kOk);
    EXPECT_EQ(system->Close(), kOk);
    system->Release();
}

// The counterpart of the device test: it needs a machine where ListDevices is empty. No output is
// chosen before the first Init, so the system has to pick one itself.
TEST(SoundKitOutput, DetectionWithoutADeviceRunsSilent) {
    if (!AlsaOutput::ListDevices().empty())
        GTEST_SKIP() << "an ALSA device opens on this machine: detection picks it";
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    // Starts at -1 so that a zero afterwards proves the call wrote the count.
    int drivers = -1;
    ASSERT_EQ(system->GetNumDrivers(&drivers), kOk);
    EXPECT_EQ(drivers, 0);
    ASSERT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    EXPECT_EQ(system->MixBlocks(2), kOk);
    uint64_t clock = 0;
    system->GetDSPClock(&clock);
    // Two requested blocks of 1024 give 2048, with nothing else advancing the clock.
    EXPECT_EQ(clock, 2048u);
    system->Release();
    // Asked for by name, the device output fails to start.
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    // The missing device is expected to show up in Init, not here, so this result is not looked
    // at.
    system->SetOutput(kOutputAlsa);
    EXPECT_EQ(system->Init(100, kInitNormal, nullptr), kErrOutputInit);
    system->Release();
}

// ---- Streams on their thread while the mixer thread renders ---------------

TEST(SoundKitOutput, StreamsDecodeOnTheirThreadWhileTheMixerRenders) {
    // Four looping streams share one system while blocks are mixed and positions change, which
    // makes decoding and rendering overlap. The second half checks what happens to channel handles
    // when a stream is replayed or released.
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    // This output accepts MixBlocks, so the test sets the pace and does not depend on sound
    // hardware.
    system->SetOutput(kOutputNoSound);
    ASSERT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    std::vector<Sound*> streams;
    std::vector<Channel> channels;
    for (int i = 0; i < 4; ++i) {
        Sound* stream = LoadTone(system, kModeCreateStream | kModeLoopNormal);
        ASSERT_NE(stream, nullptr);
        Channel channel;
        ASSERT_EQ(system->PlaySound(stream, false, &channel), kOk);
        streams.push_back(stream);
        channels.push_back(channel);
    }
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(system->MixBlocks(5), kOk);
        // Each round moves one stream in turn: round 7 sends channel 3 to 700 ms. The jump falls
        // between two mixes, so data decoded ahead for the old position has to be replaced while
        // the other streams go on.
        channels[static_cast<size_t>(round % 4)].SetPosition(static_cast<uint32_t>(round * 100), kTimeUnitMs);
    }
    // Playing a stream again takes over its one playback.
    Channel again;
    ASSERT_EQ(system->PlaySound(streams[0], false, &again), kOk);
    bool playing = false;
    // The first handle must turn invalid rather than refer to the new playback of the same stream.
    EXPECT_EQ(channels[0].IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(again.IsPlaying(&playing), kOk);
    // Releasing a stream that is still playing must succeed and end its channel. The mix after it
    // shows that the remaining streams still render.
    EXPECT_EQ(streams[1]->Release(), kOk);
    EXPECT_EQ(channels[1].IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(system->MixBlocks(5), kOk);
    system->Release();
}

// ---- The memory callbacks ---------------------------------------------------

std::atomic<int> g_Allocations[5];
// Counts frees of every type together, to be compared with the sum over g_Allocations. The
// counters are atomic because the kit's own threads may call the callbacks.
std::atomic<int> g_Frees{0};

// Turns a memory type into an index of g_Allocations. Types without a case of their own share slot
// 4, so they still count in the final sum.
int Slot(uint32_t type) {
    switch (type) {
        case kMemoryStreamFile: return 0;
        case kMemoryStreamDecode: return 1;
        case kMemorySample: return 2;
        case kMemoryDSPBuffer: return 3;
        default: return 4;
    }
}

void* CountingAlloc(uint32_t size, uint32_t type) {
    ++g_Allocations[Slot(type)];
    // std::aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up:
    // 100 becomes 115 / 16 * 16 = 112. The block can be given back with std::free, as CountingFree
    // does.
    return std::aligned_alloc(16, (size + 15) / 16 * 16);
}
// A resized block is still ended by one free, so neither counter moves.
void* CountingRealloc(void* pointer, uint32_t size, uint32_t) { return std::realloc(pointer, size); }
void CountingFree(void* pointer, uint32_t) {
    ++g_Frees;
    std::free(pointer);
}

// Checks when the callbacks may be set, that each kind of buffer arrives with its own type, and
// that all blocks are given back.
TEST(SoundKitOutput, TheKitsBuffersGoThroughTheMemoryCallbacksWithTheirTypes) {
    ASSERT_EQ(MemoryInitialize(nullptr, 0, &CountingAlloc, &CountingRealloc, &CountingFree, kMemoryAll), kOk);
    // The refused call must leave the counting callbacks in place, since the counts below rely on
    // them.
    EXPECT_EQ(MemoryInitialize(reinterpret_cast<void*>(16), 64, nullptr, nullptr, nullptr, kMemoryAll),
              kErrInvalidParam);
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    // Fixed once a system object exists.
    EXPECT_EQ(MemoryInitialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll), kErrInitialized);
    system->SetOutput(kOutputNoSound);
    ASSERT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    EXPECT_GT(g_Allocations[Slot(kMemoryDSPBuffer)].load(), 0);
    LoadTone(system, kModeCreateSample);
    EXPECT_GT(g_Allocations[Slot(kMemorySample)].load(), 0);
    Sound* stream = LoadTone(system, kModeCreateStream);
    Channel channel;
    system->PlaySound(stream, false, &channel);
    system->MixBlocks(2);
    EXPECT_GT(g_Allocations[Slot(kMemoryStreamDecode)].load(), 0);
    EXPECT_GT(g_Allocations[Slot(kMemoryStreamFile)].load(), 0);
    // The sample and the stream are not released one by one, so the system's release has to free
    // their buffers too. Only after it can frees equal allocations.
    system->Release();
    int allocations = 0;
    for (const std::atomic<int>& count : g_Allocations)
        allocations += count.load();
    EXPECT_EQ(g_Frees.load(), allocations);
    // With the system gone the call is accepted again, and the null arguments replace the counting
    // callbacks for whatever runs next.
    EXPECT_EQ(MemoryInitialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll), kOk);
}

}  // namespace sound_kit_output_tests

namespace sound_kit_output_tests {

// ALSA's "null" device (no sound card needed where alsa-lib's configuration
// is installed) takes blocks like a device.
TEST(SoundKitOutput, TheAlsaOutputWritesBlocksToAnOpenDevice) {
    AlsaOutput output("null");
    if (output.Open(48000, 2, 1024, 4) != kOk)
        GTEST_SKIP() << "ALSA's null device does not open on this machine";
    // One block is 1024 frames of two channels, hence 2048 floats; Write is given frames, not
    // floats.
    const std::vector<float> block(2048, 0.25f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(output.Write(block.data(), 1024), kOk);
    output.Close();
    EXPECT_EQ(output.Write(block.data(), 1024), kErrUninitialized);
    // Constructing with an unknown name is harmless; the error comes from Open.
    AlsaOutput missing("no-such-device");
    EXPECT_EQ(missing.Open(48000, 2, 1024, 4), kErrOutputInit);
}

}  // namespace sound_kit_output_tests
