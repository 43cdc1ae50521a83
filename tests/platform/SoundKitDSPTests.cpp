/*
 * Checks the sound kit's DSP units in three settings: called directly through Process, chained on
 * channel groups inside the mixer, and as 3D reverb zones heard in a rendered WAV file. Test
 * signals are built in memory, sent through a unit or the whole graph, and judged by RMS level, by
 * exact samples or by the returned codes. Kit owns the System through which units, groups, sounds
 * and zones are made, and releasing it ends their use. In the mixer tests MixBlocks advances
 * rendering by a fixed number of blocks, and a Tap on the master group collects what arrives
 * there. Custom callbacks find the test's own record through the unit's user data.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/SoundFixtures.h"

using namespace SoundKit;
using namespace SoundFixtures;

namespace sound_kit_dsp_tests {

// Kit passes no rate to the System, so frame positions worked out from this value (10 ms is frame
// 480, 100 ms is frame 4800) hold only while the kit runs at 48 kHz by default.
constexpr int kRate = 48000;
// Counted in frames, not samples: a stereo block is 2048 floats. It has to match the mixer's own
// block size, because tests turn a MixBlocks count into buffer offsets with it.
constexpr uint32_t kBlock = 1024;

// Takes an amplitude ratio, so half is about -6 dB. The floor turns silence into -600 dB instead
// of minus infinity, which keeps differences between two levels finite.
double Decibels(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-30)); }

// A kit that renders on request; with a path, into that WAV file.
class Kit {
public:
    // The output, and the file path when there is one, are chosen before Init. Failures are
    // recorded with EXPECT because googletest's ASSERT macros return from the function, which a
    // constructor does not allow.
    explicit Kit(const std::string& wavPath = std::string()) {
        EXPECT_EQ(SoundKit::System::Create(&m_System), kOk);
        if (wavPath.empty()) {
            EXPECT_EQ(m_System->SetOutput(kOutputNoSound), kOk);
        } else {
            EXPECT_EQ(m_System->SetOutput(kOutputWavWriter), kOk);
            EXPECT_EQ(m_System->SetWavOutputPath(wavPath), kOk);
        }
        EXPECT_EQ(m_System->Init(32, kInitNormal, nullptr), kOk);
    }
    ~Kit() { Close(); }

    // Clearing the pointer lets the destructor run after an explicit Close without releasing the
    // System twice.
    void Close() {
        if (m_System != nullptr)
            m_System->Release();
        m_System = nullptr;
    }

    SoundKit::System* operator->() { return m_System; }

    // Gives null when creation fails, since EXPECT records the failure and goes on. The helper
    // keeps no list of units; those a test does not release itself are left to the System's
    // release.
    DSP* Unit(int32_t type) {
        DSP* unit = nullptr;
        EXPECT_EQ(m_System->CreateDSPByType(type, &unit), kOk);
        return unit;
    }

    // The description lives only for this call, while userData is the very pointer the callback
    // later gets back from GetUserData.
    DSP* Custom(DSPReadCallback read, void* userData) {
        DSPDescription description;
        description.read = read;
        description.userData = userData;
        DSP* unit = nullptr;
        EXPECT_EQ(m_System->CreateDSP(&description, &unit), kOk);
        return unit;
    }

    // A looping mono sine at the mixer's rate, amplitude 0.5, playing.
    Channel PlaySine(double frequency) {
        // One second of a whole number of hertz holds whole cycles, so the last frame of the loop
        // runs smoothly into the first. A frequency such as 440.5 would jump at the seam and add a
        // click to the level measurements.
        const std::vector<uint8_t> bytes =
            Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 1, Sine(frequency, kRate, 1, 1.0, 0.5f));
        CreateSoundInfo info;
        // In memory mode the first argument of CreateSound is a data pointer, not a name, so the
        // byte count has to travel in the info. The vector is gone when this helper returns
        // although the channel plays on, so the helper depends on CreateSound having taken what it
        // needs by then.
        info.length = static_cast<uint32_t>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(reinterpret_cast<const char*>(bytes.data()),
                                        kModeOpenMemory | kModeSoftware | kModeLoopNormal, &info, &sound),
                  kOk);
        Channel channel;
        EXPECT_EQ(m_System->PlaySound(sound, false, &channel), kOk);
        return channel;
    }

    // A new group playing a looping sine of its own.
    ChannelGroup* GroupPlayingSine(const char* name, double frequency) {
        // The sine starts outside the group and is moved into it before the test asks for a block,
        // so the group's units get the tone from its beginning.
        ChannelGroup* group = nullptr;
        EXPECT_EQ(m_System->CreateChannelGroup(name, &group), kOk);
        EXPECT_EQ(PlaySine(frequency).SetChannelGroup(group), kOk);
        return group;
    }

    ChannelGroup* Master() {
        ChannelGroup* master = nullptr;
        EXPECT_EQ(m_System->GetMasterChannelGroup(&master), kOk);
        return master;
    }

private:
    SoundKit::System* m_System = nullptr;
};

// Interleaved stereo of a sine in both channels.
std::vector<float> StereoSine(double frequency, double seconds) { return Sine(frequency, kRate, 2, seconds, 0.5f); }

// Runs a unit over a signal in mixer-sized blocks.
std::vector<float> RunBlocks(DSP* unit, const std::vector<float>& in, int channels) {
    // The unit keeps its state from one call to the next, so delays longer than a block still come
    // out in the right place. Output has the size of the input, which presumes equal channel
    // counts on both sides.
    std::vector<float> out(in.size());
    const size_t frames = in.size() / size_t(channels);
    for (size_t at = 0; at < frames; at += kBlock) {
        // The last block may be shorter: 4800 frames run as four blocks of 1024 and one of 704.
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(kBlock, frames - at));
        // The pointers advance in samples (at * channels) while the length argument counts frames.
        EXPECT_EQ(unit->Process(in.data() + at * channels, out.data() + at * channels, count, channels), kOk);
    }
    return out;
}

// The gain in dB of a unit on a steady sine, measured after a settling
// quarter second.
double ToneGainDb(DSP* unit, double frequency) {
    const std::vector<float> in = StereoSine(frequency, 1.0);
    std::vector<float> out = RunBlocks(unit, in, 2);
    // 12,000 frames, or 24,000 samples. Multiplying by the channel count keeps the offset even, so
    // channel 0 is still the left side in the cut vectors.
    const size_t skip = size_t(kRate / 4) * 2;
    const std::vector<float> settledIn(in.begin() + long(skip), in.end());
    const std::vector<float> settledOut(out.begin() + long(skip), out.end());
    // Both sides carry the same sine, so a difference here means the unit mixes up or shares its
    // per-channel state.
    EXPECT_NEAR(Rms(settledOut, 2, 0), Rms(settledOut, 2, 1), 1e-6);
    return Decibels(Rms(settledOut, 2, 0) / Rms(settledIn, 2, 0));
}

// ---- The built-in units on their own ------------------------------------

struct FilterCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of characters
    // googletest accepts there.
    const char* name;
    int32_t type;
    float cutoff;
    double frequency;
    double minimumDb;
    double maximumDb;
};

// The bounds follow from a second-order filter, which falls 12 dB an octave: 8 kHz is three
// octaves above 1 kHz, about -36 dB, and 200 Hz is 2.3 octaves below it, about -28 dB. At the
// cutoff the gain equals Q, so Q 1 gives 0 dB. The lower bound of -200 dB also fails a unit that
// outputs pure silence, which Decibels reports as -600.
const FilterCase kFilterCases[] = {
    {"lowPassKeeps200Hz", kDSPTypeLowPass, 1000.0f, 200.0, -0.5, 0.5},
    {"lowPassCuts8kHz", kDSPTypeLowPass, 1000.0f, 8000.0, -200.0, -24.0},
    {"highPassKeeps8kHz", kDSPTypeHighPass, 1000.0f, 8000.0, -0.5, 0.5},
    {"highPassCuts200Hz", kDSPTypeHighPass, 1000.0f, 200.0, -200.0, -24.0},
    {"lowPassAtItsCutoffRingsAtQ1", kDSPTypeLowPass, 1000.0f, 1000.0, -0.5, 0.5},
};

class SoundKitFilterUnit : public testing::TestWithParam<FilterCase> {};

TEST_P(SoundKitFilterUnit, ResonantBiquadAtQ1) {
    const FilterCase& c = GetParam();
    Kit kit;
    DSP* unit = kit.Unit(c.type);
    ASSERT_EQ(unit->SetParameter(0, c.cutoff), kOk);
    ASSERT_EQ(unit->SetParameter(1, 1.0f), kOk);
    const double gain = ToneGainDb(unit, c.frequency);
    EXPECT_GE(gain, c.minimumDb);
    EXPECT_LE(gain, c.maximumDb);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundKitFilterUnit, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(SoundKitUnits, AnEchoOf100msWithDecayHalfBringsAnImpulseBackWholeThenAtHalf) {
    Kit kit;
    DSP* echo = kit.Unit(kDSPTypeEcho);
    // Parameter 0 is the delay in milliseconds, 1 the decay, 3 the dry level and 4 the wet level.
    // The dry level is zero so that the impulse itself does not appear at frame 0.
    ASSERT_EQ(echo->SetParameter(0, 100.0f), kOk);
    ASSERT_EQ(echo->SetParameter(1, 0.5f), kOk);
    ASSERT_EQ(echo->SetParameter(3, 0.0f), kOk);  // the echoes alone
    ASSERT_EQ(echo->SetParameter(4, 1.0f), kOk);
    // 48,000 samples make 24,000 frames, which leaves room for the third echo at frame 14,400.
    std::vector<float> in(size_t(kRate) * 2 / 2, 0.0f);  // half a second, stereo
    in[0] = 1.0f;
    in[1] = 1.0f;
    const std::vector<float> out = RunBlocks(echo, in, 2);
    // The echoes are due at frames 4800, 9600 and 14,400. Decay acts only on what is fed back, so
    // the first return is whole and the next ones are 0.5 and 0.25. None of these frames starts a
    // 1024-frame block, so the delay line must carry over block borders correctly.
    const size_t at100 = size_t(kRate / 10), at200 = 2 * at100, at300 = 3 * at100;
    for (int c = 0; c < 2; ++c) {
        EXPECT_FLOAT_EQ(out[size_t(c)], 0.0f);
        EXPECT_FLOAT_EQ(out[at100 * 2 + size_t(c)], 1.0f);
        EXPECT_FLOAT_EQ(out[at200 * 2 + size_t(c)], 0.5f);
        EXPECT_FLOAT_EQ(out[at300 * 2 + size_t(c)], 0.25f);
    }
    // Nothing between the echoes.
    double between = 0.0;
    // Starts after the impulse and stops just before the first echo. Exact zero is expected
    // because the delay line holds nothing but zeros for this stretch.
    for (size_t i = 1; i < at100; ++i)
        between += std::fabs(out[i * 2]);
    EXPECT_EQ(between, 0.0);
}

TEST(SoundKitUnits, TheDistortionSoftClipsHarderAsItsLevelRises) {
    Kit kit;
    DSP* unit = kit.Unit(kDSPTypeDistortion);
    const std::vector<float> in = {-1.0f, -0.5f, 0.0f, 0.25f, 0.5f, 1.0f};
    std::vector<float> out(in.size());
    ASSERT_EQ(unit->SetParameter(0, 0.0f), kOk);
    ASSERT_EQ(unit->Process(in.data(), out.data(), uint32_t(in.size()), 1), kOk);
    // At level 0 the unit must be the identity to the last bit, not merely close.
    EXPECT_EQ(out, in);
    // Starting from the undistorted value means that even the lowest level has to make 0.5 louder.
    float previousHalf = 0.5f;
    // The last level is the end of the range. If the curve broke down there and gave NaN, both the
    // GT and the LE comparison below would fail.
    for (float level : {0.25f, 0.5f, 0.9f, 1.0f}) {
        ASSERT_EQ(unit->SetParameter(0, level), kOk);
        ASSERT_EQ(unit->Process(in.data(), out.data(), uint32_t(in.size()), 1), kOk);
        EXPECT_GT(out[4], previousHalf) << level;  // 0.5 comes out louder
        EXPECT_LE(std::fabs(out[5]), 1.0001f) << level;  // full scale stays full scale
        // The curve must be symmetric about zero: -0.5 comes out as the exact mirror of +0.5.
        EXPECT_FLOAT_EQ(out[1], -out[4]) << level;
        previousHalf = out[4];
    }
    ASSERT_EQ(unit->SetParameter(0, 0.5f), kOk);
    ASSERT_EQ(unit->Process(in.data(), out.data(), uint32_t(in.size()), 1), kOk);
    EXPECT_FLOAT_EQ(out[4], 0.75f);  // k = 2: 3 x 0.5 / 2
}

TEST(SoundKitUnits, AChorusTapWithoutDepthIsTheInputDelayed) {
    Kit kit;
    DSP* chorus = kit.Unit(kDSPTypeChorus);
    // By index: 0 is the dry level, 1 to 3 are the levels of the three taps, 4 is the delay in
    // milliseconds and 6 the depth. Only the first tap is open and it does not move, so the unit
    // is a plain 10 ms delay.
    const float parameters[] = {0.0f, 1.0f, 0.0f, 0.0f, 10.0f, 0.8f, 0.0f};
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(chorus->SetParameter(i, parameters[i]), kOk);
    std::vector<float> in(size_t(kRate) / 10, 0.0f);  // mono, 100 ms
    in[0] = 1.0f;
    const std::vector<float> out = RunBlocks(chorus, in, 1);
    EXPECT_NEAR(out[480], 1.0f, 1e-5);  // 10 ms
    // Sums everything except frame 480, so a second tap, leaked dry signal or an echo smeared over
    // its neighbours would show up.
    double elsewhere = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
        elsewhere += i == 480 ? 0.0 : std::fabs(out[i]);
    EXPECT_NEAR(elsewhere, 0.0, 1e-5);

    // The three taps swing apart once the LFO has depth.
    ASSERT_EQ(chorus->SetParameter(2, 1.0f), kOk);
    ASSERT_EQ(chorus->SetParameter(3, 1.0f), kOk);
    ASSERT_EQ(chorus->SetParameter(6, 0.5f), kOk);
    const std::vector<float> swung = RunBlocks(chorus, in, 1);
    int echoes = 0;
    // Counts rises through 0.05 rather than loud samples, so an impulse spread over two
    // neighbouring frames, say 0.6 and 0.4, is still one echo. At least two are asked for, not
    // three, as taps that land next to each other merge into one rise.
    for (size_t i = 1; i < swung.size(); ++i)
        echoes += std::fabs(swung[i]) > 0.05f && std::fabs(swung[i - 1]) <= 0.05f ? 1 : 0;
    EXPECT_GE(echoes, 2);
}

// The level in dB of an impulse's tail over a window.
double TailDb(const std::vector<float>& out, double fromSeconds, double toSeconds) {
    // The time is cut to whole frames before doubling, so the window starts on a left sample: 0.2
    // s is frame 9600, sample 19,200. The level is relative to amplitude 1, not to the impulse's
    // own RMS.
    const std::vector<float> window(out.begin() + long(fromSeconds * kRate) * 2, out.begin() + long(toSeconds * kRate) * 2);
    return Decibels(Rms(window, 2, 0));
}

struct DecayCase {
    float decayTime;
    double minimumDrop;  // dB from 0.2-0.3 s to 0.7-0.8 s
    double maximumDrop;
};

class SoundKitReverbUnit : public testing::TestWithParam<DecayCase> {};

TEST_P(SoundKitReverbUnit, TheTailFallsAtTheRateOfItsDecayTime) {
    const DecayCase& c = GetParam();
    Kit kit;
    DSP* reverb = kit.Unit(kDSPTypeReverb);
    ASSERT_EQ(reverb->SetParameter(0, -10000.0f), kOk);  // no dry
    ASSERT_EQ(reverb->SetParameter(1, 0.0f), kOk);       // room
    ASSERT_EQ(reverb->SetParameter(3, c.decayTime), kOk);
    // A ratio of 1 lets highs decay as slowly as the rest, so the measured slope depends on the
    // decay time alone.
    ASSERT_EQ(reverb->SetParameter(4, 1.0f), kOk);
    std::vector<float> in(size_t(kRate) * 2, 0.0f);  // one second, stereo
    in[0] = in[1] = 1.0f;
    const std::vector<float> out = RunBlocks(reverb, in, 2);
    // 60 dB over the decay time: half a second later the tail is lower by 30 / decay.
    const double drop = TailDb(out, 0.2, 0.3) - TailDb(out, 0.7, 0.8);
    EXPECT_GE(drop, c.minimumDrop);
    EXPECT_LE(drop, c.maximumDrop);
    // The late reverb starts after the reflections and reverb delays.
    EXPECT_LT(TailDb(out, 0.0, 0.05), -120.0);
    // Together with the check above this brackets the onset: silence up to 50 ms, sound from 60
    // ms, and the stretch between is left open.
    EXPECT_GT(TailDb(out, 0.06, 0.2), -60.0);
    EXPECT_GT(Rms(out, 2, 1), 0.0);
}

// The two windows lie half a second apart, so the expected drops are 60 dB for 0.5 s, 30 dB for 1
// s and 7.5 dB for 4 s. Each range lies around its figure, as the tail of a single impulse is
// uneven.
INSTANTIATE_TEST_SUITE_P(Cases, SoundKitReverbUnit,
                         testing::Values(DecayCase{0.5f, 45.0, 75.0}, DecayCase{1.0f, 22.0, 38.0},
                                         DecayCase{4.0f, 4.0, 11.0}));

TEST(SoundKitUnits, AReverbWithoutRoomOrADecayHFRatioBelowOneDampsHighs) {
    Kit kit;
    DSP* reverb = kit.Unit(kDSPTypeReverb);
    // Room -10000 (its value at creation): only the dry signal.
    const std::vector<float> in = StereoSine(440.0, 0.2);
    // Exact equality means the room at its lowest value adds nothing at all, not just something
    // very quiet.
    EXPECT_EQ(RunBlocks(reverb, in, 2), in);

    // A short HF decay leaves less of an 8 kHz tone's tail than of a 300 Hz one.
    auto tailOf = [&](double frequency, float hfRatio) {
        // A new unit for each measurement keeps the tail of an earlier burst out of the next one.
        DSP* unit = kit.Unit(kDSPTypeReverb);
        EXPECT_EQ(unit->SetParameter(0, -10000.0f), kOk);
        EXPECT_EQ(unit->SetParameter(1, 0.0f), kOk);
        EXPECT_EQ(unit->SetParameter(4, hfRatio), kOk);
        std::vector<float> burst = StereoSine(frequency, 1.0);
        // Silences everything after the first 100 ms (sample 9600), so the window at 0.5 to 0.6 s
        // holds only tail.
        std::fill(burst.begin() + kRate / 10 * 2, burst.end(), 0.0f);
        return TailDb(RunBlocks(unit, burst, 2), 0.5, 0.6);
    };
    // Taking the 300 Hz tail from the 8 kHz one removes the overall level. What remains at ratio 1
    // is the unit's own colouring, and the ratio of 0.1 has to push the highs at least 10 dB below
    // that baseline.
    const double flat = tailOf(8000.0, 1.0f) - tailOf(300.0, 1.0f);
    const double damped = tailOf(8000.0, 0.1f) - tailOf(300.0, 0.1f);
    EXPECT_LT(damped, flat - 10.0);
}

TEST(SoundKitUnits, ParametersByIndexAreHeldInRangeAndRefuseWhatIsNotANumber) {
    Kit kit;
    struct Case {
        int32_t type;
        int count;
        int index;
        float initial;
        float set;
        float stored;
    };
    // Columns: type, parameter count, index, value at creation, value set, value read back. Some
    // rows leave the range on one side and come back at its limit, such as 30,000 to 22,000 or 3
    // to 10; others stay inside it and must come back unchanged.
    const Case cases[] = {
        {kDSPTypeLowPass, 2, 0, 5000.0f, 30000.0f, 22000.0f},  {kDSPTypeLowPass, 2, 1, 1.0f, 0.5f, 1.0f},
        {kDSPTypeHighPass, 2, 0, 5000.0f, 5.0f, 10.0f},        {kDSPTypeEcho, 5, 0, 500.0f, 3.0f, 10.0f},
        {kDSPTypeEcho, 5, 0, 500.0f, 6000.0f, 5000.0f},        {kDSPTypeEcho, 5, 4, 1.0f, 0.25f, 0.25f},
        {kDSPTypeDistortion, 1, 0, 0.5f, 2.0f, 1.0f},          {kDSPTypeChorus, 7, 4, 40.0f, 0.0f, 0.1f},
        {kDSPTypeChorus, 7, 6, 0.03f, 0.5f, 0.5f},             {kDSPTypeReverb, 14, 1, -10000.0f, 500.0f, 0.0f},
        {kDSPTypeReverb, 14, 3, 1.0f, 1.49f, 1.49f},           {kDSPTypeReverb, 14, 13, 250.0f, 5.0f, 20.0f},
    };
    for (const Case& c : cases) {
        DSP* unit = kit.Unit(c.type);
        int count = 0;
        ASSERT_EQ(unit->GetNumParameters(&count), kOk);
        EXPECT_EQ(count, c.count) << c.type;
        float value = 0.0f;
        ASSERT_EQ(unit->GetParameter(c.index, &value), kOk);
        EXPECT_FLOAT_EQ(value, c.initial) << c.type << " " << c.index;
        // A finite value outside the range is still a success; the unit stores the nearest limit.
        // Refusal is kept for NaN, infinity and indices outside 0 to count - 1.
        EXPECT_EQ(unit->SetParameter(c.index, c.set), kOk);
        ASSERT_EQ(unit->GetParameter(c.index, &value), kOk);
        EXPECT_FLOAT_EQ(value, c.stored) << c.type << " " << c.index;
        EXPECT_EQ(unit->SetParameter(c.index, std::nanf("")), kErrInvalidParam);
        EXPECT_EQ(unit->SetParameter(c.index, INFINITY), kErrInvalidParam);
        EXPECT_EQ(unit->SetParameter(count, 1.0f), kErrInvalidParam);
        EXPECT_EQ(unit->SetParameter(-1, 1.0f), kErrInvalidParam);
        EXPECT_EQ(unit->GetParameter(count, &value), kErrInvalidParam);
        // Reads the value once more to show that the refused calls left it alone.
        ASSERT_EQ(unit->GetParameter(c.index, &value), kOk);
        EXPECT_FLOAT_EQ(value, c.stored);
        int32_t type = 0;
        EXPECT_EQ(unit->GetType(&type), kOk);
        EXPECT_EQ(type, c.type);
    }
    DSP* none = nullptr;
    // All these types share one out pointer, which must still be null at the end: a failed
    // creation hands out no unit.
    for (int32_t type : {0, 1, 4, 18, -1})
        EXPECT_EQ(kit->CreateDSPByType(type, &none), kErrInvalidParam) << type;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(kit->CreateDSP(nullptr, &none), kErrInvalidParam);
}

// Kit memory that refuses the DSP buffers while asked to.
std::atomic<bool> g_RefuseDSPBuffers{false};

void* RefusingAlloc(uint32_t size, uint32_t type) {
    // Only the low 16 bits of the type are compared, so other bits set above them do not hide a
    // DSP buffer from the refusal.
    if (g_RefuseDSPBuffers.load() && (type & 0xFFFF) == kMemoryDSPBuffer)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment, so sizes are rounded up: 1
    // becomes 16, 16 stays, 17 becomes 32.
    return std::aligned_alloc(16, (size + 15) / 16 * 16);
}
// Both realloc and free accept pointers that came from aligned_alloc, so these functions work as
// one set with RefusingAlloc.
void* PlainRealloc(void* pointer, uint32_t size, uint32_t) { return std::realloc(pointer, size); }
void PlainFree(void* pointer, uint32_t) { std::free(pointer); }

TEST(SoundKitUnits, UnitsWhoseKitMemoryIsRefusedPassTheirBlocksThrough) {
    ASSERT_EQ(MemoryInitialize(nullptr, 0, &RefusingAlloc, &PlainRealloc, &PlainFree, kMemoryAll), kOk);
    {
        // The inner scope destroys the kit before the default memory functions come back below, so
        // its blocks are freed by the same set that allocated them.
        Kit kit;
        // The units are created while memory is still granted; only the buffers they ask for
        // during processing are refused.
        DSP* units[] = {kit.Unit(kDSPTypeEcho), kit.Unit(kDSPTypeChorus), kit.Unit(kDSPTypeReverb)};
        ASSERT_EQ(units[0]->SetParameter(0, 10.0f), kOk);
        // At creation the room is closed and the reverb would pass its input through anyway, so
        // without this line the second loop could not tell recovery from failure.
        ASSERT_EQ(units[2]->SetParameter(1, 0.0f), kOk);
        const std::vector<float> in = StereoSine(3000.0, 0.1);
        g_RefuseDSPBuffers = true;
        for (DSP* unit : units)
            EXPECT_EQ(RunBlocks(unit, in, 2), in);
        g_RefuseDSPBuffers = false;
        // The same units must now change the signal, which shows that they ask for their buffers
        // again instead of staying silent about the effect for good.
        for (DSP* unit : units)
            EXPECT_NE(RunBlocks(unit, in, 2), in);
    }
    EXPECT_EQ(MemoryInitialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll), kOk);
}

// ---- Custom units -------------------------------------------------------

struct CallRecord {
    // DoubleInput adds the record's id once per call, so the size of this list counts calls even
    // when several units share one record.
    std::vector<int> order;
    int id = 0;
    uint32_t length = 0;
    int inChannels = 0;
    int outChannels = 0;
    float firstInput = 0.0f;
    float firstOutputBefore = 0.0f;
};

// Writes nothing: the block must pass through.
int32_t LeaveOutput(DSP* unit, float* in, float*, uint32_t length, int inChannels, int outChannels) {
    // Returning kOk without touching the output leaves in place what Process put there beforehand,
    // and that is what the pass-through check relies on.
    void* user = nullptr;
    unit->GetUserData(&user);
    auto* record = static_cast<CallRecord*>(user);
    record->length = length;
    record->inChannels = inChannels;
    record->outChannels = outChannels;
    record->firstInput = in[0];
    return kOk;
}

// Doubles its input, noting the order it ran in.
int32_t DoubleInput(DSP* unit, float* in, float* out, uint32_t length, int, int outChannels) {
    void* user = nullptr;
    unit->GetUserData(&user);
    auto* records = static_cast<CallRecord*>(user);
    records->order.push_back(records->id);
    // Read before the loop overwrites it, to record what the output held when the callback was
    // entered.
    records->firstOutputBefore = out[0];
    for (size_t i = 0; i < size_t(length) * size_t(outChannels); ++i)
        out[i] = 2.0f * in[i];
    return kOk;
}

TEST(SoundKitUnits, ACustomReadCallbackStartsFromACopyOfItsInput) {
    Kit kit;
    CallRecord record;
    DSP* unit = kit.Custom(&LeaveOutput, &record);
    int count = -1;
    EXPECT_EQ(unit->GetNumParameters(&count), kOk);
    // Without parameters of its own, a custom unit has no valid index, so even index 0 is refused.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(unit->SetParameter(0, 1.0f), kErrInvalidParam);
    const std::vector<float> in = StereoSine(1000.0, double(kBlock) / kRate);
    // A sine of amplitude 0.5 can never reach -7, so any sample the unit failed to fill stands out
    // in the comparison.
    std::vector<float> out(in.size(), -7.0f);  // what a fresh buffer may hold
    ASSERT_EQ(unit->Process(in.data(), out.data(), kBlock, 2), kOk);
    EXPECT_EQ(out, in);
    EXPECT_EQ(record.length, kBlock);
    EXPECT_EQ(record.inChannels, 2);
    EXPECT_EQ(record.outChannels, 2);
    EXPECT_EQ(record.firstInput, in[0]);

    // In place, the callback still reads the block's input.
    CallRecord doubled;
    DSP* doubling = kit.Custom(&DoubleInput, &doubled);
    std::vector<float> block = {0.25f, -0.5f};
    // One stereo frame with the same pointer for input and output: 0.25 and -0.5 must become 0.5
    // and -1. Input that had been disturbed before the callback ran would give other numbers.
    ASSERT_EQ(doubling->Process(block.data(), block.data(), 1, 2), kOk);
    EXPECT_EQ(block, (std::vector<float>{0.5f, -1.0f}));
    EXPECT_EQ(doubled.firstOutputBefore, 0.25f);
}

TEST(SoundKitUnits, BypassedOrInactiveUnitsPassTheirBlockThrough) {
    Kit kit;
    CallRecord record;
    // The 3 kHz tone lies below the low pass's initial cutoff of 5 kHz, yet the filter still
    // alters its samples enough for the inequality at the end of the loop.
    DSP* units[] = {kit.Unit(kDSPTypeLowPass), kit.Unit(kDSPTypeEcho), kit.Unit(kDSPTypeReverb),
                    kit.Custom(&DoubleInput, &record)};
    ASSERT_EQ(units[1]->SetParameter(0, 10.0f), kOk);  // the echo returns within the signal
    ASSERT_EQ(units[2]->SetParameter(1, 0.0f), kOk);   // the reverb's room is open
    const std::vector<float> in = StereoSine(3000.0, 0.1);
    for (DSP* unit : units) {
        // Both start as the opposite of what is expected, so a getter that returns kOk without
        // writing is caught.
        bool bypass = true, active = false;
        EXPECT_EQ(unit->GetBypass(&bypass), kOk);
        EXPECT_EQ(unit->GetActive(&active), kOk);
        EXPECT_FALSE(bypass);
        EXPECT_TRUE(active);
        EXPECT_EQ(unit->SetBypass(true), kOk);
        EXPECT_EQ(RunBlocks(unit, in, 2), in);
        EXPECT_EQ(unit->SetBypass(false), kOk);
        EXPECT_EQ(unit->SetActive(false), kOk);
        EXPECT_EQ(RunBlocks(unit, in, 2), in);
        EXPECT_EQ(unit->SetActive(true), kOk);
        // With both switches back at their defaults the effect must return. Each switch was tried
        // alone above, so either one is enough to pass the block through.
        EXPECT_NE(RunBlocks(unit, in, 2), in);
    }
    // A missing output and channel counts of 0 and 9 are refused, even for a single frame.
    EXPECT_EQ(units[0]->Process(in.data(), nullptr, 1, 2), kErrInvalidParam);
    std::vector<float> out(in.size());
    EXPECT_EQ(units[0]->Process(in.data(), out.data(), 1, 0), kErrInvalidParam);
    EXPECT_EQ(units[0]->Process(in.data(), out.data(), 1, 9), kErrInvalidParam);
}

// ---- Units in the mixer -------------------------------------------------

// A custom unit that copies what reaches it (the master group's block).
struct Tap {
    // Interleaved samples, appended block after block; tests clear it before a new measurement.
    std::vector<float> frames;

    // Writes nothing to the output, so the block passes on unchanged and the tap can sit in a
    // chain without altering the mix.
    static int32_t Read(DSP* unit, float* in, float*, uint32_t length, int, int outChannels) {
        void* user = nullptr;
        unit->GetUserData(&user);
        auto* tap = static_cast<Tap*>(user);
        tap->frames.insert(tap->frames.end(), in, in + size_t(length) * size_t(outChannels));
        return kOk;
    }
};

// The level the tap hears over 12 blocks, after two of settling, against
// the dry sine of PlaySine (0.5 mono, centred).
double TapLevelDb(Kit& kit, Tap& tap) {
    // Drops what earlier mixing left behind, so only the 12 blocks that follow are measured.
    tap.frames.clear();
    EXPECT_EQ(kit->MixBlocks(12), kOk);
    // Skips two blocks of 1024 stereo frames, 4096 samples, which leaves ten blocks for the RMS.
    const std::vector<float> settled(tap.frames.begin() + kBlock * 2 * 2, tap.frames.end());
    // The reference is 0.5 / 1.4142 * 0.7071, or 0.25, so an untouched sine reads 0 dB.
    return Decibels(Rms(settled, 2, 0) / (0.5 / std::sqrt(2.0) * 0.7071));
}

TEST(SoundKitChains, AGroupsUnitsProcessItsMixedBlockInOrderBeforeItsVolume) {
    Kit kit;
    ChannelGroup* group = kit.GroupPlayingSine("effects", 1000.0);
    ASSERT_EQ(group->SetVolume(0.5f), kOk);
    // Both units note into one record.
    CallRecord first;
    DSP* a = kit.Custom(&DoubleInput, &first);
    DSP* b = kit.Custom(&DoubleInput, &first);
    ASSERT_EQ(group->AddDSP(a), kOk);
    ASSERT_EQ(group->AddDSP(b), kOk);
    Tap tap;
    DSP* tapUnit = kit.Custom(&Tap::Read, &tap);
    ASSERT_EQ(kit.Master()->AddDSP(tapUnit), kOk);
    int count = 0;
    ASSERT_EQ(group->GetNumDSPs(&count), kOk);
    EXPECT_EQ(count, 2);
    DSP* at = nullptr;
    ASSERT_EQ(group->GetDSP(1, &at), kOk);
    EXPECT_EQ(at, b);
    EXPECT_EQ(group->GetDSP(2, &at), kErrInvalidParam);

    ASSERT_EQ(kit->MixBlocks(10), kOk);
    // Ten blocks through two units that share one record give twenty calls.
    EXPECT_EQ(first.order.size(), 20u);
    // A mono 0.5 sine, centred (0.7071 a side), doubled twice, at half volume.
    EXPECT_NEAR(Rms(tap.frames, 2, 0), 0.5 / std::sqrt(2.0) * 0.7071 * 4 * 0.5, 0.002);

    // Moving a unit to another group takes it out of the first chain.
    ASSERT_EQ(kit.Master()->AddDSP(b), kOk);
    ASSERT_EQ(group->GetNumDSPs(&count), kOk);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(kit.Master()->GetNumDSPs(&count), kOk);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(b->Remove(), kOk);
    ASSERT_EQ(kit.Master()->GetNumDSPs(&count), kOk);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(b->Remove(), kOk);  // already out of the graph

    // A released group leaves its units out of the graph, still usable.
    ASSERT_EQ(group->Release(), kOk);
    // The sine plays on through the master group, now without the doubling and without the half
    // volume, so the level is the plain 0.25 again.
    tap.frames.clear();
    ASSERT_EQ(kit->MixBlocks(4), kOk);
    EXPECT_NEAR(Rms(tap.frames, 2, 0), 0.5 / std::sqrt(2.0) * 0.7071, 0.002);
    ASSERT_EQ(kit.Master()->AddDSP(a), kOk);
    // Release takes the unit out of the chain it was just added to, which leaves the tap as the
    // master's only unit.
    EXPECT_EQ(a->Release(), kOk);
    EXPECT_EQ(kit.Master()->GetNumDSPs(&count), kOk);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(kit.Master()->AddDSP(nullptr), kErrInvalidParam);
}

TEST(SoundKitChains, ALowPassInAGroupCutsItsChannelsAndBypassingItRestoresThem) {
    Kit kit;
    ChannelGroup* group = kit.GroupPlayingSine("wet", 8000.0);
    DSP* lowPass = kit.Unit(kDSPTypeLowPass);
    ASSERT_EQ(lowPass->SetParameter(0, 1000.0f), kOk);
    ASSERT_EQ(group->AddDSP(lowPass), kOk);
    Tap tap;
    ASSERT_EQ(kit.Master()->AddDSP(kit.Custom(&Tap::Read, &tap)), kOk);
    // Every call mixes 12 further blocks and skips the first two, so the moment of the last change
    // to the graph stays out of the level.
    auto levelDb = [&] { return TapLevelDb(kit, tap); };
    EXPECT_LT(levelDb(), -24.0);
    ASSERT_EQ(lowPass->SetBypass(true), kOk);
    EXPECT_NEAR(levelDb(), 0.0, 0.1);
    ASSERT_EQ(lowPass->SetBypass(false), kOk);
    // Bypass was switched off just before, so it is the inactive state alone that restores the
    // tone here.
    ASSERT_EQ(lowPass->SetActive(false), kOk);
    EXPECT_NEAR(levelDb(), 0.0, 0.1);
}

TEST(SoundKitChains, ADryGroupMovedFromUnderTheWetGroupSkipsTheWetGroupsUnits) {
    Kit kit;
    ChannelGroup* dry = kit.GroupPlayingSine("Dry Group", 8000.0);
    ChannelGroup* wet = nullptr;
    ASSERT_EQ(kit->CreateChannelGroup("Wet Group", &wet), kOk);
    // The wet group has no channel of its own; what its low pass hears comes only from the group
    // nested in it.
    ASSERT_EQ(wet->AddGroup(dry), kOk);
    DSP* lowPass = kit.Unit(kDSPTypeLowPass);
    ASSERT_EQ(lowPass->SetParameter(0, 1000.0f), kOk);
    ASSERT_EQ(wet->AddDSP(lowPass), kOk);
    Tap tap;
    ASSERT_EQ(kit.Master()->AddDSP(kit.Custom(&Tap::Read, &tap)), kOk);
    auto levelDb = [&] { return TapLevelDb(kit, tap); };
    EXPECT_LT(levelDb(), -24.0);
    // Adding the group to the master takes it out from under the wet group, so its tone no longer
    // meets the low pass. Adding it back below must bring the cut back too.
    ASSERT_EQ(kit.Master()->AddGroup(dry), kOk);
    EXPECT_NEAR(levelDb(), 0.0, 0.1);
    ASSERT_EQ(wet->AddGroup(dry), kOk);
    EXPECT_LT(levelDb(), -24.0);
}

// Renders a constant 0.25 on both sides.
int32_t Constant(DSP*, float*, float* out, uint32_t length, int, int outChannels) {
    std::fill(out, out + size_t(length) * size_t(outChannels), 0.25f);
    return kOk;
}

TEST(SoundKitChains, AUnitPlayedAsAChannelsSourceRendersFromSilenceUntilRemoved) {
    Kit kit;
    DSP* source = kit.Custom(&Constant, nullptr);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kit->CreateChannelGroup("g", &group), kOk);
    ASSERT_EQ(group->AddDSP(source), kOk);
    Channel channel;
    // Started paused so that volume and pan are in place before the first block is rendered;
    // otherwise the very first frame could not be checked.
    ASSERT_EQ(kit->PlayDSP(source, true, &channel), kOk);
    int count = -1;
    ASSERT_EQ(group->GetNumDSPs(&count), kOk);
    EXPECT_EQ(count, 0);  // taken out of the chain to play
    ASSERT_EQ(channel.SetVolume(2.0f), kOk);
    ASSERT_EQ(channel.SetPan(1.0f), kOk);
    ASSERT_EQ(channel.SetPaused(false), kOk);
    // A deliberately odd pointer that is never followed: it shows that the call writes null for a
    // channel playing a unit instead of leaving the argument alone.
    Sound* sound = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(channel.GetCurrentSound(&sound), kOk);
    EXPECT_EQ(sound, nullptr);
    uint32_t position = 1;
    EXPECT_EQ(channel.GetPosition(&position, kTimeUnitPCM), kOk);
    // A unit has no timeline to seek in, so setting the position is refused although reading it
    // works.
    EXPECT_EQ(channel.SetPosition(0, kTimeUnitPCM), kErrUnsupported);
    EXPECT_EQ(channel.SetMode(kMode3D), kOk);
    EXPECT_EQ(channel.SetMode(kMode2D), kOk);
    Tap tap;
    ASSERT_EQ(kit.Master()->AddDSP(kit.Custom(&Tap::Read, &tap)), kOk);
    ASSERT_EQ(kit->MixBlocks(2), kOk);
    // Two blocks of 1024 stereo frames are 4096 samples. With volume 2 the constant 0.25 becomes
    // 0.5, and the full right pan leaves the left side at zero.
    ASSERT_EQ(tap.frames.size(), size_t(kBlock) * 4);
    EXPECT_FLOAT_EQ(tap.frames[0], 0.0f);   // panned right
    EXPECT_FLOAT_EQ(tap.frames[1], 0.5f);
    EXPECT_FLOAT_EQ(tap.frames.back(), 0.5f);

    // Removing the unit stops its channel; releasing a playing one too.
    ASSERT_EQ(source->Remove(), kOk);
    // A stopped channel's handle goes stale, so the answer is an error code rather than a
    // successful call that reports false.
    bool playing = true;
    EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle);
    // Remove only detaches the unit, so it can be played again; after Release the same pointer is
    // refused as an invalid handle, while null is an invalid parameter.
    ASSERT_EQ(kit->PlayDSP(source, false, &channel), kOk);
    ASSERT_EQ(source->Release(), kOk);
    EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(kit->PlayDSP(source, false, &channel), kErrInvalidHandle);
    EXPECT_EQ(kit->PlayDSP(nullptr, false, nullptr), kErrInvalidParam);
}

TEST(SoundKitChains, AStolenChannelForgetsTheUnitItPlayed) {
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    ASSERT_EQ(system->SetOutput(kOutputNoSound), kOk);
    // A single channel forces the second PlayDSP to take over the first one's. The Kit class opens
    // 32, so this test sets up its own System.
    ASSERT_EQ(system->Init(1, kInitNormal, nullptr), kOk);
    DSPDescription description;
    description.read = &Constant;
    DSP* first = nullptr;
    DSP* second = nullptr;
    ASSERT_EQ(system->CreateDSP(&description, &first), kOk);
    ASSERT_EQ(system->CreateDSP(&description, &second), kOk);
    Channel one, two;
    ASSERT_EQ(system->PlayDSP(first, false, &one), kOk);
    ASSERT_EQ(system->PlayDSP(second, false, &two), kOk);  // takes the only channel
    bool playing = false;
    // The channel itself is still busy, but with the new unit, so the old handle must no longer
    // reach it.
    EXPECT_EQ(one.IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(first->Remove(), kOk);  // does not stop the channel `second` now plays on
    EXPECT_EQ(two.IsPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
    int channels = 0;
    EXPECT_EQ(system->GetMaxInputChannels(&channels), kOk);
    EXPECT_EQ(channels, 2);
    // Close releases the units with everything else.
    EXPECT_EQ(system->Close(), kOk);
    EXPECT_EQ(system->Release(), kOk);
}

// Counts its blocks; the mixer thread calls it while the test changes the graph.
int32_t CountBlocks(DSP* unit, float*, float*, uint32_t, int, int) {
    void* user = nullptr;
    unit->GetUserData(&user);
    // Atomic because the count is raised on the mixer thread and read on the test's thread.
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
    return kOk;
}

TEST(SoundKitChains, TheGraphChangesSafelyWhileTheMixerThreadRenders) {
    Kit kit;
    std::atomic<int> blocks{0};
    DSP* counter = kit.Custom(&CountBlocks, &blocks);
    DSP* echo = kit.Unit(kDSPTypeEcho);
    DSP* reverb = kit.Unit(kDSPTypeReverb);
    ChannelGroup* group = kit.GroupPlayingSine("g", 700.0);
    ASSERT_EQ(kit.Master()->AddDSP(counter), kOk);
    Reverb3D* zone = nullptr;
    ASSERT_EQ(kit->CreateReverb(&zone), kOk);
    ReverbProperties properties;
    properties.room = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    // The periods of 2, 3, 4, 7, 10 and 100 steps drift against each other, so additions,
    // removals, bypass and parameter changes meet in ever different combinations during the 150
    // ms.
    for (int step = 0; std::chrono::steady_clock::now() < until; ++step) {
        EXPECT_EQ(kit->Update(), kOk);  // the mixer thread renders what is due
        // Both units end up in the group, so later steps also add a unit that is already in the
        // chain.
        EXPECT_EQ(group->AddDSP(step % 2 == 0 ? echo : reverb), kOk);
        // Moves the delay between 10 and 109 ms while the echo may be rendering.
        EXPECT_EQ(echo->SetParameter(0, float(10 + step % 100)), kOk);
        EXPECT_EQ(reverb->SetBypass(step % 3 == 0), kOk);
        properties.decayTime = 0.5f + float(step % 10) * 0.1f;
        EXPECT_EQ(zone->SetProperties(&properties), kOk);
        EXPECT_EQ(zone->SetActive(step % 4 != 0), kOk);
        if (step % 7 == 0)
            EXPECT_EQ(echo->Remove(), kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Shows that the mixer thread really rendered during the changes; without it the loop could
    // pass with nothing running beside it.
    EXPECT_GT(blocks.load(), 0);
}

// ---- 3D reverb ----------------------------------------------------------

TEST(SoundKitReverbZones, AZoneWeighsOneInsideItsInnerRadiusFallingToZeroAtTheOuter) {
    struct Case {
        float distance, minimum, maximum, weight;
    };
    // The fall is linear: at 9 between 2 and 10 the weight is (10 - 9) / 8 = 0.125. Equal radii
    // leave no slope to divide by, so the weight is 1 up to the radius and 0 beyond it. A distance
    // of NaN counts as outside.
    const Case cases[] = {{0.0f, 2.0f, 10.0f, 1.0f}, {2.0f, 2.0f, 10.0f, 1.0f}, {6.0f, 2.0f, 10.0f, 0.5f},
                          {9.0f, 2.0f, 10.0f, 0.125f}, {10.0f, 2.0f, 10.0f, 0.0f}, {50.0f, 2.0f, 10.0f, 0.0f},
                          {3.0f, 3.0f, 3.0f, 1.0f}, {3.5f, 3.0f, 3.0f, 0.0f}, {NAN, 2.0f, 10.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ReverbZoneWeight(c.distance, c.minimum, c.maximum), c.weight) << c.distance;

    Kit kit;
    Reverb3D* zone = nullptr;
    ASSERT_EQ(kit->CreateReverb(&zone), kOk);
    const Vector at{1.0f, 2.0f, 3.0f};
    // Refused are an inner radius larger than the outer, a negative one and a NaN.
    EXPECT_EQ(zone->Set3DAttributes(&at, 5.0f, 4.0f), kErrInvalidParam);
    EXPECT_EQ(zone->Set3DAttributes(&at, -1.0f, 4.0f), kErrInvalidParam);
    EXPECT_EQ(zone->Set3DAttributes(&at, 1.0f, NAN), kErrInvalidParam);
    ASSERT_EQ(zone->Set3DAttributes(&at, 2.0f, 4.0f), kOk);
    Vector position;
    float minimum = 0.0f, maximum = 0.0f;
    ASSERT_EQ(zone->Get3DAttributes(&position, &minimum, &maximum), kOk);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(minimum, 2.0f);
    EXPECT_EQ(maximum, 4.0f);
    ReverbProperties properties;
    properties.room = -1000;
    properties.decayTime = 1.49f;
    ASSERT_EQ(zone->SetProperties(&properties), kOk);
    ReverbProperties read;
    ASSERT_EQ(zone->GetProperties(&read), kOk);
    EXPECT_EQ(read.room, -1000);
    EXPECT_EQ(read.decayTime, 1.49f);
    EXPECT_EQ(zone->Release(), kOk);
}

// What one second of a 1 kHz tone sends with a zone around the listener:
// the RMS of the second after the tone stops (the tail), and of the tone's
// second itself.
struct ZoneRun {
    // Both are linear RMS values of the left channel; the tests turn them into decibels.
    double toneRms = 0.0;
    double tailRms = 0.0;
};

struct ZoneSetup {
    const char* name;
    // When false no zone is created at all, unlike an existing zone whose active flag is off.
    bool zone;
    bool active;
    float listenerDistance;  // from the zone's centre; inner radius 5, outer 15
    // The level at which the tone itself is sent to the reverb, apart from the zone's own room
    // value.
    int32_t channelRoom;
    bool reverberates;
};

ZoneRun RunZone(const ZoneSetup& setup, const std::string& path) {
    ZoneRun run;
    {
        // The kit must be gone before the file is opened for reading, since releasing it finishes
        // the WAV file; hence the inner scope.
        Kit kit(path);
        Channel tone = kit.PlaySine(1000.0);
        ReverbChannelProperties send;
        send.room = setup.channelRoom;
        EXPECT_EQ(tone.SetReverbProperties(&send), kOk);
        if (setup.zone) {
            Reverb3D* zone = nullptr;
            EXPECT_EQ(kit->CreateReverb(&zone), kOk);
            // The listener stays where it is and the zone's centre moves along x instead, which
            // gives the wanted distance.
            const Vector centre{setup.listenerDistance, 0.0f, 0.0f};
            EXPECT_EQ(zone->Set3DAttributes(&centre, 5.0f, 15.0f), kOk);
            ReverbProperties properties;
            properties.room = 0;
            properties.reverb = 0;
            properties.decayTime = 2.0f;
            EXPECT_EQ(zone->SetProperties(&properties), kOk);
            EXPECT_EQ(zone->SetActive(setup.active), kOk);
        }
        // 47 blocks are 48,128 frames, just over a second. The tone stops between the two equal
        // runs, so the second half of the file holds only what the reverb still gives.
        EXPECT_EQ(kit->MixBlocks(47), kOk);
        EXPECT_EQ(tone.Stop(), kOk);
        EXPECT_EQ(kit->MixBlocks(47), kOk);
    }
    // Zeroed because libsndfile expects the format field to be 0 when it opens a file with a
    // header for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return run;
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // The sample at which the tone was stopped: 47 * 1024 * 2 = 96,256 in a stereo file.
    const long half = 47L * kBlock * info.channels;
    run.toneRms = Rms(std::vector<float>(frames.begin(), frames.begin() + half), 2, 0);
    run.tailRms = Rms(std::vector<float>(frames.begin() + half, frames.end()), 2, 0);
    return run;
}

class SoundKitReverbZoneMix : public testing::TestWithParam<ZoneSetup> {};

TEST_P(SoundKitReverbZoneMix, TheListenersReverbHearsWhatChannelsSendInsideActiveZones) {
    const ZoneSetup& setup = GetParam();
    TemporaryFolder folder;
    const ZoneRun run = RunZone(setup, folder.Path() + "/zone.wav");
    // The dry tone: 0.5 mono, centred.
    const double dry = 0.5 / std::sqrt(2.0) * 0.7071;
    // With reverb only the tail is checked, because the wet signal adds to the tone and changes
    // its level. Without it the tone must lie within 1% of 0.25 and the second half must be
    // practically silent.
    if (setup.reverberates) {
        EXPECT_GT(Decibels(run.tailRms), -40.0);
    } else {
        EXPECT_NEAR(run.toneRms, dry, dry * 0.01);
        EXPECT_LT(Decibels(run.tailRms), -120.0);
    }
}

// With radii of 5 and 15, a distance of 10 weighs one half and 15 already weighs zero. The last
// two rows put the listener at the centre, so the silence can only come from the inactive flag or
// from the channel's own send.
const ZoneSetup kZoneSetups[] = {
    {"noZone", false, true, 0.0f, 0, false},
    {"insideTheInnerRadius", true, true, 2.0f, 0, true},
    {"betweenTheRadii", true, true, 10.0f, 0, true},
    {"beyondTheOuterRadius", true, true, 15.0f, 0, false},
    {"inactiveZone", true, false, 0.0f, 0, false},
    {"channelSendsNothing", true, true, 0.0f, -10000, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SoundKitReverbZoneMix, testing::ValuesIn(kZoneSetups),
                         [](const testing::TestParamInfo<ZoneSetup>& info) { return info.param.name; });

TEST(SoundKitReverbZones, TheReverbFadesBetweenTheRadiiAndTheChannelSendIsChecked) {
    TemporaryFolder folder;
    const ZoneRun inside = RunZone({"", true, true, 0.0f, 0, true}, folder.Path() + "/a.wav");
    // The weight is (15 - 12.5) / 10 = 0.25 and scales the amplitude, so the tail should be 20 *
    // log10(4), about 12 dB, lower.
    const ZoneRun between = RunZone({"", true, true, 12.5f, 0, true}, folder.Path() + "/b.wav");
    // A quarter of the weight: about 12 dB less tail.
    EXPECT_NEAR(Decibels(inside.tailRms) - Decibels(between.tailRms), 12.0, 2.0);

    Kit kit;
    Channel tone = kit.PlaySine(500.0);
    ReverbChannelProperties send;
    ASSERT_EQ(tone.GetReverbProperties(&send), kOk);
    EXPECT_EQ(send.direct, 0);
    EXPECT_EQ(send.room, 0);
    // One step above the highest direct level, one step below the lowest room level, and a direct
    // level far too low. The limit of -10000 itself is accepted further down.
    for (ReverbChannelProperties bad : {ReverbChannelProperties{1, 0, 0}, ReverbChannelProperties{0, -10001, 0},
                                        ReverbChannelProperties{-20000, 0, 0}})
        EXPECT_EQ(tone.SetReverbProperties(&bad), kErrInvalidParam);
    EXPECT_EQ(tone.SetReverbProperties(nullptr), kErrInvalidParam);
    send.room = -10000;
    ASSERT_EQ(tone.SetReverbProperties(&send), kOk);
    ASSERT_EQ(tone.GetReverbProperties(&send), kOk);
    EXPECT_EQ(send.room, -10000);
}

}  // namespace sound_kit_dsp_tests
