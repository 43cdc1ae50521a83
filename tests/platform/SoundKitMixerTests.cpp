/*
 * Renders short pieces of audio through the kit and checks what comes out, mostly by measuring the
 * WAV file that a session leaves behind. WavSession carries a typical test: it sets up a kit on
 * the WAV writer, plays a known tone, mixes a fixed number of blocks, releases the kit so that the
 * file is closed, and reads the samples back for Measure. Channels start paused, are set up, and
 * only then let go, so the first mixed block already has the settings. The clock tests replace the
 * global clock source before a session is made and hand it back after the session has gone. The
 * last tests need no audio and check set-up order and error codes on a bare system.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Platform/System/MonotonicClock.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/SoundFixtures.h"

using namespace SoundKit;
using namespace SoundFixtures;

namespace sound_kit_mixer_tests {

// The output rate the tests expect of the kit. WavSession never sets it, so it has to match the
// kit's default, and Finish checks it against each file it reads.
constexpr int kRate = 48000;
// Differs from the output rate, so playback at normal speed still resamples: each output sample
// advances 44,100 / 48,000 = 0.91875 of a source sample.
constexpr int kToneRate = 44100;
// 47 blocks of 1,024 samples hold the second the tests analyse.
constexpr int kSecondOfBlocks = 47;

// A float WAV of a mono 1 kHz sine at 44.1 kHz, amplitude 0.5, one second:
// exactly 1,000 periods, so it loops without a seam.
const std::vector<uint8_t>& ToneFile() {
    // Encoded on the first call and kept for the life of the program, so the pointer Tone passes
    // to CreateSound stays valid after the call.
    static const std::vector<uint8_t> bytes =
        Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, kToneRate, 1, Sine(1000.0, kToneRate, 1, 1.0, 0.5f));
    return bytes;
}

// Returns the samples interleaved. If the file can't be opened the result is empty and channels
// and rate keep the values the caller gave them, so callers start both at 0 and see the failure in
// their own checks.
std::vector<float> ReadWav(const std::string& path, int* channels, int* rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    // sf_readf_float counts in frames, not single values, so the buffer needs frames times
    // channels floats.
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    *channels = info.channels;
    *rate = info.samplerate;
    return frames;
}

// A path that can't be opened gives an empty vector, so a caller comparing two results must also
// check that they hold something.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A kit rendering into a WAV file, and what the file holds once closed.
class WavSession {
public:
    // Output type and path have to be set before Init, which opens the output. The checks are
    // EXPECT because the fatal ASSERT macros return from the function, which a constructor does
    // not allow.
    explicit WavSession(const std::string& path) : m_Path(path) {
        EXPECT_EQ(SoundKit::System::Create(&m_System), kOk);
        EXPECT_EQ(m_System->SetOutput(kOutputWavWriter), kOk);
        EXPECT_EQ(m_System->SetWavOutputPath(path), kOk);
        EXPECT_EQ(m_System->Init(100, kInitNormal, nullptr), kOk);
    }
    // Releases the kit only if Finish has not done so. Tests that never call Finish rely on this
    // to close the file, so they put the session in an inner scope and read the bytes after it.
    ~WavSession() {
        if (m_System != nullptr)
            m_System->Release();
    }

    // Null once RenderSecond or Finish has run, because both release the kit.
    SoundKit::System* Kit() { return m_System; }

    Sound* Tone(uint32_t mode) {
        CreateSoundInfo info;
        // Data in memory has no end the kit could find from the pointer alone, so its size in
        // bytes travels in the info structure.
        info.length = static_cast<uint32_t>(ToneFile().size());
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(reinterpret_cast<const char*>(ToneFile().data()),
                                        kModeOpenMemory | kModeSoftware | mode, &info, &sound),
                  kOk);
        return sound;
    }

    // Plays the tone, looping, paused so the caller can set it up.
    Channel PlayTone(uint32_t mode) {
        Sound* sound = Tone(mode | kModeLoopNormal);
        Channel channel;
        // The true starts the channel paused. Nothing is heard until the caller calls
        // SetPaused(false), however many blocks are mixed before that.
        EXPECT_EQ(m_System->PlaySound(sound, true, &channel), kOk);
        return channel;
    }

    // The master group and two new groups under it.
    struct Groups {
        ChannelGroup* master = nullptr;
        ChannelGroup* first = nullptr;
        ChannelGroup* second = nullptr;
    };
    Groups MasterAndTwoGroups(const char* first, const char* second) {
        Groups groups;
        EXPECT_EQ(m_System->GetMasterChannelGroup(&groups.master), kOk);
        EXPECT_EQ(m_System->CreateChannelGroup(first, &groups.first), kOk);
        EXPECT_EQ(m_System->CreateChannelGroup(second, &groups.second), kOk);
        return groups;
    }

    // Renders one second, closes the file and reads it back: the first
    // 48,000 frames.
    std::vector<float> RenderSecond(int* channels) {
        EXPECT_EQ(m_System->MixBlocks(kSecondOfBlocks), kOk);
        return Finish(channels);
    }

    std::vector<float> Finish(int* channels) {
        // The release comes before the read because the file is complete only once the writer has
        // closed it. Clearing the pointer keeps the destructor from releasing the kit a second
        // time.
        m_System->Release();
        m_System = nullptr;
        int rate = 0;
        std::vector<float> frames = ReadWav(m_Path, channels, &rate);
        EXPECT_EQ(rate, kRate);
        // 47 blocks give 48,128 frames, so a stereo second is cut from 96,256 values to 96,000.
        // The minimum keeps a shorter file at its own length instead of padding it with zeros,
        // which would hide missing audio.
        frames.resize(std::min(frames.size(), static_cast<size_t>(kRate) * *channels));
        return frames;
    }

private:
    std::string m_Path;
    SoundKit::System* m_System = nullptr;
};

struct Sides {
    double left = 0.0;
    double right = 0.0;
    double leftFrequency = 0.0;
    double rightFrequency = 0.0;
};

// Takes interleaved stereo only: the 2 is the stride and 0 or 1 the side. Tests that care about
// the layout check the channel count before they call it.
Sides Measure(const std::vector<float>& frames) {
    Sides sides;
    sides.left = Rms(frames, 2, 0);
    sides.right = Rms(frames, 2, 1);
    sides.leftFrequency = ZeroCrossingFrequency(frames, 2, 0, kRate);
    sides.rightFrequency = ZeroCrossingFrequency(frames, 2, 1, kRate);
    return sides;
}

// The floor keeps log10 away from zero: complete silence comes out as -600 dB rather than minus
// infinity.
double Decibels(double rms) { return 20.0 * std::log10(std::max(rms, 1e-30)); }

// An RMS within 1% of what is expected; a silent side below -90 dB.
void ExpectLevel(double measured, double expected, const char* side) {
    // A relative tolerance of an expected zero would be zero and would fail on the smallest
    // residue, so silence gets an absolute limit instead. -90 dB is an RMS of about 0.00003. For
    // an expected 0.25 the other branch allows 0.0025 either way.
    if (expected == 0.0) {
        EXPECT_LT(Decibels(measured), -90.0) << side;
    } else {
        EXPECT_NEAR(measured, expected, expected * 0.01) << side;
    }
}

// GoogleTest builds a new fixture for each test, so every test writes into a folder object of its
// own and may reuse file names.
class SoundKitMixer : public testing::Test {
protected:
    std::string Path(const std::string& name) { return m_Folder.Path() + "/" + name; }

    TemporaryFolder m_Folder;
};

// ---- The tone through the WAV writer ------------------------------------

struct ToneCase {
    const char* name;
    float volume;
    float pan;
    float frequencyFactor;
    double left;
    double right;
    double frequency;
};

// The sine of amplitude 0.5 has an RMS of 0.5 / 1.4142 = 0.3536. A mono sound in the centre goes
// to both sides at 0.7071, which gives 0.25 each; panned fully to one side it keeps the whole
// 0.3536 there. Half the volume halves 0.25 to 0.125.
const ToneCase kToneCases[] = {
    {"centre", 1.0f, 0.0f, 1.0f, 0.25, 0.25, 1000.0},
    {"right", 1.0f, 1.0f, 1.0f, 0.0, 0.3536, 1000.0},
    {"left", 1.0f, -1.0f, 1.0f, 0.3536, 0.0, 1000.0},
    {"halfVolume", 0.5f, 0.0f, 1.0f, 0.125, 0.125, 1000.0},
    {"doubleFrequency", 1.0f, 0.0f, 2.0f, 0.25, 0.25, 2000.0},
    {"backwards", 1.0f, 0.0f, -1.0f, 0.25, 0.25, 1000.0},
};

class SoundKitTone : public SoundKitMixer, public testing::WithParamInterface<ToneCase> {};

TEST_P(SoundKitTone, PlaysWithItsLevelPanAndFrequency) {
    const ToneCase& tone = GetParam();
    WavSession session(Path("tone.wav"));
    const Channel channel = session.PlayTone(kMode2D);
    ASSERT_EQ(channel.SetVolume(tone.volume), kOk);
    ASSERT_EQ(channel.SetPan(tone.pan), kOk);
    // SetFrequency takes a playback rate in samples a second, not a pitch: 88,200 makes the 1 kHz
    // tone sound at 2 kHz, and -44,100 keeps 1 kHz while running backwards.
    ASSERT_EQ(channel.SetFrequency(kToneRate * tone.frequencyFactor), kOk);
    ASSERT_EQ(channel.SetPaused(false), kOk);
    int channels = 0;
    const std::vector<float> frames = session.RenderSecond(&channels);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(frames.size(), size_t{kRate} * 2);
    const Sides sides = Measure(frames);
    // std::tuple deduces const char* for both names, so the two entries have one type and can
    // share the list. Left as arrays, "left" and "right" would differ in length and type.
    for (auto [measured, expected, side] : {std::tuple{sides.left, tone.left, "left"},
                                            std::tuple{sides.right, tone.right, "right"}}) {
        ExpectLevel(measured, expected, side);
    }
    // A side panned to silence has no usable zero crossings, so the frequency is taken from the
    // right when the left is expected to be silent.
    const double frequency = tone.left > 0.0 ? sides.leftFrequency : sides.rightFrequency;
    EXPECT_NEAR(frequency, tone.frequency, 1.0);
    // In the centre the two sides have to be equal sample for sample, which is stricter than the
    // 1% allowed for the levels.
    if (tone.pan == 0.0f) {
        for (size_t i = 0; i < frames.size(); i += 2)
            ASSERT_EQ(frames[i], frames[i + 1]) << "frame " << i / 2;
    }
}

// The name becomes part of the test's name, so the names in the table have to be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SoundKitTone, testing::ValuesIn(kToneCases),
                         [](const testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

// Different tones on the two sides show that they are neither swapped nor mixed together. Unlike
// the mono tone, a stereo sound loses nothing in the centre: both sides stay at 0.3536. A pan of
// 0.5 halves the left to 0.1768 and leaves the right alone, and -1 silences the right.
TEST_F(SoundKitMixer, AStereoSoundKeepsItsChannelsAndPanTurnsTheFarSideDown) {
    // Left 1 kHz, right 2 kHz, amplitude 0.5 each.
    std::vector<float> frames(size_t{kToneRate} * 2);
    for (int i = 0; i < kToneRate; ++i) {
        frames[size_t(i) * 2] = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * i / kToneRate));
        frames[size_t(i) * 2 + 1] = 0.5f * float(std::sin(2.0 * M_PI * 2000.0 * i / kToneRate));
    }
    const std::vector<uint8_t> bytes = Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, kToneRate, 2, frames);
    for (auto [pan, left, right] : {std::tuple{0.0f, 0.3536, 0.3536}, std::tuple{0.5f, 0.1768, 0.3536},
                                    std::tuple{-1.0f, 0.3536, 0.0}}) {
        WavSession session(Path("stereo.wav"));
        CreateSoundInfo info;
        info.length = static_cast<uint32_t>(bytes.size());
        Sound* sound = nullptr;
        ASSERT_EQ(session.Kit()->CreateSound(reinterpret_cast<const char*>(bytes.data()),
                                             kModeOpenMemory | kModeLoopNormal | kMode2D, &info, &sound),
                  kOk);
        Channel channel;
        ASSERT_EQ(session.Kit()->PlaySound(sound, true, &channel), kOk);
        channel.SetPan(pan);
        channel.SetPaused(false);
        int channels = 0;
        const Sides sides = Measure(session.RenderSecond(&channels));
        EXPECT_NEAR(sides.left, left, 0.004) << pan;
        EXPECT_NEAR(sides.right, right, 0.004) << pan;
        EXPECT_NEAR(sides.leftFrequency, 1000.0, 1.0) << pan;
        // With a pan of -1 the right side is silent, so there is no frequency to measure.
        if (right > 0.0) {
            EXPECT_NEAR(sides.rightFrequency, 2000.0, 1.0) << pan;
        }
    }
}

TEST_F(SoundKitMixer, TheSameSessionRenderedTwiceWritesTheSameBytes) {
    std::vector<uint8_t> files[2];
    for (int run = 0; run < 2; ++run) {
        const std::string path = Path("run" + std::to_string(run) + ".wav");
        {
            // The inner scope ends the session, and with it the writing of the file, before
            // FileBytes reads it.
            WavSession session(path);
            const Channel channel = session.PlayTone(kMode2D);
            channel.SetPan(0.3f);
            channel.SetVolume(0.7f);
            channel.SetPaused(false);
            session.Kit()->MixBlocks(20);
            // Changing the rate between two batches of blocks makes the comparison cover a change
            // during playback as well as the starting settings.
            channel.SetFrequency(30000.0f);
            session.Kit()->MixBlocks(20);
        }
        files[run] = FileBytes(path);
    }
    // 40 blocks of 1,024 frames, at two channels of four bytes, are 327,680 bytes before the
    // header. Without this check two missing or empty files would compare equal.
    ASSERT_GT(files[0].size(), 40u * 1024 * 8);
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(SoundKitMixer, ACompressedSampleAndAStreamPlayTheSameTone) {
    // Each kind of sound has to reach the same 0.25 a side that the plain sample gives in the
    // centre case, so the way the data is loaded must not change level or pitch.
    for (uint32_t kind : {uint32_t{kModeCreateCompressedSample}, uint32_t{kModeCreateStream}}) {
        WavSession session(Path("kind.wav"));
        const Channel channel = session.PlayTone(kMode2D | kind);
        ASSERT_EQ(channel.SetPaused(false), kOk);
        int channels = 0;
        const Sides sides = Measure(session.RenderSecond(&channels));
        EXPECT_NEAR(sides.left, 0.25, 0.0025) << kind;
        EXPECT_NEAR(sides.right, 0.25, 0.0025) << kind;
        EXPECT_NEAR(sides.leftFrequency, 1000.0, 1.0) << kind;
    }
}

// ---- 3D -----------------------------------------------------------------

struct PlacementCase {
    const char* name;
    Vector position;
    float panLevel;
    double left;
    double right;
};

// With a minimum distance of 1 the gain is 1 / distance, so at 4 units the centre level falls from
// 0.25 to 0.0625 and a fully sideways source from 0.3536 to 0.0884. Closer than the minimum the
// gain stays at 1. At pan level 0 neither distance nor direction counts, so the source on the
// right still gives 0.25 on both sides.
const PlacementCase kPlacementCases[] = {
    {"ahead", {0.0f, 0.0f, 4.0f}, 1.0f, 0.0625, 0.0625},
    {"right", {4.0f, 0.0f, 0.0f}, 1.0f, 0.0, 0.0884},
    {"left", {-4.0f, 0.0f, 0.0f}, 1.0f, 0.0884, 0.0},
    {"insideMinimum", {0.0f, 0.0f, 0.5f}, 1.0f, 0.25, 0.25},
    {"panLevelZero", {4.0f, 0.0f, 0.0f}, 0.0f, 0.25, 0.25},
};

class SoundKit3D : public SoundKitMixer, public testing::WithParamInterface<PlacementCase> {};

TEST_P(SoundKit3D, DistanceAndDirectionFromTheListenerSetLevelAndPan) {
    const PlacementCase& placement = GetParam();
    WavSession session(Path("placed.wav"));
    const Vector origin;
    const Vector forward{0.0f, 0.0f, 1.0f};
    const Vector up{0.0f, 1.0f, 0.0f};
    // The listener stands at the origin without moving, faces +z and has +y up, which puts +x on
    // the right. The signs in the table of placements depend on this.
    ASSERT_EQ(session.Kit()->Set3DListenerAttributes(0, &origin, &origin, &forward, &up), kOk);
    const Channel channel = session.PlayTone(kMode3D);
    ASSERT_EQ(channel.Set3DMinMaxDistance(1.0f, 10000.0f), kOk);
    ASSERT_EQ(channel.Set3DAttributes(&placement.position, &origin), kOk);
    ASSERT_EQ(channel.Set3DPanLevel(placement.panLevel), kOk);
    ASSERT_EQ(channel.SetPaused(false), kOk);
    int channels = 0;
    const Sides sides = Measure(session.RenderSecond(&channels));
    for (auto [measured, expected, side] : {std::tuple{sides.left, placement.left, "left"},
                                            std::tuple{sides.right, placement.right, "right"}}) {
        ExpectLevel(measured, expected, side);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundKit3D, testing::ValuesIn(kPlacementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.name);
                         });

// The source sits at z = 4, so a negative z velocity brings it towards the listener. The velocity
// only feeds the pitch here: the test never moves the position itself.
TEST_F(SoundKitMixer, ASourceApproachingAt34UnitsASecondPlaysHigher) {
    struct Motion {
        Vector velocity;
        float dopplerLevel;
        double frequency;
    };
    // (340 + 0) / (340 - 34) and (340 + 0) / (340 + 34); a Doppler level of 0 keeps the pitch.
    const Motion motions[] = {{{0.0f, 0.0f, -34.0f}, 1.0f, 1111.1},
                              {{0.0f, 0.0f, 34.0f}, 1.0f, 909.1},
                              {{0.0f, 0.0f, -34.0f}, 0.0f, 1000.0}};
    for (const Motion& motion : motions) {
        WavSession session(Path("doppler.wav"));
        const Channel channel = session.PlayTone(kMode3D);
        const Vector ahead{0.0f, 0.0f, 4.0f};
        ASSERT_EQ(channel.Set3DAttributes(&ahead, &motion.velocity), kOk);
        ASSERT_EQ(channel.Set3DDopplerLevel(motion.dopplerLevel), kOk);
        ASSERT_EQ(channel.SetPaused(false), kOk);
        int channels = 0;
        const Sides sides = Measure(session.RenderSecond(&channels));
        EXPECT_NEAR(sides.leftFrequency, motion.frequency, 2.0) << motion.velocity.z;
    }
}

// The rolloff callback of the tests: a quarter at any distance.
float QuarterRolloff(Channel channel, float distance) {
    void* userData = nullptr;
    channel.GetUserData(&userData);
    *static_cast<float*>(userData) = distance;
    return 0.25f;
}

TEST_F(SoundKitMixer, TheCustomRolloffCallbackGivesTheGainOfChannelsThatAskForIt) {
    WavSession session(Path("rolloff.wav"));
    ASSERT_EQ(session.Kit()->Set3DRolloffCallback(&QuarterRolloff), kOk);
    // Setting the callback on the system is not enough: the sound also has to be created with the
    // custom rolloff mode.
    const Channel channel = session.PlayTone(kMode3D | kMode3DCustomRolloff);
    // Starts at a value no distance can have, so the check for 2.0 below also proves that the
    // callback ran.
    float distance = -1.0f;
    channel.SetUserData(&distance);
    const Vector ahead{0.0f, 0.0f, 2.0f};
    channel.Set3DAttributes(&ahead, nullptr);
    channel.SetPaused(false);
    int channels = 0;
    const Sides sides = Measure(session.RenderSecond(&channels));
    EXPECT_FLOAT_EQ(distance, 2.0f);
    // The centre level of 0.25 times the callback's 0.25. Rolloff by 1 / distance would have given
    // 0.125 at 2 units.
    EXPECT_NEAR(sides.left, 0.0625, 0.000625);
}

// ---- Channels, groups and the clock --------------------------------------

TEST_F(SoundKitMixer, AFinishedStoppedOrDefaultChannelAnswersInvalidHandle) {
    WavSession session(Path("ended.wav"));
    Sound* tone = session.Tone(kMode2D);  // a second, not looping
    Channel finished;
    Channel stopped;
    ASSERT_EQ(session.Kit()->PlaySound(tone, false, &finished), kOk);
    ASSERT_EQ(session.Kit()->PlaySound(tone, false, &stopped), kOk);
    bool playing = false;
    EXPECT_EQ(finished.IsPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
    ASSERT_EQ(stopped.Stop(), kOk);
    session.Kit()->MixBlocks(kSecondOfBlocks);
    for (const Channel& channel : {finished, stopped, Channel()}) {
        EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle);
        EXPECT_EQ(channel.GetPaused(&playing), kErrInvalidHandle);
        EXPECT_EQ(channel.SetVolume(1.0f), kErrInvalidHandle);
    }
    // The slot a finished channel leaves serves a new playback under a new handle.
    Channel again;
    ASSERT_EQ(session.Kit()->PlaySound(tone, false, &again), kOk);
    // A handle kept from the earlier playback must not control the new one, so the two have to
    // compare as different and the old one stays invalid.
    EXPECT_NE(again, finished);
    EXPECT_EQ(finished.IsPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(again.IsPlaying(&playing), kOk);
}

TEST_F(SoundKitMixer, BeyondTheChannelCountTheLeastImportantChannelIsStolen) {
    WavSession session(Path("steal.wav"));
    Sound* tone = session.Tone(kMode2D | kModeLoopNormal);
    // As many channels as WavSession passes to Init, so the next PlaySound finds none free.
    std::vector<Channel> channels(100);
    for (size_t i = 0; i < channels.size(); ++i) {
        ASSERT_EQ(session.Kit()->PlaySound(tone, false, &channels[i]), kOk);
        // A larger number means less important. Channels 40 and 70 share the value 200 while the
        // others have 10, which leaves their age to decide between them.
        channels[i].SetPriority(i == 40 ? 200 : (i == 70 ? 200 : 10));
    }
    int playing = 0;
    session.Kit()->GetChannelsPlaying(&playing);
    EXPECT_EQ(playing, 100);
    Channel extra;
    ASSERT_EQ(session.Kit()->PlaySound(tone, false, &extra), kOk);
    bool isPlaying = false;
    // Of the two least important, the older goes.
    EXPECT_EQ(channels[40].IsPlaying(&isPlaying), kErrInvalidHandle);
    EXPECT_EQ(channels[70].IsPlaying(&isPlaying), kOk);
    EXPECT_EQ(extra.IsPlaying(&isPlaying), kOk);
    session.Kit()->GetChannelsPlaying(&playing);
    // Still 100: the new channel took the place of the stolen one instead of adding to the count.
    EXPECT_EQ(playing, 100);
}

TEST_F(SoundKitMixer, AChannelsGainIsItsVolumeTimesEveryGroupUpTheTree) {
    WavSession session(Path("groups.wav"));
    const WavSession::Groups groups = session.MasterAndTwoGroups("parent", "child");
    ChannelGroup* master = groups.master;
    ChannelGroup* parent = groups.first;
    ChannelGroup* child = groups.second;
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(parent->AddGroup(child), kOk);
    EXPECT_EQ(child->AddGroup(parent), kErrInvalidParam);  // no cycles
    EXPECT_EQ(master->Release(), kErrInvalidParam);
    ChannelGroup* up = nullptr;
    child->GetParentGroup(&up);
    EXPECT_EQ(up, parent);
    parent->GetParentGroup(&up);
    // A new group hangs under the master until it is added to another, so the parent group has the
    // master above it without any AddGroup call.
    EXPECT_EQ(up, master);
    parent->SetVolume(0.5f);
    child->SetVolume(0.5f);
    master->SetVolume(2.0f);
    const Channel channel = session.PlayTone(kMode2D);
    ASSERT_EQ(channel.SetChannelGroup(child), kOk);
    channel.SetVolume(0.5f);
    channel.SetPaused(false);
    int channels = 0;
    const Sides sides = Measure(session.RenderSecond(&channels));
    // The channel's 0.5, the child's 0.5, the parent's 0.5 and the master's 2.0 multiply to 0.25,
    // and the centred tone brings another 0.25, so 0.0625 is expected.
    EXPECT_NEAR(sides.left, 0.25 * 0.25, 0.000625);
}

TEST_F(SoundKitMixer, AReleasedGroupHandsItsChannelsToTheMasterAndNoOthers) {
    WavSession session(Path("release-group.wav"));
    const auto [master, first, second] = session.MasterAndTwoGroups("first", "second");
    ASSERT_NE(second, nullptr);
    const Channel moved = session.PlayTone(kMode2D);
    ASSERT_EQ(moved.SetChannelGroup(first), kOk);
    // Moving on to the second group has to take the channel out of the first, or the release of
    // the first below would drag it to the master.
    ASSERT_EQ(moved.SetChannelGroup(second), kOk);
    const Channel kept = session.PlayTone(kMode2D);
    ASSERT_EQ(kept.SetChannelGroup(first), kOk);
    // An ended channel's slot, played again, starts in the master group.
    const Channel ended = session.PlayTone(kMode2D);
    ASSERT_EQ(ended.SetChannelGroup(second), kOk);
    ASSERT_EQ(ended.Stop(), kOk);
    const Channel replayed = session.PlayTone(kMode2D);

    ASSERT_EQ(first->Release(), kOk);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kept.GetChannelGroup(&group), kOk);
    EXPECT_EQ(group, master);
    ASSERT_EQ(moved.GetChannelGroup(&group), kOk);
    EXPECT_EQ(group, second);
    ASSERT_EQ(second->Release(), kOk);
    ASSERT_EQ(moved.GetChannelGroup(&group), kOk);
    EXPECT_EQ(group, master);
    ASSERT_EQ(replayed.GetChannelGroup(&group), kOk);
    EXPECT_EQ(group, master);
}

// The channel itself is let go, so the silence can come only from its group. The first pass pauses
// the group and the second mutes it; both have to give zeros, not merely a low level.
TEST_F(SoundKitMixer, PausedOrMutedGroupsSilenceTheirChannels) {
    for (int muteInsteadOfPause = 0; muteInsteadOfPause < 2; ++muteInsteadOfPause) {
        WavSession session(Path("paused.wav"));
        ChannelGroup* group = nullptr;
        ASSERT_EQ(session.Kit()->CreateChannelGroup("group", &group), kOk);
        const Channel channel = session.PlayTone(kMode2D);
        channel.SetChannelGroup(group);
        channel.SetPaused(false);
        if (muteInsteadOfPause)
            group->SetMute(true);
        else
            group->SetPaused(true);
        int channels = 0;
        const Sides sides = Measure(session.RenderSecond(&channels));
        EXPECT_EQ(sides.left, 0.0);
    }
}

TEST_F(SoundKitMixer, AStartDelayHoldsTheChannelUntilTheDSPClockReachesIt) {
    WavSession session(Path("delay.wav"));
    const Channel channel = session.PlayTone(kMode2D);
    // The delay counts output samples on the DSP clock. 24,000 lies 448 samples into the 24th
    // block (23 x 1,024 = 23,552), so the start has to be honoured inside a block and not only at
    // its edge.
    ASSERT_EQ(channel.SetStartDelay(24000), kOk);
    channel.SetPaused(false);
    int channels = 0;
    const std::vector<float> frames = session.RenderSecond(&channels);
    // Two interleaved values make a frame, so the split after 24,000 frames is at value 48,000.
    const std::vector<float> before(frames.begin(), frames.begin() + 24000 * 2);
    const std::vector<float> after(frames.begin() + 24000 * 2, frames.end());
    EXPECT_EQ(Rms(before, 2, 0), 0.0);
    EXPECT_NEAR(Rms(after, 2, 0), 0.25, 0.0025);
    // The first sample of the tone (0) falls on the tick; the next is the tone's.
    EXPECT_NEAR(after[2], 0.5f * std::sin(2.0 * M_PI * 1000.0 / kToneRate * (kToneRate / double(kRate))) * 0.70710678f,
                1e-3);
}

TEST_F(SoundKitMixer, APausedChannelKeepsItsPlace) {
    WavSession session(Path("position.wav"));
    const Channel channel = session.PlayTone(kMode2D);
    // Starts at 1 so that the expected 0 must have been written by GetPosition.
    uint32_t position = 1;
    session.Kit()->MixBlocks(4);
    ASSERT_EQ(channel.GetPosition(&position, kTimeUnitPCM), kOk);
    EXPECT_EQ(position, 0u);
    channel.SetPaused(false);
    session.Kit()->MixBlocks(4);
    channel.GetPosition(&position, kTimeUnitPCM);
    // 4,096 output samples at 44.1 / 48.
    EXPECT_NEAR(position, 4096.0 * kToneRate / kRate, 1.0);
    ASSERT_EQ(channel.SetPosition(500, kTimeUnitMs), kOk);
    channel.GetPosition(&position, kTimeUnitPCM);
    // Half a second of the tone at its own rate: 0.5 x 44,100.
    EXPECT_EQ(position, 22050u);
    // The tone is only one second long. The refused call must leave the position alone, since the
    // backwards check below still starts from 22,050.
    EXPECT_EQ(channel.SetPosition(2000, kTimeUnitMs), kErrInvalidPosition);
    // Backwards, the position goes down.
    channel.SetFrequency(-kToneRate);
    session.Kit()->MixBlocks(1);
    channel.GetPosition(&position, kTimeUnitPCM);
    // One block covers 1,024 x 0.91875 = 940.8 source samples, so the position drops to about
    // 21,109.
    EXPECT_NEAR(position, 22050.0 - 1024.0 * kToneRate / kRate, 1.0);
}

double g_ClockReading = 0.0;
// Time stands still until a test writes the variable, so the number of blocks due depends on the
// test and not on how fast it runs.
double TestClock() { return g_ClockReading; }

TEST_F(SoundKitMixer, UpdateRendersTheBlocksDueByTheClockAndTheDSPClockCountsSamples) {
    // Set before the session is made, so that the kit counts from 100.0 and the clock's first
    // reading has nothing due.
    g_ClockReading = 100.0;
    SetMonotonicClockSource(&TestClock);
    {
        WavSession session(Path("clock.wav"));
        uint64_t clock = 1;
        session.Kit()->GetDSPClock(&clock);
        EXPECT_EQ(clock, 0u);
        g_ClockReading = 100.5;
        ASSERT_EQ(session.Kit()->Update(), kOk);
        session.Kit()->GetDSPClock(&clock);
        EXPECT_EQ(clock, 23u * 1024);  // 24,000 samples are due: 23 whole blocks
        ASSERT_EQ(session.Kit()->Update(), kOk);
        session.Kit()->GetDSPClock(&clock);
        // The clock has not moved since the last Update, so a second call renders nothing more.
        EXPECT_EQ(clock, 23u * 1024);
        session.Kit()->MixBlocks(2);
        uint32_t high = 1;
        uint32_t low = 0;
        session.Kit()->GetDSPClock(&high, &low);
        EXPECT_EQ(high, 0u);
        // MixBlocks adds its blocks whatever the clock says: 23 + 2 = 25. This overload returns
        // the 64-bit count as two halves, and the high one is still 0.
        EXPECT_EQ(low, 25u * 1024);
    }
    SetMonotonicClockSource(nullptr);
}

double g_OtherClockReading = 0.0;
// A second function with its own reading, so that the swap really changes the clock source and not
// just the time it shows.
double OtherClock() { return g_OtherClockReading; }

// A clock swapped under a running session (a batch run's simulated clock
// taking over from the real one): the blocks go on from those done, due by
// the new clock from its first reading, whatever the two clocks read.
TEST_F(SoundKitMixer, AfterTheClockIsSwappedTheBlocksAreDueByTheNewClockFromItsFirstReading) {
    g_ClockReading = 100.0;
    SetMonotonicClockSource(&TestClock);
    {
        WavSession session(Path("swapped.wav"));
        uint64_t clock = 0;
        g_ClockReading = 100.3;
        ASSERT_EQ(session.Kit()->Update(), kOk);
        session.Kit()->GetDSPClock(&clock);
        // 0.3 seconds are 14,400 samples, or 14 whole blocks (14,336).
        EXPECT_EQ(clock, 14u * 1024);
        g_OtherClockReading = 7.77;
        // The new clock reads far less than the old one. Subtracting the old reading from the new
        // would give a negative time, so the first Update after the swap only takes a new starting
        // point.
        SetMonotonicClockSource(&OtherClock);
        ASSERT_EQ(session.Kit()->Update(), kOk);
        session.Kit()->GetDSPClock(&clock);
        EXPECT_EQ(clock, 14u * 1024) << "nothing is due at the new clock's first reading";
        g_OtherClockReading = 8.27;
        ASSERT_EQ(session.Kit()->Update(), kOk);
        session.Kit()->GetDSPClock(&clock);
        EXPECT_EQ(clock, (14u + 23u) * 1024);
    }
    SetMonotonicClockSource(nullptr);
}

// A simulated clock of 60 steps a second lands on a block's end every 32
// frames (1024-sample blocks at 48 kHz), its sum of steps a rounding error
// either side of it that depends on the reading it started from: each frame
// is due the same whole blocks, whatever the reading.
TEST_F(SoundKitMixer, FramesOfASimulatedClockAreDueTheSameBlocksFromAnyStartingReading) {
    for (const double start : {0.1, 0.8533541666666666, 3.7, 12.345678, 123.456, 1000.01}) {
        SCOPED_TRACE(start);
        g_ClockReading = 100.0;
        SetMonotonicClockSource(&TestClock);
        {
            WavSession session(Path("frames.wav"));
            // 0.2 seconds are 9,600 samples, 9 whole blocks and 384 over. Those 384 must not count
            // towards the new clock: with them, frame 1 (800 samples) would already complete a
            // block, while the expected count is 0.
            g_ClockReading = 100.2;
            ASSERT_EQ(session.Kit()->Update(), kOk);
            uint64_t before = 0;
            session.Kit()->GetDSPClock(&before);
            g_OtherClockReading = start;
            SetMonotonicClockSource(&OtherClock);
            ASSERT_EQ(session.Kit()->Update(), kOk);
            for (int frame = 1; frame <= 200; ++frame) {
                // Adding the step each time, instead of computing the reading from the frame
                // number, lets the rounding errors build up as the test wants.
                g_OtherClockReading += 1.0 / 60.0;
                ASSERT_EQ(session.Kit()->Update(), kOk);
                uint64_t clock = 0;
                session.Kit()->GetDSPClock(&clock);
                // 48,000 / 60 / 1024 = 25/32 of a block a frame.
                ASSERT_EQ(clock, before + (static_cast<uint64_t>(frame) * 25 / 32) * 1024) << "frame " << frame;
            }
        }
        SetMonotonicClockSource(nullptr);
    }
}

TEST_F(SoundKitMixer, SessionsUpdatedByTheSameClockWriteTheSameBytesStreamsIncluded) {
    std::vector<uint8_t> files[2];
    for (int run = 0; run < 2; ++run) {
        g_ClockReading = 10.0;
        SetMonotonicClockSource(&TestClock);
        const std::string path = Path("updated" + std::to_string(run) + ".wav");
        {
            WavSession session(path);
            const Channel sample = session.PlayTone(kMode2D);
            const Channel stream = session.PlayTone(kMode3D | kModeCreateStream);
            const Vector right{3.0f, 0.0f, 1.0f};
            stream.Set3DAttributes(&right, nullptr);
            sample.SetPaused(false);
            stream.SetPaused(false);
            // Frames of a 30 Hz game: the mixer thread renders what each is due.
            for (int frame = 1; frame <= 30; ++frame) {
                g_ClockReading = 10.0 + frame / 30.0;
                ASSERT_EQ(session.Kit()->Update(), kOk);
                // A seek of the stream during playback, at 0.4 seconds, has to take effect at the
                // same sample in both runs.
                if (frame == 12)
                    stream.SetPosition(250, kTimeUnitMs);
            }
            uint64_t clock = 0;
            session.Kit()->GetDSPClock(&clock);
            // 30 frames are one second, and 48,000 / 1,024 = 46.875, so 46 whole blocks are done.
            EXPECT_EQ(clock, 46u * 1024);
        }
        SetMonotonicClockSource(nullptr);
        files[run] = FileBytes(path);
    }
    int channels = 0;
    int rate = 0;
    const std::vector<float> frames = ReadWav(Path("updated0.wav"), &channels, &rate);
    // ReadWav does not cut the file to a second as Finish does, so the size must match the 46
    // blocks to the sample.
    ASSERT_EQ(frames.size(), 46u * 1024 * 2);
    // The 2D sample is equally loud on both sides, so the difference comes from the stream placed
    // at x = 3.
    EXPECT_GT(Rms(frames, 2, 1), Rms(frames, 2, 0) + 0.01);  // the stream plays on the right
    EXPECT_EQ(files[0], files[1]);
}

// ---- Set-up -------------------------------------------------------------

TEST(SoundKitSystem, DefaultsAndTheSetUpBeforeInit) {
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    int rate = 0;
    int32_t format = 0;
    int outputChannels = 0;
    system->GetSoftwareFormat(&rate, &format, &outputChannels);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(format, kSampleFormatPCMFloat);
    EXPECT_EQ(outputChannels, 2);
    uint32_t blockLength = 0;
    int blocks = 0;
    system->GetDSPBufferSize(&blockLength, &blocks);
    EXPECT_EQ(blockLength, 1024u);
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(system->SetDSPBufferSize(512, 4), kOk);
    system->GetDSPBufferSize(&blockLength, &blocks);
    EXPECT_EQ(blockLength, 512u);
    EXPECT_EQ(system->SetSoftwareFormat(1000, kSampleFormatPCMFloat, 0), kErrInvalidParam);
    for (int32_t output : {kOutputNoSound, kOutputWavWriter}) {
        ASSERT_EQ(system->SetOutput(output), kOk);
        int drivers = 0;
        ASSERT_EQ(system->GetNumDrivers(&drivers), kOk);
        EXPECT_EQ(drivers, 1) << output;
        int32_t speakerMode = -1;
        uint32_t caps = 1;
        // The valid indices run from 0 to one below the driver count, so with one driver 0 is
        // accepted and 1 is refused. The null arguments are results the caller does not want.
        ASSERT_EQ(system->GetDriverCaps(0, &caps, nullptr, nullptr, &speakerMode), kOk);
        EXPECT_EQ(speakerMode, kSpeakerModeStereo);
        EXPECT_EQ(system->GetDriverCaps(1, &caps, nullptr, nullptr, &speakerMode), kErrInvalidParam);
    }
    ASSERT_EQ(system->SetOutput(kOutputNoSound), kOk);
    ASSERT_EQ(system->SetSpeakerMode(kSpeakerMode5Point1), kOk);
    ASSERT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    // Once Init has succeeded, set-up calls and a second Init are refused until Close.
    EXPECT_EQ(system->SetSpeakerMode(kSpeakerModeStereo), kErrInitialized);
    EXPECT_EQ(system->Init(100, kInitNormal, nullptr), kErrInitialized);
    system->GetSoftwareFormat(&rate, &format, &outputChannels);
    // The speaker mode chosen before Init decides the channel count: 5.1 makes six.
    EXPECT_EQ(outputChannels, 6);
    EXPECT_EQ(system->MixBlocks(3), kOk);
    // Closed, the object can be set up and initialised again.
    EXPECT_EQ(system->Close(), kOk);
    EXPECT_EQ(system->MixBlocks(1), kErrUninitialized);
    EXPECT_EQ(system->SetSpeakerMode(kSpeakerModeStereo), kOk);
    EXPECT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    system->Release();
}

TEST(SoundKitSystem, TheWavWriterWithoutAFileRefusesToStart) {
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    system->SetOutput(kOutputWavWriter);
    system->SetWavOutputPath("/no/such/folder/out.wav");
    // The result of SetWavOutputPath is not looked at, because the bad folder has to show up in
    // Init. The system still needs its Release after a failed Init.
    EXPECT_EQ(system->Init(100, kInitNormal, nullptr), kErrOutputInit);
    system->Release();
}

TEST(SoundKitSystem, ErrorTextsAreTheKitsUpTo95) {
    EXPECT_STREQ(ErrorString(kOk), "No errors.");
    EXPECT_STREQ(ErrorString(kErrFormat), "Unsupported file or audio format.");
    EXPECT_STREQ(ErrorString(kErrInvalidHandle), "An invalid object handle was used.");
    // Samples from the range of known codes with both of its ends, 0 and 95; the next loop takes
    // the values just outside, 96 and -1.
    for (int32_t code : {0, 20, 22, 25, 36, 37, 54, 1, 95})
        EXPECT_STRNE(ErrorString(code), "Unknown error.") << code;
    for (int32_t code : {96, 1000, -1})
        EXPECT_STREQ(ErrorString(code), "Unknown error.") << code;
}

TEST(SoundKitSystem, BadSoundDataIsRefusedWithTheDecodersCode) {
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::System::Create(&system), kOk);
    system->SetOutput(kOutputNoSound);
    ASSERT_EQ(system->Init(100, kInitNormal, nullptr), kOk);
    const std::vector<uint8_t> noise(4096, 0x5A);
    CreateSoundInfo info;
    info.length = static_cast<uint32_t>(noise.size());
    // A pointer that is not null and is never followed: only a CreateSound that clears its result
    // on failure can turn it into the null checked below.
    Sound* sound = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(system->CreateSound(reinterpret_cast<const char*>(noise.data()), kModeOpenMemory, &info, &sound),
              kErrFormat);
    EXPECT_EQ(sound, nullptr);
    // With a length of 0 the call fails on its parameters, so the code differs from the format
    // error the same bytes gave before.
    info.length = 0;
    EXPECT_EQ(system->CreateSound(reinterpret_cast<const char*>(noise.data()), kModeOpenMemory, &info, &sound),
              kErrInvalidParam);
    EXPECT_EQ(system->CreateSound("/no/such/file.wav", kModeDefault, nullptr, &sound), kErrFileNotFound);
    Channel channel;
    EXPECT_EQ(system->PlaySound(nullptr, false, &channel), kErrInvalidHandle);
    system->Release();
}

}  // namespace sound_kit_mixer_tests
