// orvane-test: own-program
// Audio sources and listeners over the sound kit: the source's rules and
// serialized checks, playback, pause and scheduling through the audio
// manager, the rolloff callback, and the mix heard through the WAV writer.
#include "Runtime/sound/AudioSource.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/sound/AudioLowPassFilter.h"
#include "Platform/SoundKit/DSP.h"
#include "Runtime/sound/AudioType.h"
#include "ConsoleCapture.h"
#include "TemporaryFolder.h"
#include "tests/LogRecorder.h"
#include "tests/core/objects/ObjectTestSupport.h"
#include "tests/platform/SoundFixtures.h"
#include "tests/sound/AudioTestSupport.h"

namespace {

// The instance ID is read through the pointer first, so the object must still be alive when this
// is called.
void Destroy(Object* object)
{
    Object::DestroyByInstanceID(object->GetInstanceID());
}

// The component list has to name "Transform", since the position is set through it straight after
// creation. The components are created first, so they exist before the object moves to `position`.
GameObject* MakeObject(const char* name, std::initializer_list<const char*> components, Vector3f position = {})
{
    GameObject* gameObject = CreateGameObject(name, components);
    gameObject->GetTransform()->SetPosition(position);
    return gameObject;
}

// The downcast relies on the exact class ID lookup, so the object must carry an AudioListener
// itself.
AudioListener* ListenerOf(GameObject& gameObject)
{
    return static_cast<AudioListener*>(gameObject.QueryComponentExact(ClassIDs::AudioListener));
}

// Counts the recorded entries that contain `text` as a substring; an entry holding it twice still
// counts once.
size_t CountMessages(const std::string& text)
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The object runtime with the classes' message handlers registered.
void StartAudioRuntime()
{
    // The order matters: the message registry has to exist before the class callbacks run, and it
    // is built after them so that it takes in what they registered.
    StartObjectRuntime();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
}

// A manager with audio on over the WAV writer.
class AudioSourceTest : public ::testing::Test {
protected:
    // The fatal assertion keeps a test body from running without a sound system, which lets the
    // tests use the manager and Kit() without further checks. TearDown still runs after such a
    // failure.
    void SetUp() override
    {
        StartAudioRuntime();
        manager = MakeWavAudioManager(folder.Path() + "/out.wav");
        ASSERT_NE(manager->GetSystem(), nullptr);
    }
    // Sources and listeners go first, while the manager and the groups and channels they use still
    // exist. The slot is cleared last so that the next test does not find a pointer to the
    // destroyed manager. Clips are not tracked here: each test destroys its own, often while a
    // source still refers to it.
    void TearDown() override
    {
        for (GameObject* gameObject : objects)
            DestroyGameObject(gameObject);
        Destroy(manager);
        SetManagerSlot(kAudioManagerSlot, nullptr);
    }
    // The component is added before play-on-awake is set, so it wakes with the default setting;
    // with no clip yet, nothing starts. The game object goes into `objects`, so callers must not
    // destroy it without taking it out of that list.
    AudioSource* MakeSource(Vector3f position = {}, bool playOnAwake = false)
    {
        GameObject* gameObject = MakeObject("Source", {"Transform"}, position);
        objects.push_back(gameObject);
        auto* source = static_cast<AudioSource*>(AddComponentByName(*gameObject, "AudioSource"));
        source->SetPlayOnAwake(playOnAwake);
        return source;
    }
    // A listener made later takes over as the active one, so the order of calls to this helper
    // decides which listener a test hears through.
    AudioListener* MakeListener(Vector3f position = {})
    {
        GameObject* gameObject = MakeObject("Listener", {"Transform", "AudioListener"}, position);
        objects.push_back(gameObject);
        return ListenerOf(*gameObject);
    }
    // Asks the manager each time instead of keeping the system, so the result stays current after
    // ReloadAudio. The manager must have a system, as SetUp asserts.
    SoundKit::System& Kit() const { return *manager->GetSystem(); }

    // Holds the WAV file the manager writes. TearDown destroys the manager before this member's
    // destructor runs.
    TemporaryFolder folder;
    AudioManager* manager = nullptr;
    // What TearDown destroys. A test that destroys one of these itself must remove it here, or it
    // would be destroyed twice.
    std::vector<GameObject*> objects;
};

// ---- Rules of the settings ----

TEST_F(AudioSourceTest, SettersClampAndReplaceTheCurves)
{
    AudioSource* source = MakeSource();
    // Spread is set in degrees but kept as a curve with a single key in [0, 1]: 720 is cut to 360,
    // stored as 360 / 360 = 1, and read back as 360.
    source->SetSpread(720.0f);
    ASSERT_EQ(source->GetSpreadCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source->GetSpread(), 360.0f);
    // The pan level is a one-key curve too, and a negative level becomes 0.
    source->SetPanLevel(-1.0f);
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevel(), 0.0f);
    source->SetVolume(1.5f);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    source->SetPriority(300);
    EXPECT_EQ(source->GetPriority(), 255);
    // A maximum distance below the minimum is raised to it: with a minimum of 2, asking for 1
    // gives 2. The setter therefore allows both to be equal, unlike the consistency check after
    // loading, which pushes the maximum above the minimum.
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(1.0f);
    EXPECT_EQ(source->GetMaxDistance(), 2.0f);
    source->SetMinDistance(-1.0f);
    EXPECT_EQ(source->GetMinDistance(), 0.0f);
    source->SetDopplerLevel(9.0f);
    EXPECT_EQ(source->GetDopplerLevel(), 5.0f);
    source->SetPan(-4.0f);
    EXPECT_EQ(source->GetPan(), -1.0f);
}

// The setter rejects values that are not finite and leaves the old pitch in place. A finite pitch
// such as 7 goes through unchanged, although the same value would be cut to 3 when loaded from
// serialized data.
TEST_F(AudioSourceTest, PitchIgnoresInfiniteAndNaNAndIsNotClamped)
{
    AudioSource* source = MakeSource();
    LogRecorder log;
    source->SetPitch(std::numeric_limits<float>::infinity());
    source->SetPitch(-std::numeric_limits<float>::infinity());
    source->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->GetPitch(), 1.0f);
    // Both signs of infinity share one message, hence two entries, while NaN has its own.
    EXPECT_EQ(CountMessages("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"), 2u);
    EXPECT_EQ(CountMessages("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"), 1u);
    source->SetPitch(7.0f);
    EXPECT_EQ(source->GetPitch(), 7.0f);
}

TEST_F(AudioSourceTest, ConsistencyCheckGivesTheCurvesTheirDefaultKeys)
{
    AudioSource* source = MakeSource();
    // The keys are edited in place, past the setters' clamping, which leaves the curves in states
    // that loaded data could also bring: two without keys and one whose key value is out of range.
    source->GetRolloffCurve().GetKeys().clear();
    source->GetPanLevelCurve().GetKeys().clear();
    source->GetSpreadCurve().GetKeys().clear();
    source->GetSpreadCurve().AddKey(KeyframeTpl<float>(0.0f, 4.0f));
    source->CheckConsistency();
    ASSERT_EQ(source->GetRolloffCurve().GetKeyCount(), 2) << "no key: (0, 1) and (1, 0)";
    EXPECT_EQ(source->GetRolloffCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(1).time, 1.0f);
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, 1.0f);
    // The spread curve keeps its one key, but the value 4 is cut to 1; only an empty curve would
    // need a new key.
    ASSERT_EQ(source->GetSpreadCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 1.0f) << "one key: clamped to [0, 1]";
}

TEST_F(AudioSourceTest, ReadValuesOutsideTheirRangesLoadClamped)
{
    AudioSource* source = MakeSource();
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*source, bytes, kSerializedFileData);
    // The written fields are found by their default values, in file order.
    auto patchFloat = [&](float from, float to, int occurrence) {
        // The bytes are searched in steps of one 4-byte word, so this finds floats that lie on a
        // 4-byte boundary. Returning false means no word matched, which the callers turn into a
        // fatal failure.
        int seen = 0;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float value = 0.0f;
            std::memcpy(&value, bytes.data() + i, 4);
            // `seen` is raised only when the value matches, because && stops before it otherwise.
            // Occurrence 0 is thus the first match, 1 the second.
            if (value == from && seen++ == occurrence) {
                std::memcpy(bytes.data() + i, &to, 4);
                return true;
            }
        }
        return false;
    };
    // Defaults in file order: volume 1, pitch 1, ..., MinDistance 1, MaxDistance 500.
    ASSERT_TRUE(patchFloat(500.0f, 0.5f, 0));
    // Volume is the first 1.0 in the data. Once it holds 3.0 it no longer matches, so the next
    // search for occurrence 0 lands on pitch; swapping or dropping either of these two lines would
    // patch the wrong field.
    ASSERT_TRUE(patchFloat(1.0f, 3.0f, 0));  // volume
    ASSERT_TRUE(patchFloat(1.0f, -9.0f, 0)); // pitch
    AudioSource* copy = MakeSource();
    ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
    copy->CheckConsistency();
    // The maximum of 0.5 lies below the minimum of 1, so it becomes a value just above that
    // minimum, which keeps the distance range from being empty.
    EXPECT_FLOAT_EQ(copy->GetMaxDistance(), 1.000001f);
    EXPECT_EQ(copy->GetVolume(), 1.0f);
    // Here the pitch is clamped to [-3, 3], so -9 loads as -3.
    EXPECT_EQ(copy->GetPitch(), -3.0f);
}

TEST_F(AudioSourceTest, TruncatedOrGarbledBytesLoadWithAnErrorIntoValuesInRange)
{
    AudioSource* source = MakeSource();
    // A spread that differs from the default, so the bytes do not describe a purely default
    // source.
    source->SetSpread(90.0f);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*source, bytes, kSerializedFileData);
    AudioSource* copy = MakeSource();
    // Each range is written as a positive comparison, and a comparison with NaN is false, so a NaN
    // that slipped through the consistency check fails here too. `case_` is the cut length or the
    // patched offset and shows which input failed.
    auto expectInRange = [&](size_t case_) {
        copy->CheckConsistency();
        EXPECT_TRUE(copy->GetVolume() >= 0.0f && copy->GetVolume() <= 1.0f) << case_;
        EXPECT_TRUE(copy->GetPitch() >= -3.0f && copy->GetPitch() <= 3.0f) << case_;
        EXPECT_TRUE(copy->GetPriority() >= 0 && copy->GetPriority() <= 255) << case_;
        EXPECT_TRUE(copy->GetMinDistance() >= 0.0f) << case_;
        // Strictly greater: after a load, equal distances are not accepted, even though the
        // setters allow them.
        EXPECT_TRUE(copy->GetMaxDistance() > copy->GetMinDistance()) << case_;
        EXPECT_GE(copy->GetRolloffCurve().GetKeyCount(), 1) << case_;
    };
    // A step of 3 cuts the data inside 4-byte fields as well as between them, starting with no
    // bytes at all. The same `copy` is read into each time, so each load starts from whatever the
    // previous one left.
    for (size_t length = 0; length < bytes.size(); length += 3) {
        LabeledArray<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length),
                                  LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
        ConsoleCapture quiet;
        ReadObjectFromBytes(*copy, cut, kSerializedFileData);
        expectInRange(length);
    }
    // Every 4-byte word in turn set to NaN's bits, then to 0xFFFFFFFF.
    for (uint32_t pattern : {0x7FC00000u, 0xFFFFFFFFu}) {
        // The first pattern is a quiet NaN as a float. The second is also a NaN, but as an integer
        // it is -1, or the largest 32-bit value where the word is an unsigned count, such as the
        // length of an array.
        for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            // A new copy for each offset, so that exactly one word is wrong at a time.
            LabeledArray<uint8_t> garbled = bytes;
            std::memcpy(garbled.data() + at, &pattern, 4);
            ConsoleCapture quiet;
            ReadObjectFromBytes(*copy, garbled, kSerializedFileData);
            expectInRange(at);
        }
    }
}

TEST_F(AudioSourceTest, ResetRestoresDefaultsButKeepsTheClip)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->SetVolume(0.25f);
    source->SetSpread(90.0f);
    source->SetIgnoreListenerPause(true);
    // Reset puts back the settings and the curves, including the two-key rolloff curve, but leaves
    // the clip assigned.
    source->Reset();
    EXPECT_EQ(source->GetClip(), clip);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    EXPECT_EQ(source->GetSpread(), 0.0f);
    EXPECT_FALSE(source->GetIgnoreListenerPause());
    EXPECT_EQ(source->GetRolloffCurve().GetKeyCount(), 2);
    Destroy(clip);
}

// ---- Rolloff ----

TEST_F(AudioSourceTest, RolloffFollowsTheModeAndTheManagersScale)
{
    AudioSource* source = MakeSource();
    // One row is a source's mode and distances, the manager's scale, the listener distance and the
    // gain expected from them.
    struct Case {
        int32_t mode;
        float minDistance;
        float maxDistance;
        float rolloffScale;
        float distance;
        float gain;
    };
    // Logarithmic gain is min / (min + scale * (distance - min)): at 4 with minimum 1 that is 1 /
    // 4, with scale 2 it is 1 / (1 + 2 * 3) = 1 / 7, and inside the minimum it stays 1. Linear is
    // (10 - 4) / 10 = 0.6, with a gain of 1 where both distances are equal. Custom reads the curve
    // at distance / max: 2.5 / 10 gives 0.75, and past the end the last key's 0 holds. The unknown
    // mode 7 does not attenuate.
    const Case cases[] = {
        {AudioSource::kRolloffLogarithmic, 1.0f, 500.0f, 1.0f, 4.0f, 0.25f},
        {AudioSource::kRolloffLogarithmic, 1.0f, 500.0f, 2.0f, 4.0f, 1.0f / 7.0f},
        {AudioSource::kRolloffLogarithmic, 1.0f, 500.0f, 1.0f, 0.5f, 1.0f},
        {AudioSource::kRolloffLinear, 0.0f, 10.0f, 1.0f, 4.0f, 0.6f},
        {AudioSource::kRolloffLinear, 5.0f, 5.0f, 1.0f, 40.0f, 1.0f},
        {AudioSource::kRolloffCustom, 0.0f, 10.0f, 1.0f, 2.5f, 0.75f},
        {AudioSource::kRolloffCustom, 0.0f, 10.0f, 1.0f, 40.0f, 0.0f},
        {7, 1.0f, 500.0f, 1.0f, 400.0f, 1.0f},
    };
    // A straight custom curve from (0, 1) to (1, 0).
    source->GetRolloffCurve().GetKeys().clear();
    // Both tangents match the slope of the line from (0, 1) to (1, 0), which makes the segment
    // straight, so the expected gain is simply 1 minus the curve time.
    source->GetRolloffCurve().AddKey(KeyframeTpl<float>(0.0f, 1.0f, -1.0f, -1.0f));
    source->GetRolloffCurve().AddKey(KeyframeTpl<float>(1.0f, 0.0f, -1.0f, -1.0f));
    for (const Case& c : cases) {
        source->SetRolloffMode(c.mode);
        // The minimum goes to 0 first because SetMaxDistance raises its argument to the current
        // minimum, and the one from the previous row is still set. The row's own minimum follows
        // once the maximum is in place.
        source->SetMinDistance(0.0f);
        source->SetMaxDistance(c.maxDistance);
        source->SetMinDistance(c.minDistance);
        EXPECT_NEAR(source->Rolloff(c.distance, c.rolloffScale), c.gain, 1e-5)
            << "mode " << c.mode << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, RolloffCallbackFindsTheSourceOfMainAndOneShotChannels)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    // The one-shot gets a channel of its own beside the main channel, and both must lead back to
    // the same source for the callback to find its rolloff settings.
    source->PlayOneShot(clip, 0.5f);
    ASSERT_FALSE(source->GetMainChannel().IsNull());
    ASSERT_EQ(source->GetOneShots().size(), 1u);
    EXPECT_EQ(AudioSource::FromChannel(source->GetMainChannel()), source);
    EXPECT_EQ(AudioSource::FromChannel(source->GetOneShots()[0]->channel), source);
    // Default settings: logarithmic with a minimum distance of 1, so distance 4 gives 1 / 4.
    EXPECT_FLOAT_EQ(AudioSourceRolloff(source->GetMainChannel(), 4.0f), 0.25f);
    // A null channel has no source to ask, and the callback answers with silence, not full gain.
    EXPECT_EQ(AudioSourceRolloff(SoundKit::Channel(), 4.0f), 0.0f);
    source->Stop(true);
    Destroy(clip);
}

// ---- Playing ----

TEST_F(AudioSourceTest, ADisabledSourceLogsAndMakesNoChannel)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->SetEnabled(false);
    LogRecorder log;
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    // Play and PlayOneShot each refuse with this message, and neither leaves a channel or a list
    // entry behind.
    EXPECT_EQ(CountMessages("Can not play a disabled audio source"), 2u);
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_TRUE(manager->GetPlayingSources().IsEmpty());
    Destroy(clip);
}

TEST_F(AudioSourceTest, NoClipAndNoFiltersPlaysNothingSilently)
{
    AudioSource* source = MakeSource();
    LogRecorder log;
    source->Play();
    // Having nothing to play is not an error: there is no message, and the source does not join
    // the pending list. A source whose only companion is a built-in filter does get a warning, as
    // tested further down.
    EXPECT_TRUE(LogRecorder::Entries().empty());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(manager->GetPendingSources().IsEmpty());
}

TEST_F(AudioSourceTest, PlayTwiceRestartsTheMainChannelAndKeepsOneShots)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    // A copy of the channel handle, kept so that the old channel can still be asked about after
    // the source has moved on to a new one.
    const SoundKit::Channel first = source->GetMainChannel();
    source->PlayOneShot(clip, 1.0f);
    source->Play();
    EXPECT_NE(source->GetMainChannel(), first);
    bool playing = false;
    // Once stopped, the old handle is no longer valid, so the kit returns an error instead of
    // reporting a channel that is not playing.
    EXPECT_EQ(first.IsPlaying(&playing), SoundKit::kErrInvalidHandle) << "the first main channel was stopped";
    ASSERT_EQ(source->GetOneShots().size(), 1u);
    source->GetOneShots()[0]->channel.IsPlaying(&playing);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(source->IsPlaying());
    Destroy(clip);
}

TEST_F(AudioSourceTest, PauseThenPlayResumesTheSameChannel)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    // Processes the pending source, so that Pause meets one that is already in the manager's
    // playing list.
    manager->Update();
    const SoundKit::Channel channel = source->GetMainChannel();
    source->Pause();
    // A paused source does not count as playing, although it keeps its channel.
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    // The same handle shows that Play resumed the sound; a restart would have made a new channel,
    // as it does after Stop below.
    EXPECT_EQ(source->GetMainChannel(), channel);
    bool paused = true;
    channel.GetPaused(&paused);
    EXPECT_FALSE(paused);
    // Pause, stop, play starts again.
    source->Pause();
    source->Stop(true);
    EXPECT_TRUE(manager->GetPlayingSources().IsEmpty());
    source->Play();
    EXPECT_NE(source->GetMainChannel(), channel);
    Destroy(clip);
}

TEST_F(AudioSourceTest, SettingTheSameClipKeepsPlayingAnotherStopsWithOneShots)
{
    AudioClip* clip = MakeToneClip();
    AudioClip* other = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    // Assigning the clip that is already set must change nothing, or code that sets it repeatedly
    // would cut the sound off.
    source->SetClip(clip);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetOneShots().size(), 1u);
    // A different clip stops the main channel and the one-shots as well, and takes the source out
    // of the playing list.
    source->SetClip(other);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_TRUE(manager->GetPlayingSources().IsEmpty());
    Destroy(clip);
    Destroy(other);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled)
{
    AudioClip* clip = MakeToneClip();
    // Built by hand because MakeSource turns play-on-awake off, while this test needs the default,
    // which is on.
    GameObject* gameObject = MakeObject("Source", {"Transform"});
    objects.push_back(gameObject);
    auto* source = static_cast<AudioSource*>(AddComponentByName(*gameObject, "AudioSource"));
    EXPECT_FALSE(source->IsPlaying()) << "no clip yet";
    // The source is off while it gets its clip, so that enabling it is what starts playback.
    source->SetEnabled(false);
    source->SetClip(clip);
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying()) << "disabling stops";
    Destroy(clip);
}

TEST_F(AudioSourceTest, AFinishedMainChannelIsForgottenAtTheNextUpdate)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    manager->Update();
    ASSERT_FALSE(source->GetMainChannel().IsNull());
    // Stopping the channel directly in the kit bypasses the source, much as when a sound runs out.
    // The source keeps its stale handle until the manager's next update clears it.
    source->GetMainChannel().Stop();
    manager->Update();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    Destroy(clip);
}

TEST_F(AudioSourceTest, ADestroyedClipStopsItsChannelAndTheSourceFindsNoClip)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    manager->Update();
    // Kept to ask the kit about the channel after the clip is gone; the call must then fail, since
    // the channel was stopped along with its sound.
    const SoundKit::Channel channel = source->GetMainChannel();
    Destroy(clip);
    bool playing = true;
    EXPECT_NE(channel.IsPlaying(&playing), SoundKit::kOk);
    manager->Update();
    // Mixing between two updates covers both the update right after the destruction and one after
    // the mixer has run on without the clip.
    Kit().MixBlocks(2);
    manager->Update();
    // The source looks its clip up and gets null for a destroyed one, so Play below finds nothing
    // to play and makes no channel.
    EXPECT_EQ(source->GetClip(), nullptr);
    EXPECT_TRUE(source->GetMainChannel().IsNull());
    EXPECT_TRUE(source->GetOneShots().empty());
    source->Play();
    EXPECT_TRUE(source->GetMainChannel().IsNull());
}

TEST_F(AudioSourceTest, AReloadTearsSourcesDownAndWakesThemWithNewGroups)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    manager->Update();
    // The source's groups and channels belong to the old system, so they must be released with it
    // and the groups made again under the new one.
    manager->ReloadAudio();
    ASSERT_NE(manager->GetSystem(), nullptr);
    EXPECT_TRUE(source->GetMainChannel().IsNull()) << "playing sources are not restarted";
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_TRUE(manager->GetPlayingSources().IsEmpty());
    ASSERT_NE(source->GetWetGroup(), nullptr);
    SoundKit::ChannelGroup* parent = nullptr;
    source->GetWetGroup()->GetParentGroup(&parent);
    // With default settings the wet group belongs under the group that has listener effects and
    // follows the listener volume, and this must be the reloaded manager's group.
    EXPECT_EQ(parent, manager->GetChannelGroupFXUseVolume());
    // A clip made from memory has no bytes left to reload: a new one plays.
    AudioClip* fresh = MakeToneClip();
    source->SetClip(fresh);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Destroy(clip);
    Destroy(fresh);
}

// ---- Routing ----

TEST_F(AudioSourceTest, GroupsRouteByTheBypassAndIgnoreSettings)
{
    AudioSource* source = MakeSource();
    // Makes the two groups without playing anything, so the routing can be checked on its own.
    source->SetupGroups();
    ASSERT_NE(source->GetDryGroup(), nullptr);
    ASSERT_NE(source->GetWetGroup(), nullptr);
    auto parentOf = [](SoundKit::ChannelGroup* group) {
        SoundKit::ChannelGroup* parent = nullptr;
        group->GetParentGroup(&parent);
        return parent;
    };
    // The default path runs from the dry group into the wet group and on into the manager's group.
    EXPECT_EQ(parentOf(source->GetDryGroup()), source->GetWetGroup());
    EXPECT_EQ(parentOf(source->GetWetGroup()), manager->GetChannelGroupFXUseVolume());
    // The wet group's parent is one of four manager groups, picked by two independent flags:
    // bypassing listener effects chooses NoFX over FX, and ignoring the listener volume chooses
    // IgnoreVolume over UseVolume. Each setter moves the group at once, without an update.
    source->SetIgnoreListenerVolume(true);
    EXPECT_EQ(parentOf(source->GetWetGroup()), manager->GetChannelGroupFXIgnoreVolume());
    source->SetBypassListenerEffects(true);
    EXPECT_EQ(parentOf(source->GetWetGroup()), manager->GetChannelGroupNoFXIgnoreVolume());
    source->SetIgnoreListenerVolume(false);
    EXPECT_EQ(parentOf(source->GetWetGroup()), manager->GetChannelGroupNoFXUseVolume());
    // Bypassing the source's own effects hangs the dry group directly under the manager's group,
    // so sound skips the wet group, where the source's filters sit.
    source->SetBypassEffects(true);
    EXPECT_EQ(parentOf(source->GetDryGroup()), manager->GetChannelGroupNoFXUseVolume());
}

// A source switched off and on again (an object parked in a pool and reused)
// keeps its two groups and their routing, and a routing change made while it
// was off is applied when it wakes.
TEST_F(AudioSourceTest, ASourceSwitchedOffKeepsItsGroupsForWhenItWakes)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    // Remembered so that the later checks compare identity: groups released and made again would
    // count as a failure even if they were routed correctly.
    SoundKit::ChannelGroup* dry = source->GetDryGroup();
    SoundKit::ChannelGroup* wet = source->GetWetGroup();
    ASSERT_NE(dry, nullptr);
    ASSERT_NE(wet, nullptr);
    GameObject& gameObject = source->GetGameObject();
    gameObject.SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetDryGroup(), dry);
    EXPECT_EQ(source->GetWetGroup(), wet);
    // Changed while the object is inactive; the parent checked after waking must reflect it.
    source->SetBypassListenerEffects(true);
    gameObject.SetActive(true);
    EXPECT_EQ(source->GetDryGroup(), dry);
    EXPECT_EQ(source->GetWetGroup(), wet);
    SoundKit::ChannelGroup* parent = nullptr;
    wet->GetParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroupNoFXUseVolume());
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    SoundKit::ChannelGroup* channelGroup = nullptr;
    // Channels play into the dry group, so the reused group must receive the new channel as well.
    source->GetMainChannel().GetChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, dry);
    source->Stop(true);
    Destroy(clip);
}

TEST_F(AudioSourceTest, BypassingReverbZonesSendsNothingToTheReverb)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    auto roomOf = [](const SoundKit::Channel& channel) {
        SoundKit::ReverbChannelProperties send;
        // Starts at a value that neither expected result has, so a query that fills nothing in
        // cannot pass for a match.
        send.room = 1;
        channel.GetReverbProperties(&send);
        return send.room;
    };
    EXPECT_EQ(roomOf(source->GetMainChannel()), 0);
    source->SetBypassReverbZones(true);
    // The setting reaches channels that are already playing, the main one and the one-shots alike,
    // and turning it off restores the main channel's 0.
    EXPECT_EQ(roomOf(source->GetMainChannel()), -10000);
    EXPECT_EQ(roomOf(source->GetOneShots()[0]->channel), -10000);
    source->SetBypassReverbZones(false);
    EXPECT_EQ(roomOf(source->GetMainChannel()), 0);
    Destroy(clip);
}

// ---- Scheduling and the audio pause ----

TEST_F(AudioSourceTest, ANegativeScheduleDelaysFromTheClockOfTheNextUpdate)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    // A negative time is a delay in seconds, here 1.5, counted from the clock at which the manager
    // handles the pending source and not from this call.
    source->Play(-1.5);
    // Moves the clock on between Play and the processing, so that a delay counted from the Play
    // call would give a different start and fail.
    Kit().MixBlocks(3);
    const uint64_t clock = manager->GetDSPClock();
    manager->ProcessPendingSources();
    uint64_t start = 0;
    source->GetMainChannel().GetStartDelay(&start);
    // The start is an absolute time on the mixer's clock in output samples: at 48000 Hz, 1.5
    // seconds would be 72000 samples past `clock`.
    EXPECT_EQ(start, clock + static_cast<uint64_t>(1.5 * manager->GetOutputSampleRate()));
    EXPECT_TRUE(source->HasScheduledStart());
    EXPECT_TRUE(manager->GetPendingSources().IsEmpty());
    // Processing moves the source's list node from the pending list to the playing list.
    EXPECT_EQ(manager->GetPlayingSources().Front(), &source->GetListNode());

    source->Play(0.0);
    manager->ProcessPendingSources();
    source->GetMainChannel().GetStartDelay(&start);
    EXPECT_EQ(start, 0u) << "0 sets no delay";
    EXPECT_FALSE(source->HasScheduledStart());
    Destroy(clip);
}

TEST_F(AudioSourceTest, AScheduledStartMovesLaterByTheAudioPause)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    // Ten seconds is far beyond the five blocks mixed below, so the start still lies ahead when
    // the pause ends.
    source->Play(-10.0);
    manager->ProcessPendingSources();
    uint64_t before = 0;
    source->GetMainChannel().GetStartDelay(&before);
    manager->SetPause(true);
    EXPECT_EQ(manager->GetPausedSources().Front(), &source->GetListNode());
    Kit().MixBlocks(5);
    // `before` minus ten seconds of samples is the clock at which the start was set. Nothing is
    // mixed between that moment and the pause, so the difference is exactly the time spent paused.
    const uint64_t pausedTicks = manager->GetDSPClock() - (before - 10 * manager->GetOutputSampleRate());
    manager->SetPause(false);
    uint64_t after = 0;
    source->GetMainChannel().GetStartDelay(&after);
    // The start moves by the length of the pause, so the sound still waits its full ten seconds of
    // unpaused time.
    EXPECT_EQ(after, before + pausedTicks);
    // The source returns to the playing list. Its node was in the paused list during the pause.
    EXPECT_EQ(manager->GetPlayingSources().Front(), &source->GetListNode());
    bool paused = true;
    source->GetMainChannel().GetPaused(&paused);
    EXPECT_FALSE(paused);
    Destroy(clip);
}

TEST_F(AudioSourceTest, AudioPausePausesEvenAnIgnoringSourceButOneStartedDuringItPlays)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* ignoring = MakeSource();
    ignoring->SetClip(clip);
    ignoring->SetIgnoreListenerPause(true);
    ignoring->Play();
    // Moves the source into the playing list before the pause, which is what exposes it to
    // SetPause despite its setting.
    manager->Update();
    manager->SetPause(true);
    EXPECT_FALSE(ignoring->IsPlaying()) << "audio pause pauses a playing source even when it ignores it";

    // Started while the pause is on, this source is let through, because the ignore setting is
    // consulted when a pending source begins.
    AudioSource* late = MakeSource();
    late->SetClip(clip);
    late->SetIgnoreListenerPause(true);
    late->Play();
    manager->Update();
    EXPECT_TRUE(late->IsPlaying());
    // The follower does get a channel during the pause, but it is held paused until the pause
    // ends.
    AudioSource* follower = MakeSource();
    follower->SetClip(clip);
    follower->Play();
    manager->Update();
    bool paused = false;
    follower->GetMainChannel().GetPaused(&paused);
    EXPECT_TRUE(paused) << "a source that does not ignore the pause waits";
    manager->SetPause(false);
    Destroy(clip);
}

// ---- Listeners ----

TEST_F(AudioSourceTest, TheLastEnabledListenerIsActive)
{
    AudioListener* first = MakeListener();
    AudioListener* second = MakeListener();
    EXPECT_EQ(manager->GetActiveListener(), second);
    // Disabling the active listener hands over to the one enabled before it, and enabling it again
    // makes it the latest and so the active one.
    second->SetEnabled(false);
    EXPECT_EQ(manager->GetActiveListener(), first);
    second->SetEnabled(true);
    EXPECT_EQ(manager->GetActiveListener(), second);
}

TEST_F(AudioSourceTest, AListenerUnderARigidbodyUpdatesInTheFixedStep)
{
    AudioListener* plain = MakeListener();
    GameObject* body = MakeObject("Body", {"Transform", "Rigidbody", "AudioListener"});
    objects.push_back(body);
    AudioListener* fixed = ListenerOf(*body);
    // One update of each kind, after which each listener must have settled on the step that will
    // move it: dynamic for the plain one, fixed for the one with a Rigidbody.
    manager->Update();
    manager->FixedUpdate();
    EXPECT_EQ(plain->GetVelocityUpdateMode(), AudioSource::kVelocityDynamic);
    EXPECT_EQ(fixed->GetVelocityUpdateMode(), AudioSource::kVelocityFixed);
    // After the move, each update is run separately to show which of them picks up the new
    // position; using both would count the movement twice or over the wrong time step.
    body->GetTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    manager->Update();
    EXPECT_EQ(fixed->GetLastPosition().x, 0.0f) << "the frame update leaves a fixed listener";
    manager->FixedUpdate();
    EXPECT_EQ(fixed->GetLastPosition().x, 3.0f);
}

TEST_F(AudioSourceTest, AListenerMovingOneUnitInAFiftiethOfASecondHasVelocityFifty)
{
    // The fixture supplies no time manager, so this test makes one and puts it in the slot itself.
    auto* time = static_cast<TimeManager*>(
        Object::CreateByClassID(ClassIDs::TimeManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    SetManagerSlot(kTimeManagerSlot, time);
    AudioListener* listener = MakeListener();
    // Two calls give a frame time of 0.02 seconds, so a move of one unit between updates is 1 /
    // 0.02 = 50 units per second.
    time->SetTime(1.0);
    time->SetTime(1.02);
    listener->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    manager->Update();
    SoundKit::Vector position;
    SoundKit::Vector velocity;
    SoundKit::Vector forward;
    SoundKit::Vector up;
    Kit().Get3DListenerAttributes(0, &position, &velocity, &forward, &up);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_NEAR(velocity.x, 50.0f, 0.01f);
    // An unrotated listener looks along +z with +y up.
    EXPECT_EQ(forward.z, 1.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(listener->GetLastPosition().x, 1.0f);
    // TearDown clears only the audio slot, so this one is emptied here, before its object is
    // destroyed.
    SetManagerSlot(kTimeManagerSlot, nullptr);
    Destroy(time);
}

TEST_F(AudioSourceTest, SourcesMeasureDistanceToTheActiveListener)
{
    AudioClip* clip = MakeToneClip();
    MakeListener(Vector3f(0.0f, 0.0f, 0.0f));
    // Made after the listener at the origin and therefore the active one, so distances are first
    // measured to it.
    AudioListener* far = MakeListener(Vector3f(100.0f, 0.0f, 0.0f));
    AudioSource* source = MakeSource(Vector3f(0.0f, 0.0f, 4.0f));
    source->SetClip(clip);
    // A pan level falling with distance: 1 at the source, 0 at "MaxDistance".
    source->SetMaxDistance(200.0f);
    // The default curve has one key, so it must go before the straight two-key curve is added.
    source->GetPanLevelCurve().GetKeys().clear();
    source->GetPanLevelCurve().AddKey(KeyframeTpl<float>(0.0f, 1.0f, -1.0f, -1.0f));
    source->GetPanLevelCurve().AddKey(KeyframeTpl<float>(1.0f, 0.0f, -1.0f, -1.0f));
    source->Play();
    manager->Update();
    float level = 0.0f;
    source->GetMainChannel().Get3DPanLevel(&level);
    // The source is 4 units along z and the listener 100 along x, so the distance is about 100.08
    // and the level about 0.4996. With the near listener active it becomes 1 - 4 / 200 = 0.98.
    const float toFar = std::sqrt(100.0f * 100.0f + 16.0f);
    EXPECT_NEAR(level, 1.0f - toFar / 200.0f, 1e-4);
    far->SetEnabled(false);
    manager->Update();
    source->GetMainChannel().Get3DPanLevel(&level);
    EXPECT_NEAR(level, 1.0f - 4.0f / 200.0f, 1e-4);
    Destroy(clip);
}

// ---- Filters ----

bool GroupHoldsUnit(SoundKit::ChannelGroup* group, SoundKit::DSP* unit)
{
    // Units are compared by address. The count starts at 0, so a query that fills nothing in ends
    // in false.
    int count = 0;
    group->GetNumDSPs(&count);
    for (int i = 0; i < count; ++i) {
        SoundKit::DSP* held = nullptr;
        group->GetDSP(i, &held);
        if (held == unit)
            return true;
    }
    return false;
}

TEST_F(AudioSourceTest, ALowPassAddedToTheListenerMovesIntoTheListenerGroupAtOnce)
{
    AudioListener* listener = MakeListener();
    // No update follows before the check: adding the component alone must place its unit in the
    // listener's group. Sources that bypass listener effects are routed to the NoFX groups and so
    // around it.
    auto* filter = static_cast<AudioLowPassFilter*>(AddComponentByName(listener->GetGameObject(), "AudioLowPassFilter"));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->GetExistingUnit(), nullptr);
    EXPECT_TRUE(GroupHoldsUnit(manager->GetChannelGroupFXIgnoreVolume(), filter->GetExistingUnit()));
}

TEST_F(AudioSourceTest, ABuiltInFilterAloneCannotBePlayed)
{
    AudioSource* source = MakeSource();
    AddComponentByName(source->GetGameObject(), "AudioEchoFilter");
    LogRecorder log;
    source->Play();
    // The message ends with the game object's name, which is the "Source" given by MakeSource;
    // renaming it there breaks this match.
    EXPECT_EQ(CountMessages("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                            "audiosource (Source)."),
              1u);
    EXPECT_TRUE(source->GetMainChannel().IsNull());
}

TEST_F(AudioSourceTest, FiltersSitInTheWetGroupAndBypassingEffectsDeactivatesThem)
{
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    auto* filter = static_cast<AudioLowPassFilter*>(AddComponentByName(source->GetGameObject(), "AudioLowPassFilter"));
    source->Play();
    SoundKit::DSP* unit = filter->GetExistingUnit();
    ASSERT_NE(unit, nullptr);
    // The wet group is the place a source's filters work on its sound, which is why bypassing
    // effects routes the dry group around it.
    EXPECT_TRUE(GroupHoldsUnit(source->GetWetGroup(), unit));
    bool active = false;
    unit->GetActive(&active);
    EXPECT_TRUE(active);
    // Takes effect on a unit already in use: its active flag drops without another Play.
    source->SetBypassEffects(true);
    unit->GetActive(&active);
    EXPECT_FALSE(active);
    source->Stop(true);
    EXPECT_FALSE(GroupHoldsUnit(source->GetWetGroup(), unit)) << "the last channel gone, the units leave";
    Destroy(clip);
}

TEST_F(AudioSourceTest, ALowPassCurveSetsTheCutoffByDistance)
{
    AudioClip* clip = MakeToneClip();
    MakeListener();
    AudioSource* source = MakeSource(Vector3f(0.0f, 0.0f, 50.0f));
    source->SetClip(clip);
    source->SetMaxDistance(100.0f);
    auto* filter = static_cast<AudioLowPassFilter*>(AddComponentByName(source->GetGameObject(), "AudioLowPassFilter"));
    AnimationCurve& curve = filter->GetCustomLowpassLevelCurve();
    // Replaced by a straight line from (0, 0) to (1, 1), so the curve's value equals distance /
    // max distance, here 50 / 100 = 0.5.
    curve.GetKeys().clear();
    curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f, 1.0f, 1.0f));
    curve.AddKey(KeyframeTpl<float>(1.0f, 1.0f, 1.0f, 1.0f));
    source->Play();
    manager->Update();
    // The curve value lowers the cutoff from 22000 Hz at 0 to 10 Hz at 1, so 0.5 gives 11005 Hz.
    EXPECT_NEAR(filter->GetCutoffFrequency(), 22000.0f - 21990.0f * 0.5f, 0.5f);
    float cutoff = 0.0f;
    // The filter's own field is not enough: the kit's unit must have received the cutoff too, as
    // its parameter 0.
    filter->GetExistingUnit()->GetParameter(0, &cutoff);
    EXPECT_NEAR(cutoff, filter->GetCutoffFrequency(), 0.5f);
    Destroy(clip);
}

// ---- Script-callable functions ----

// An engine wrapper as the script runtime lays it out: the object's instance
// id and its cached pointer at their offsets after the object header.
struct Wrapper {
    // Aligned for the pointer stored inside, and large enough for both fields at their offsets;
    // everything else stays zero.
    alignas(8) unsigned char bytes[32] = {};
    explicit Wrapper(Object* object)
    {
        // The fields are copied bytewise because the buffer has no C++ type of its own at these
        // offsets.
        const InstanceID id = object->GetInstanceID();
        std::memcpy(bytes + ScriptApi::kWrapperInstanceIDOffset, &id, sizeof id);
        std::memcpy(bytes + ScriptApi::kWrapperCachedPointerOffset, &object, sizeof object);
    }
    // The object destroyed: the cached pointer is cleared, the id stays.
    void Forget() { std::memset(bytes + ScriptApi::kWrapperCachedPointerOffset, 0, sizeof(Object*)); }
    // Points into this wrapper, which must therefore outlive every use of the result.
    ScriptObject* Script() { return reinterpret_cast<ScriptObject*>(bytes); }
};

// `Function` has to match the native function's signature exactly, since the cast from the
// registry's pointer checks nothing. The name includes the parameter types, which tells overloads
// apart.
template <class Function>
Function Callable(const char* name)
{
    auto function = reinterpret_cast<Function>(ResolveScriptCallable(name));
    EXPECT_NE(function, nullptr) << name;
    return function;
}

TEST_F(AudioSourceTest, BindingsWarnOnPitchAndDeprecatedDelayAndPlayAtTheirTimes)
{
    // Has to come before the first Callable, which looks names up in the registry filled here.
    RegisterScriptCallablesWithModules();
    AudioClip* clip = MakeToneClip();
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    Wrapper wrapper(source);
    ScriptObject* self = wrapper.Script();

    auto setPitch = Callable<void (*)(ScriptObject*, float)>("OrvaneEngine.AudioSource::set_pitch(System.Single)");
    LogRecorder log;
    setPitch(self, std::numeric_limits<float>::infinity());
    setPitch(self, -std::numeric_limits<float>::infinity());
    setPitch(self, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->GetPitch(), 1.0f);
    // Exactly three entries: the script setter stops bad values with its own wording, so SetPitch
    // does not log a second message for the same call.
    ASSERT_EQ(LogRecorder::Entries().size(), 3u);
    EXPECT_EQ(LogRecorder::Entries()[0].message, "Attempt to set pitch to infinite value from script ignored!");
    EXPECT_EQ(LogRecorder::Entries()[2].message, "Attempt to set pitch to NaN value from script ignored!");
    for (const LoggedEntry& entry : LogRecorder::Entries()) {
        EXPECT_EQ(entry.mode, 0x200);
        // The context is the source's instance ID, tying each message to the object it concerns.
        EXPECT_EQ(entry.context, source->GetInstanceID());
    }

    auto play = Callable<void (*)(ScriptObject*, uint64_t)>("OrvaneEngine.AudioSource::Play(System.UInt64)");
    auto startDelay = [&] {
        // The start is set when the pending source is processed, so the queue has to be worked off
        // before the channel is asked.
        manager->ProcessPendingSources();
        uint64_t start = 0;
        source->GetMainChannel().GetStartDelay(&start);
        return start;
    };
    // Drops the pitch messages so that the check for an empty log sees only what Play adds.
    LogRecorder::Entries().clear();
    play(self, 0);
    EXPECT_EQ(startDelay(), 0u);
    EXPECT_TRUE(LogRecorder::Entries().empty());
    // The optional argument counts samples at 44100 per second whatever the output rate is, so
    // 44100 means one second and becomes GetOutputSampleRate() samples on the mixer's clock.
    play(self, 44100);
    const uint64_t clock = manager->GetDSPClock();
    EXPECT_EQ(startDelay(), clock + static_cast<uint64_t>(manager->GetOutputSampleRate()));
    EXPECT_EQ(CountMessages("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"),
              1u);

    auto playDelayed = Callable<void (*)(ScriptObject*, float)>("OrvaneEngine.AudioSource::PlayDelayed(System.Single)");
    auto playScheduled =
        Callable<void (*)(ScriptObject*, double)>("OrvaneEngine.AudioSource::PlayScheduled(System.Double)");
    // Negative times from scripts count as 0. Passed on unchanged to the source's Play they would
    // mean something else: -1 there is a delay of one second.
    playDelayed(self, -2.0f);
    EXPECT_EQ(startDelay(), 0u);
    playScheduled(self, -1.0);
    EXPECT_EQ(startDelay(), 0u);

    auto setVolume = Callable<void (*)(ScriptObject*, float)>("OrvaneEngine.AudioSource::set_volume(System.Single)");
    auto setPriority = Callable<void (*)(ScriptObject*, int32_t)>("OrvaneEngine.AudioSource::set_priority(System.Int32)");
    auto setMaxDistance =
        Callable<void (*)(ScriptObject*, float)>("OrvaneEngine.AudioSource::set_maxDistance(System.Single)");
    auto setSpread = Callable<void (*)(ScriptObject*, float)>("OrvaneEngine.AudioSource::set_spread(System.Single)");
    auto getSpread = Callable<float (*)(ScriptObject*)>("OrvaneEngine.AudioSource::get_spread()");
    setVolume(self, 1.5f);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    setPriority(self, 300);
    EXPECT_EQ(source->GetPriority(), 255);
    source->SetMinDistance(3.0f);
    setMaxDistance(self, 1.0f);
    EXPECT_EQ(source->GetMaxDistance(), 3.0f);
    // Stored as 180 / 360 = 0.5 in the spread curve and scaled back to degrees when read.
    setSpread(self, 180.0f);
    EXPECT_EQ(getSpread(self), 180.0f);

    auto dspTime = Callable<double (*)()>("OrvaneEngine.AudioSettings::get_dspTime()");
    // Nothing has been mixed in this test so far; these blocks move the clock off 0, so the
    // comparison is not just between two zeros.
    Kit().MixBlocks(2);
    EXPECT_DOUBLE_EQ(dspTime(), manager->GetDSPTime());
    EXPECT_GT(dspTime(), 0.0);
    source->Stop(true);
    Destroy(clip);
}

TEST_F(AudioSourceTest, PlayOneShotOfANullClipOnADestroyedSourceDoesNothing)
{
    RegisterScriptCallablesWithModules();
    AudioSource* source = MakeSource();
    Wrapper wrapper(source);
    // The source goes with its game object, so from here on the pointer must not be used; the
    // wrapper is all that is left of it.
    DestroyGameObject(&source->GetGameObject());
    // Keeps TearDown from destroying the same object again. It was the only one in the list.
    objects.clear();
    wrapper.Forget();
    auto playOneShot = Callable<void (*)(ScriptObject*, ScriptObject*, float)>(
        "OrvaneEngine.AudioSource::PlayOneShot(OrvaneEngine.AudioClip,System.Single)");
    // Both the source and the clip are missing, and the call must return quietly without touching
    // either.
    playOneShot(wrapper.Script(), nullptr, 1.0f);
    EXPECT_TRUE(manager->GetPlayingSources().IsEmpty());
}

// ---- Heard through the WAV writer ----

struct Heard {
    // RMS level of each side of the stereo mix. Both stay 0 if the mix could not be made or read
    // back.
    double left = 0.0;
    double right = 0.0;
};

// One placement case: a manager writing a WAV, a listener at the origin
// looking down +z, the source set up by `configure`, half a second mixed.
class AudioSourceMixTest : public ::testing::Test {
protected:
    // Starts only the object runtime: each call of Hear makes and destroys a manager of its own,
    // because the rolloff scale and the file are fixed when it is made.
    void SetUp() override { StartAudioRuntime(); }

    template <class Configure>
    Heard Hear(Vector3f position, Configure configure, bool is3D = true, float rolloffScale = 1.0f)
    {
        // A new number for each call, so that two mixes in one test do not share a file.
        const std::string path = folder.Path() + "/mix" + std::to_string(++run) + ".wav";
        AudioManager::Settings settings;
        settings.rolloffScale = rolloffScale;
        AudioManager* manager = MakeWavAudioManager(path, settings);
        Heard heard;
        if (manager->GetSystem() == nullptr) {
            // ADD_FAILURE and a return, because the ASSERT macros can be used only in functions
            // returning void.
            ADD_FAILURE() << "no kit";
            return heard;
        }
        AudioClip* clip = MakeToneClip(is3D);
        GameObject* listener = MakeObject("Listener", {"Transform", "AudioListener"});
        GameObject* gameObject = MakeObject("Source", {"Transform"}, position);
        auto* source = static_cast<AudioSource*>(AddComponentByName(*gameObject, "AudioSource"));
        source->SetPlayOnAwake(false);
        // Looped so that the tone lasts for the whole mix and the level does not depend on the
        // clip's length.
        source->SetLoop(true);
        source->SetClip(clip);
        // Runs after the defaults of this helper and before Play, so it can override them and the
        // settings hold from the first block.
        configure(*source);
        source->Play();
        manager->Update();
        manager->GetSystem()->MixBlocks(24);
        DestroyGameObject(gameObject);
        DestroyGameObject(listener);
        Destroy(clip);
        // The manager must be gone before the file is read, so that the WAV writer has finished
        // it.
        Destroy(manager);
        SetManagerSlot(kAudioManagerSlot, nullptr);
        int channels = 0;
        std::vector<float> frames = ReadWav(path, &channels);
        // Samples are interleaved, two per frame. Requiring 8192 frames leaves at least 4096 to
        // measure after the first 4096 are skipped.
        if (channels != 2 || frames.size() < 2 * 8192) {
            ADD_FAILURE() << "no stereo mix read back";
            return heard;
        }
        // Skip the first blocks, where the 3D settings arrive.
        std::vector<float> tail(frames.begin() + 2 * 4096, frames.end());
        heard.left = SoundFixtures::Rms(tail, 2, 0);
        heard.right = SoundFixtures::Rms(tail, 2, 1);
        return heard;
    }

    TemporaryFolder folder;
    int run = 0;
};

// For cases that want the source as Hear sets it up: logarithmic rolloff, minimum distance 1,
// fully 3D.
void NoChange(AudioSource&) {}

TEST_F(AudioSourceMixTest, LogarithmicRolloffInFrontAndToTheRight)
{
    // Amplitude 0.5 has RMS 0.3536; a quarter of it, split equally: 0.0625 each.
    const Heard front = Hear(Vector3f(0.0f, 0.0f, 4.0f), NoChange);
    EXPECT_NEAR(front.left, 0.0625, 0.0625 * 0.01);
    EXPECT_NEAR(front.right, 0.0625, 0.0625 * 0.01);
    const Heard right = Hear(Vector3f(4.0f, 0.0f, 0.0f), NoChange);
    // Hard right at distance 4: the right side carries the whole 0.3536 / 4 = 0.0884, and the left
    // less than a thousandth of it.
    EXPECT_LT(right.left, 0.0884 * 0.001) << "below -60 dB";
    EXPECT_NEAR(right.right, 0.0884, 0.0884 * 0.01);
}

TEST_F(AudioSourceMixTest, RolloffScaleAndTheOtherModesSetTheGain)
{
    // The level of one side at gain 1: amplitude 0.5 has RMS 0.5 / sqrt(2), and the equal-power
    // split between two sides divides by sqrt(2) again, giving 0.25.
    const double fullSide = 0.5 / std::sqrt(2.0) / std::sqrt(2.0);
    // With scale 2 at distance 4, the gain is 1 / (1 + 2 * 3) = 1 / 7, the same number the direct
    // rolloff test expects.
    const Heard scaled = Hear(Vector3f(0.0f, 0.0f, 4.0f), NoChange, true, 2.0f);
    EXPECT_NEAR(scaled.left, fullSide / 7.0, fullSide / 7.0 * 0.01);
    const Heard linear = Hear(Vector3f(0.0f, 0.0f, 4.0f), [](AudioSource& source) {
        source.SetRolloffMode(AudioSource::kRolloffLinear);
        // Equal to the default minimum of 1, which leaves no range to fade over.
        source.SetMaxDistance(1.0f);
    });
    EXPECT_NEAR(linear.left, fullSide, fullSide * 0.01) << "min = max: gain 1";
    const Heard custom = Hear(Vector3f(0.0f, 0.0f, 4.0f), [](AudioSource& source) {
        source.SetRolloffMode(AudioSource::kRolloffCustom);
        source.SetMaxDistance(8.0f);
        source.GetRolloffCurve().GetKeys().clear();
        source.GetRolloffCurve().AddKey(KeyframeTpl<float>(0.0f, 1.0f, -1.0f, -1.0f));
        source.GetRolloffCurve().AddKey(KeyframeTpl<float>(1.0f, 0.0f, -1.0f, -1.0f));
    });
    EXPECT_NEAR(custom.left, fullSide * 0.5, fullSide * 0.5 * 0.01) << "the curve at 4 / 8";
}

TEST_F(AudioSourceMixTest, BypassingEffectsSkipsALowPassOnTheSource)
{
    const double fullSide = 0.5 / std::sqrt(2.0) / std::sqrt(2.0);
    // Returns the configure function for Hear, so both runs differ in nothing but the bypass flag.
    auto withLowPass = [](bool bypass) {
        return [bypass](AudioSource& source) {
            // Makes the sound 2D, so that distance and direction do not change the level and any
            // loss comes from the filter.
            source.SetPanLevel(0.0f);
            auto* filter =
                static_cast<AudioLowPassFilter*>(AddComponentByName(source.GetGameObject(), "AudioLowPassFilter"));
            filter->SetCutoffFrequency(100.0f);
            filter->ApplyParameters();
            // Set after the filter exists, so the bypass has a unit to act on.
            source.SetBypassEffects(bypass);
        };
    };
    const Heard filtered = Hear(Vector3f(0.0f, 0.0f, 1.0f), withLowPass(false));
    EXPECT_LT(filtered.left, fullSide * 0.2) << "100 Hz low-pass cuts a 1 kHz tone";
    const Heard bypassed = Hear(Vector3f(0.0f, 0.0f, 1.0f), withLowPass(true));
    EXPECT_NEAR(bypassed.left, fullSide, fullSide * 0.01);
}

TEST_F(AudioSourceMixTest, PanLevelZeroPlaysAsTwoD)
{
    const double fullSide = 0.5 / std::sqrt(2.0) / std::sqrt(2.0);
    // Fully 3D, this position would give a quarter of the gain, all on the right. At pan level 0
    // both rolloff and direction drop out, leaving 0.25 on each side.
    const Heard heard = Hear(Vector3f(4.0f, 0.0f, 0.0f), [](AudioSource& source) { source.SetPanLevel(0.0f); });
    EXPECT_NEAR(heard.left, fullSide, fullSide * 0.01);
    EXPECT_NEAR(heard.right, fullSide, fullSide * 0.01);
}

}  // namespace
