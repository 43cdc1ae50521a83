// orvane-test: own-program
// The audio manager over the sound kit's silent output (no device is needed):
// set-up, mix groups, pause and the DSP clock, reloading, and the clips'
// sounds.
#include "Runtime/sound/AudioManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioClip.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/AudioBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/sound/AudioTestSupport.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// Tests of managers in a started object runtime.
class AudioManagerTest : public ::testing::Test {
protected:
    // The managers and clips here are created as registered objects, so the runtime has to be
    // started first. AwakeManager does not override this, so its tests get the same start before
    // they call Start.
    void SetUp() override { StartObjectRuntime(); }
};

// Goes through the instance ID, so the object leaves the runtime's registry as well as memory; the
// pointer passed in must not be used afterwards.
void Destroy(Object* object)
{
    Object::DestroyByInstanceID(object->GetInstanceID());
}

// A manager brought up on the silent output, as it wakes after loading.
class AwakeManager : public AudioManagerTest {
protected:
    // Called from the test body and not from SetUp, so that a test can choose its settings and can
    // put a LogRecorder in place before set-up begins.
    void Start(AudioManager::Settings settings = {})
    {
        // Stored in the member before the check, so TearDown still destroys the manager when the
        // check fails.
        manager = MakeSilentAudioManager(settings);
        ASSERT_NE(manager->GetSystem(), nullptr);
    }
    // Runs after the test body's locals are gone. The null test covers a body that ended before it
    // had a manager.
    void TearDown() override
    {
        if (manager != nullptr)
            Destroy(manager);
    }
    // Asks the manager on each call and keeps no pointer, so the result is the system in use after
    // a ReloadAudio too. Valid only once Start has succeeded.
    SoundKit::System& Kit() const { return *manager->GetSystem(); }

    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SettingsAreSerializedInFileOrderWithTheFlagLast)
{
    AudioManager::Settings settings;
    settings.volume = 0.25f;
    settings.defaultSpeakerMode = 5;
    settings.dspBufferSize = 512;
    settings.disableAudio = true;
    AudioManager* manager = MakeAudioManager(settings);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*manager, bytes, kSerializedFileData);
    ASSERT_EQ(bytes.size(), 25u) << "six 4-byte fields and one byte, no padding";
    float volume = 0.0f;
    // The volume is the first field, at offset 0. Six fields of 4 bytes fill offsets 0 to 23,
    // which puts the flag at offset 24. 0.25 has an exact binary form, so comparing for equality
    // is sound.
    std::memcpy(&volume, bytes.data(), 4);
    EXPECT_EQ(volume, 0.25f);
    EXPECT_EQ(bytes[24], 1);

    AudioManager* copy = MakeAudioManager();
    // The defaults are checked before reading: the mode is 2 here and 5 afterwards, which shows
    // that the later values came from the bytes.
    EXPECT_EQ(copy->GetSettings().speedOfSound, 347.0f);
    EXPECT_EQ(copy->GetSettings().defaultSpeakerMode, 2);
    ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
    EXPECT_EQ(copy->GetSettings().volume, 0.25f);
    EXPECT_EQ(copy->GetSettings().defaultSpeakerMode, 5);
    EXPECT_EQ(copy->GetSettings().dspBufferSize, 512);
    EXPECT_TRUE(copy->GetSettings().disableAudio);

    TypeTree tree;
    // The children of the tree stand in the order of the bytes. The names are compared exactly,
    // including those with spaces, so renaming or moving a field fails here.
    BuildTypeTree(*copy, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    const std::vector<std::string> expected = {"m_Volume",     "Rolloff Scale",        "m_SpeedOfSound",
                                               "Doppler Factor", "Default Speaker Mode", "m_DSPBufferSize",
                                               "m_DisableAudio"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::AudioManager), "AudioManager");
    // Two managers are alive at this point, and the accessor gives the one made last. Destroying
    // the older one first and then this one leaves it null.
    EXPECT_EQ(GetAudioManager(), copy);
    Destroy(manager);
    Destroy(copy);
    EXPECT_EQ(GetAudioManager(), nullptr);
}

TEST(AudioManager, KitMemoryTypesMapToTheAudioLabels)
{
    struct Case {
        uint32_t type;
        MemoryLabel label;
    };
    // Single bits choose a label. 0x10004 is 0x4 with a high bit added and still maps as 0x4, so
    // that high bit is ignored. 0x3 joins the two stream bits and yet gives the general label, so
    // the low part is matched as a whole value and not bit by bit.
    const Case cases[] = {
        {0x1, MemoryLabel::FMODStream},   {0x2, MemoryLabel::FMODStream},   {0x4, MemoryLabel::FMODSample},
        {0x8, MemoryLabel::FMODExtraDSP}, {0x10, MemoryLabel::FMOD},        {0x10004, MemoryLabel::FMODSample},
        {0x3, MemoryLabel::FMOD},         {0, MemoryLabel::FMOD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(AudioManager::MemoryLabelOfKitMemoryType(c.type), c.label);
    }
}

TEST(AudioManager, ScheduledStartsAreAbsoluteOrRelativeToTheClock)
{
    // A delay of 1.5 s at 44,100 Hz starts 66,150 ticks after the clock read.
    EXPECT_EQ(AudioManager::ScheduledStartTick(-1.5, 44100, 500, 1000), 1000u + 66150u);
    // An absolute DSP time counts the paused ticks back in.
    EXPECT_EQ(AudioManager::ScheduledStartTick(2.0, 48000, 500, 1000), 96000u + 500u);
}

TEST_F(AudioManagerTest, TheActiveListenerIsTheOneLinkedLast)
{
    AudioManager* manager = MakeAudioManager();
    EXPECT_EQ(manager->GetActiveListener(), nullptr);
    // Made-up addresses that serve only as identities to compare. Nothing on this path may
    // dereference them.
    auto* first = reinterpret_cast<Behaviour*>(0x100);
    auto* second = reinterpret_cast<Behaviour*>(0x200);
    {
        // The inner block ends the nodes' lives while the manager still exists. Both listener
        // nodes are linked when it closes, so the null check after it depends on their destructors
        // unlinking them.
        AudioListNode a(first);
        AudioListNode b(second);
        manager->AddListener(a);
        manager->AddListener(b);
        EXPECT_EQ(manager->GetActiveListener(), second);
        manager->RemoveListener(b);
        manager->RemoveListener(b);  // unlinking twice does nothing
        EXPECT_EQ(manager->GetActiveListener(), first);
        // The list goes from a to a, b; linking a again makes it b, a. The last entry is then a,
        // whose behaviour is first.
        manager->AddListener(b);
        manager->AddListener(a);  // linking again moves it to the end
        EXPECT_EQ(manager->GetActiveListener(), first);

        // A source has two nodes, one for the pending list and one that moves between the paused
        // and the playing list.
        AudioListNode pending(first);
        AudioListNode playing(first);
        manager->AddPendingSource(pending);
        // True selects the paused list and false the playing one. The node is in no list before
        // this call, and the second call takes it out of the paused list, so it is never in both.
        manager->MoveSourceToList(playing, true);
        EXPECT_EQ(manager->GetPausedSources().Front(), &playing);
        manager->MoveSourceToList(playing, false);
        EXPECT_TRUE(manager->GetPausedSources().IsEmpty());
        EXPECT_EQ(manager->GetPlayingSources().Front(), &playing);
        // Takes both nodes and unlinks each from its own list, so a source can be removed without
        // knowing which state it is in.
        manager->RemoveSource(pending, playing);
        EXPECT_TRUE(manager->GetPendingSources().IsEmpty());
        EXPECT_TRUE(manager->GetPlayingSources().IsEmpty());
    }
    // Destroyed nodes leave their lists.
    EXPECT_EQ(manager->GetActiveListener(), nullptr);
    Destroy(manager);
}

TEST_F(AudioManagerTest, VelocityUpdateIsFixedUnderARigidBody)
{
    auto make = [](ClassID classID) {
        return Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    };
    auto* parent = static_cast<GameObject*>(make(ClassIDs::GameObject));
    parent->AddComponentInternal(static_cast<Component*>(make(ClassIDs::Transform)));
    auto* child = static_cast<GameObject*>(make(ClassIDs::GameObject));
    child->AddComponentInternal(static_cast<Component*>(make(ClassIDs::Transform)));
    // Both objects need their Transform before this call, because the hierarchy is held by the
    // transforms.
    child->GetTransform()->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(*child), 2);
    parent->AddComponentInternal(static_cast<Component*>(make(ClassIDs::Rigidbody)));
    // The child has no body of its own. Its answer changes from 2 to 1 because the parent gained
    // one, so the search climbs the hierarchy and is made afresh on each call.
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(*child), 1);
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(*parent), 1);
}

// ---- Over the kit ----

TEST_F(AwakeManager, TheFourGroupsHangUnderTheMasterAndTheListenerVolumeReachesTwo)
{
    AudioManager::Settings settings;
    settings.volume = 0.75f;
    Start(settings);
    SoundKit::ChannelGroup* master = nullptr;
    ASSERT_EQ(Kit().GetMasterChannelGroup(&master), 0);
    struct Link {
        SoundKit::ChannelGroup* group;
        SoundKit::ChannelGroup* parent;
        const char* name;
        float volume;
    };
    // Two chains of the same shape: master, then the group that ignores the listener volume, then
    // the one that uses it. The volume is set on the inner group, so sounds placed directly in the
    // outer group keep 1.0.
    const Link links[] = {
        {manager->GetChannelGroupFXIgnoreVolume(), master, "FX_IgnoreVol", 1.0f},
        {manager->GetChannelGroupFXUseVolume(), manager->GetChannelGroupFXIgnoreVolume(), "FX_UseVol", 0.75f},
        {manager->GetChannelGroupNoFXIgnoreVolume(), master, "NoFX_IgnoreVol", 1.0f},
        {manager->GetChannelGroupNoFXUseVolume(), manager->GetChannelGroupNoFXIgnoreVolume(), "NoFX_UseVol", 0.75f},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        ASSERT_NE(link.group, nullptr);
        SoundKit::ChannelGroup* parent = nullptr;
        EXPECT_EQ(link.group->GetParentGroup(&parent), 0);
        EXPECT_EQ(parent, link.parent);
        char name[32] = {};
        link.group->GetName(name, sizeof(name));
        EXPECT_STREQ(name, link.name);
        float volume = 0.0f;
        link.group->GetVolume(&volume);
        EXPECT_EQ(volume, link.volume);
    }
    // The configured volume is already in force after set-up, with no call to SetListenerVolume.
    EXPECT_EQ(manager->GetListenerVolume(), 0.75f);
    manager->SetListenerVolume(0.5f);
    EXPECT_EQ(manager->GetListenerVolume(), 0.5f);
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        float volume = 0.0f;
        link.group->GetVolume(&volume);
        // A starting volume of 1.0 marks the groups that ignore the listener volume. They must
        // stay at 1.0 while the other two go from 0.75 to 0.5.
        EXPECT_EQ(volume, link.volume == 1.0f ? 1.0f : 0.5f);
    }
    int32_t output = -1;
    Kit().GetOutput(&output);
    EXPECT_EQ(output, SoundKit::kOutputNoSound) << "m_DisableAudio selects the silent output";
}

TEST_F(AwakeManager, SpeakerModesAreLoweredToTheDriversExceptSeven)
{
    struct Case {
        int32_t configured;
        int32_t inKit;
    };
    Start();
    const int32_t driverMode = manager->GetDriverSpeakerMode();
    ASSERT_EQ(driverMode, SoundKit::kSpeakerModeStereo) << "the silent output's driver is stereo";
    // With a stereo driver, 5 is lowered to 2, while 2 and 1 are already within its reach and
    // stay. 7 is higher as well but is passed through unchanged.
    const Case cases[] = {{5, 2}, {7, 7}, {2, 2}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        AudioManager::Settings settings = manager->GetSettings();
        settings.defaultSpeakerMode = c.configured;
        manager->SetSettings(settings);
        // SetSettings is followed by a reload because the speaker mode is given to the kit during
        // set-up.
        manager->ReloadAudio();
        int32_t mode = -1;
        EXPECT_EQ(Kit().GetSpeakerMode(&mode), 0);
        EXPECT_EQ(mode, c.inKit);
        // The manager reports the configured mode and not the lowered one: in the first case it
        // answers 5 while the kit runs in 2.
        EXPECT_EQ(manager->GetSpeakerModeInUse(), c.configured);
    }
}

TEST_F(AwakeManager, ARefusedSpeakerModeFallsBackToStereoWithItsMessage)
{
    AudioManager::Settings settings;
    settings.defaultSpeakerMode = -1;  // no mode of the kit's
    // Must exist before Start, since the message is logged during set-up. It is expected as the
    // very first entry.
    LogRecorder log;
    Start(settings);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].message,
              "FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
    int32_t mode = -1;
    EXPECT_EQ(Kit().GetSpeakerMode(&mode), 0);
    EXPECT_EQ(mode, SoundKit::kSpeakerModeStereo);
    EXPECT_NE(manager->GetChannelGroupNoFXUseVolume(), nullptr) << "the set-up went on";
}

TEST_F(AwakeManager, TheDSPBufferIsSetOnlyWhenConfigured)
{
    Start();
    uint32_t length = 0;
    int count = 0;
    Kit().GetDSPBufferSize(&length, &count);
    EXPECT_EQ(length, 1024u) << "0 keeps the kit's default";
    EXPECT_EQ(count, 4);
    AudioManager::Settings settings = manager->GetSettings();
    settings.dspBufferSize = 512;
    manager->SetSettings(settings);
    manager->ReloadAudio();
    // Only the length is configurable; the count stays at 4. The whole buffer shrinks from 4 x
    // 1024 = 4096 samples to 4 x 512 = 2048.
    Kit().GetDSPBufferSize(&length, &count);
    EXPECT_EQ(length, 512u);
    EXPECT_EQ(count, 4);
}

TEST_F(AwakeManager, AFailingStepLogsItsPrefixWithTheKitsTextAndKeepsTheError)
{
    Start();
    AudioManager::Settings settings = manager->GetSettings();
    settings.dspBufferSize = 3;  // below any block length the kit takes
    manager->SetSettings(settings);
    // Created after Start, so it holds only what the reload logs.
    LogRecorder log;
    manager->ReloadAudio();
    ASSERT_FALSE(log.Entries().empty());
    // Built after the reload, because the kit's text depends on the error code that the failing
    // step left behind.
    const std::string expected = std::string("FMOD failed to set DSP Buffer size ... ") +
                                 SoundKit::ErrorString(manager->GetLastErrorCode());
    // The failing step's message is the last one, so set-up logs nothing more after it.
    EXPECT_EQ(log.Entries().back().message, expected);
    EXPECT_NE(manager->GetLastErrorCode(), 0);
    EXPECT_EQ(std::string(manager->GetLastErrorText().c_str()), SoundKit::ErrorString(manager->GetLastErrorCode()));

    EXPECT_TRUE(manager->CheckKitResult(0, "unused"));
    // 200 is not a code the kit has a text for, so the generic text follows the prefix. The two
    // are joined without a separator, which is why prefixes end in a space.
    EXPECT_FALSE(manager->CheckKitResult(200, "Step ... "));
    EXPECT_EQ(log.Entries().back().message, "Step ... Unknown error.");
    EXPECT_EQ(manager->GetLastErrorCode(), 200);
}

TEST_F(AwakeManager, PausedTimeIsLeftOutOfTheDSPTime)
{
    Start();
    const int rate = manager->GetOutputSampleRate();
    ASSERT_GT(rate, 0);
    // Mixing blocks by hand moves the DSP clock, so the test does not depend on real time. The
    // exact comparisons below need the clock to stand still between two calls.
    ASSERT_EQ(Kit().MixBlocks(4), 0);
    const double before = manager->GetDSPTime();
    EXPECT_DOUBLE_EQ(before, static_cast<double>(manager->GetDSPClock()) / rate);
    EXPECT_GT(before, 0.0);

    manager->SetPause(true);
    manager->SetPause(true);  // a second pause is no pause
    EXPECT_TRUE(manager->IsPaused());
    // The kit's clock runs on during a pause; only the manager's DSP time stands still.
    Kit().MixBlocks(8);
    EXPECT_EQ(manager->GetDSPTime(), before) << "constant while paused";
    // Recovers the clock value at the pause from the time in seconds. The cast truncates, so 0.5
    // is added to round: a product of 4095.9999 must give 4096. If the clock then stood at 12,288,
    // the paused ticks would be 12,288 - 4096 = 8192.
    const uint64_t pausedTicks = manager->GetDSPClock() - static_cast<uint64_t>(before * rate + 0.5);
    manager->SetPause(false);
    EXPECT_FALSE(manager->IsPaused());
    // The total is brought up to date on resuming. Taking it from the clock gives the same DSP
    // time as before the pause, so time continues without a jump.
    EXPECT_EQ(manager->GetTotalPausedTicks(), pausedTicks);
    EXPECT_DOUBLE_EQ(manager->GetDSPTime(), before);
    Kit().MixBlocks(2);
    EXPECT_GT(manager->GetDSPTime(), before);
    EXPECT_DOUBLE_EQ(manager->GetDSPTime(),
                     static_cast<double>(manager->GetDSPClock() - pausedTicks) / rate);
}

TEST_F(AudioManagerTest, TheWavFlagSelectsTheWavWriterUnlessAudioIsDisabled)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/mix.wav";
    // Static, so the pointers handed to SetupCommandLine stay valid after the test body returns.
    // The path is assigned separately because a static initializer runs only once, while the
    // folder differs from run to run.
    static std::string wavPath;
    wavPath = path;
    static const char* arguments[] = {"player", "-audiowav", nullptr};
    arguments[2] = wavPath.c_str();
    SetupCommandLine(3, arguments);
    struct Case {
        bool disableAudio;
        int32_t output;
    };
    for (const Case& c : {Case{false, SoundKit::kOutputWavWriter}, Case{true, SoundKit::kOutputNoSound}}) {
        SCOPED_TRACE(c.disableAudio);
        AudioManager::Settings settings;
        settings.disableAudio = c.disableAudio;
        AudioManager* manager = MakeAudioManager(settings);
        // Set-up is started by hand, with the command line already in place, because the choice of
        // output is what is under test.
        manager->OnAwake(1);
        ASSERT_NE(manager->GetSystem(), nullptr);
        int32_t output = -1;
        manager->GetSystem()->GetOutput(&output);
        EXPECT_EQ(output, c.output);
        Destroy(manager);
    }
    // Clears the process-wide command line so that later tests do not pick up the flag.
    SetupCommandLine(0, nullptr);
    // The file comes from the first case. It is checked after that manager was destroyed and while
    // the temporary folder still exists.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(AwakeManager, ScriptsReachTheListenerVolumeThePauseAndTheDSPTime)
{
    Start();
    // The callables have to be registered before any name can be resolved.
    RegisterScriptCallablesWithModules();
    // The lookup is by full signature, but the result has no type, so each cast must match the
    // registered function. System.Single is passed as float and System.Boolean as int32_t.
    auto setVolume = reinterpret_cast<void (*)(float)>(
        ResolveScriptCallable("OrvaneEngine.AudioListener::set_volume(System.Single)"));
    auto getVolume = reinterpret_cast<float (*)()>(ResolveScriptCallable("OrvaneEngine.AudioListener::get_volume()"));
    auto setPause = reinterpret_cast<void (*)(int32_t)>(
        ResolveScriptCallable("OrvaneEngine.AudioListener::set_pause(System.Boolean)"));
    auto dspTime = reinterpret_cast<double (*)()>(ResolveScriptCallable("OrvaneEngine.AudioSettings::get_dspTime()"));
    ASSERT_NE(setVolume, nullptr);
    ASSERT_NE(getVolume, nullptr);
    ASSERT_NE(setPause, nullptr);
    ASSERT_NE(dspTime, nullptr);
    EXPECT_NE(ResolveScriptCallable("OrvaneEngine.AudioClip::get_length()"), nullptr);

    setVolume(0.25f);
    EXPECT_EQ(getVolume(), 0.25f);
    // The script calls take no manager argument; they act on the current one, which is the
    // fixture's.
    EXPECT_EQ(manager->GetListenerVolume(), 0.25f);
    // Moves the clock off zero, so that the time read during the pause can be told apart from a
    // time that was never set.
    Kit().MixBlocks(2);
    setPause(1);
    EXPECT_TRUE(manager->IsPaused());
    const double paused = dspTime();
    EXPECT_GT(paused, 0.0);
    Kit().MixBlocks(2);
    EXPECT_EQ(dspTime(), paused);
    setPause(0);
    EXPECT_FALSE(manager->IsPaused());
}

// ---- Clips ----

AudioClip* NewClip(const std::vector<uint8_t>& data, int32_t loadMode, int32_t type = 0)
{
    // The clip is returned unloaded, because its load mode must be set before LoadSound. The
    // caller destroys it. Type 0 leaves the type open, so a test can see it filled in on loading.
    auto* clip = static_cast<AudioClip*>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    clip->SetAudioData(data.data(), static_cast<uint32_t>(data.size()));
    clip->SetLoadMode(loadMode);
    clip->SetType(type);
    return clip;
}

const std::vector<uint8_t>& Tone()
{
    // Made once and shared. A quarter of a second at 44,100 Hz is 11,025 samples, which is where
    // the expected length of 0.25 comes from.
    static const std::vector<uint8_t> wav = MakeSineWav(1000.0f, 44100, 1, 0.25f, 0.5f);
    return wav;
}

TEST_F(AwakeManager, ADecompressedClipFreesItsBytesAndReadsBackFromTheKit)
{
    Start();
    AudioClip* clip = NewClip(Tone(), AudioClip::kDecompressOnLoad);
    // Set before loading, so that the sound is created as 2D.
    clip->Set3D(false);
    ASSERT_TRUE(clip->LoadSound());
    // The decompressed samples now live in the kit's sound, so the clip's own bytes are no longer
    // needed. The properties below are still available without them.
    EXPECT_EQ(clip->GetAudioData(), nullptr);
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoadStateReady);
    EXPECT_EQ(clip->GetFrequency(), 44100);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    EXPECT_EQ(clip->GetBitsPerSample(), 16);
    EXPECT_EQ(clip->GetType(), 20) << "filled in from the kit";
    EXPECT_FALSE(clip->Is3D());
    EXPECT_NEAR(clip->GetLength(), 0.25f, 0.001f);
    EXPECT_FALSE(clip->CreateChannel().IsNull());
    Destroy(clip);
}

// Two overlapping playbacks take two instances; a third, after both ended,
// takes the first idle one.
void ExpectInstanceReuse(AudioClip& clip)
{
    EXPECT_EQ(clip.GetInstanceCount(), 1u) << "the template sound is the first instance";
    // The first playback takes the template itself, so the count stays at 1. It is still playing
    // when the second is asked for, and a stream can play only once at a time, so a second
    // instance is made.
    SoundKit::Channel first = clip.CreateChannel();
    SoundKit::Channel second = clip.CreateChannel();
    ASSERT_FALSE(first.IsNull());
    ASSERT_FALSE(second.IsNull());
    EXPECT_EQ(clip.GetInstanceCount(), 2u);
    SoundKit::Sound* firstSound = nullptr;
    SoundKit::Sound* secondSound = nullptr;
    EXPECT_EQ(first.GetCurrentSound(&firstSound), 0);
    EXPECT_EQ(second.GetCurrentSound(&secondSound), 0);
    EXPECT_NE(firstSound, secondSound);
    EXPECT_EQ(firstSound, clip.GetSound());

    // Both instances become idle, so the third playback may take either. It must get the first,
    // with the count still at 2.
    first.Stop();
    second.Stop();
    SoundKit::Channel third = clip.CreateChannel();
    ASSERT_FALSE(third.IsNull());
    EXPECT_EQ(clip.GetInstanceCount(), 2u);
    SoundKit::Sound* thirdSound = nullptr;
    third.GetCurrentSound(&thirdSound);
    EXPECT_EQ(thirdSound, firstSound);
    clip.ReleaseSounds();
    EXPECT_EQ(clip.GetInstanceCount(), 0u);
    EXPECT_EQ(clip.GetSound(), nullptr);
    bool playing = true;
    // The third channel was still playing when the sounds were released. Its handle outlives the
    // sound and reports an error instead of a playing state.
    EXPECT_EQ(third.IsPlaying(&playing), SoundKit::kErrInvalidHandle) << "stopped with its sound";
}

TEST_F(AwakeManager, StreamedPlaybacksFromMemoryUseOneInstanceEach)
{
    Start();
    AudioClip* clip = NewClip(Tone(), AudioClip::kStreamed);
    ASSERT_TRUE(clip->LoadSound());
    // The kit reads from this memory while the stream plays, so the bytes must stay for as long as
    // the sounds do.
    ASSERT_NE(clip->GetAudioData(), nullptr) << "a stream keeps its bytes";
    ExpectInstanceReuse(*clip);
    Destroy(clip);
}

TEST_F(AwakeManager, StreamedPlaybacksFromTheCompanionFileUseOneInstanceEach)
{
    Start();
    TemporaryFolder folder;
    {
        DataBuilder builder(folder.Path());
        AudioClipDescription description;
        description.data = {1, 2, 3};  // the companion's first bytes belong to another clip
        description.loadMode = AudioClip::kStreamed;
        description.inCompanion = true;
        AddAudioClip(builder, "sounds", "Other", description);
        // The same description is reused, so this clip is also streamed and kept in the companion.
        // It lies behind the other clip's 3 bytes, and a stream opened at the start of the file
        // would find no tone.
        description.data = Tone();
        AddAudioClip(builder, "sounds", "Streamed", description);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager persistent;
    SetPersistentManagerInstance(&persistent);
    // Lets the short name used while building lead to the file in the temporary folder.
    persistent.RemapPathName("sounds", (folder.Path() + "/sounds").c_str());
    // Local ID 2 is the second clip added. Resolving it loads it, and its sound is made on waking,
    // so LoadSound is not called here.
    auto* clip = PPtr<AudioClip>::Resolve(persistent.InstanceIDForPathAndLocalID("sounds", 2));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetSound(), nullptr) << manager->GetLastErrorText().c_str();
    EXPECT_EQ(clip->GetFrequency(), 44100);
    EXPECT_NEAR(clip->GetLength(), 0.25f, 0.001f);
    ExpectInstanceReuse(*clip);
    // The global pointer must be cleared before the local manager goes out of scope, or it would
    // dangle.
    SetPersistentManagerInstance(nullptr);
}

TEST_F(AwakeManager, AnUnreadableClipHasNoSoundAndTheKitsErrorIsKept)
{
    Start();
    const std::vector<uint8_t> noise = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o', 0, 1, 2, 3, 4, 5, 6};
    AudioClip* clip = NewClip(noise, AudioClip::kDecompressOnLoad);
    LogRecorder log;
    EXPECT_FALSE(clip->LoadSound());
    EXPECT_EQ(clip->GetSound(), nullptr);
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoadStateNotReady);
    // The error is kept for callers to ask about although nothing is logged, unlike a failed
    // set-up step, which does both.
    EXPECT_NE(manager->GetLastErrorCode(), 0);
    EXPECT_TRUE(log.Entries().empty()) << "a failed sound is not logged";
    // A clip without a sound stays usable: it gives a null channel and a length of 0.
    EXPECT_TRUE(clip->CreateChannel().IsNull());
    EXPECT_EQ(clip->GetLength(), 0.0f);
    Destroy(clip);
}

TEST_F(AwakeManager, ReloadingRemakesClipsFromMemoryAndFromTheirFile)
{
    Start();
    TemporaryFolder folder;
    {
        DataBuilder builder(folder.Path());
        AudioClipDescription description;
        description.data = Tone();
        AddAudioClip(builder, "sounds", "Decompressed", description);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager persistent;
    SetPersistentManagerInstance(&persistent);
    persistent.RemapPathName("sounds", (folder.Path() + "/sounds").c_str());
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    persistent.CollectLoadableLocalIDs("sounds", localIDs);
    ASSERT_EQ(localIDs.size(), 1u);
    auto* fromFile = PPtr<AudioClip>::Resolve(persistent.InstanceIDForPathAndLocalID("sounds", localIDs[0]));
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromFile->GetSound(), nullptr) << "loaded when it woke";
    EXPECT_EQ(fromFile->GetAudioData(), nullptr) << "m_Stream 0 frees the bytes";
    // The second clip covers the other way of reloading: a streamed clip keeps its bytes, so it
    // can be remade without a file.
    AudioClip* inMemory = NewClip(Tone(), AudioClip::kStreamed);
    ASSERT_TRUE(inMemory->LoadSound());

    // Setting the kit up again means that the clips' sounds have to be made anew. The clip from
    // the file has no bytes left, so they are read again, used and freed once more.
    manager->ReloadAudio();
    EXPECT_NE(fromFile->GetSound(), nullptr) << "read again from its file";
    EXPECT_EQ(fromFile->GetAudioData(), nullptr);
    EXPECT_NEAR(fromFile->GetLength(), 0.25f, 0.001f);
    EXPECT_NE(inMemory->GetSound(), nullptr);

    // The same path for a single clip, without a reload of the whole kit.
    fromFile->ReleaseSounds();
    fromFile->ReloadSound();
    EXPECT_NE(fromFile->GetSound(), nullptr);
    Destroy(inMemory);
    // Comes after the last reload, because reading the clip again from its file needs the
    // persistent manager.
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
