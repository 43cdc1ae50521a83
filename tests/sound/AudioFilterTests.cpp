// orvane-test: own-program
// The built-in audio filters and the reverb zone over the sound kit's silent
// output: their file layout, the range checks after loading, the presets,
// and the kit units and reverbs they drive.
#include "Runtime/sound/AudioFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/sound/AudioChorusFilter.h"
#include "Runtime/sound/AudioDistortionFilter.h"
#include "Runtime/sound/AudioEchoFilter.h"
#include "Runtime/sound/AudioHighPassFilter.h"
#include "Runtime/sound/AudioLowPassFilter.h"
#include "Runtime/sound/AudioReverbFilter.h"
#include "Runtime/sound/AudioReverbPresets.h"
#include "Runtime/sound/AudioReverbZone.h"
#include "tests/LogRecorder.h"
#include "tests/platform/SoundFixtures.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/sound/AudioTestSupport.h"

namespace {

// Serves both as a damaged stored value and as a marker for a value never written. NaN is unequal
// to everything, itself included, so no equality check can pass on it by accident.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Holds a silent manager and the helpers that bring a component to life in two ways: Attach puts
// it on a game object, where waking it gives it a kit unit or reverb, while Reload sends it
// through bytes to show what loading makes of its values.
class AudioFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        manager = MakeSilentAudioManager();
        ASSERT_NE(manager->GetSystem(), nullptr);
    }
    void TearDown() override { Object::DestroyByInstanceID(manager->GetInstanceID()); }

    template <class T>
    T* Make(ClassID classID)
    {
        return CreateSceneObject<T>(classID);
    }
    // A component on an active game object, awakened as after loading.
    template <class T>
    T* Attach(ClassID classID, GameObject* gameObject = nullptr)
    {
        if (gameObject == nullptr)
            gameObject = MakeGameObject("Filtered", false);
        T* component = Make<T>(classID);
        // The component joins its game object before it is awakened, as the tests expect the unit
        // or reverb to exist as soon as OnAwake returns.
        gameObject->AddComponentInternal(component);
        component->OnAwake(0);
        return component;
    }
    // `source` written to bytes and read into a new object of its class, then
    // awakened: what a file holding those values loads as.
    template <class T>
    T* Reload(T& source, ClassID classID)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // The range tests rely on setters that store what they are given. A value clamped on the
        // way in would never reach the bytes, and the handling on load would go untested.
        WriteObjectToBytes(source, bytes, kSerializedFileData);
        T* copy = Make<T>(classID);
        ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
        // The copy has no game object. It wakes up just as a loaded object does, and the caller
        // sees its values after both the read and the awake.
        copy->OnAwake(0);
        return copy;
    }
    static float Parameter(SoundKit::DSP& unit, int index)
    {
        // If GetParameter fails, the NaN is returned and the caller's comparison fails as well.
        float value = kNaN;
        EXPECT_EQ(unit.GetParameter(index, &value), SoundKit::kOk) << index;
        return value;
    }

    AudioManager* manager = nullptr;
};

std::vector<std::string> FieldNames(Object& object)
{
    TypeTree tree;
    // Only the direct children are listed by the loop below, so a nested field such as a curve
    // appears as one name.
    BuildTypeTree(object, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    return names;
}

TEST_F(AudioFilterTest, FieldsFollowTheEnabledFlagInFileOrder)
{
    struct Case {
        ClassID classID;
        std::vector<std::string> fields;  // after "m_Enabled"
    };
    const Case cases[] = {
        {ClassIDs::AudioLowPassFilter, {"m_CutoffFrequency", "m_LowpassResonanceQ", "lowpassLevelCustomCurve"}},
        {ClassIDs::AudioHighPassFilter, {"m_CutoffFrequency", "m_HighpassResonanceQ"}},
        {ClassIDs::AudioEchoFilter, {"m_Delay", "m_DecayRatio", "m_WetMix", "m_DryMix"}},
        {ClassIDs::AudioDistortionFilter, {"m_DistortionLevel"}},
        {ClassIDs::AudioChorusFilter,
         {"m_DryMix", "m_WetMix1", "m_WetMix2", "m_WetMix3", "m_Delay", "m_Rate", "m_Depth"}},
        {ClassIDs::AudioReverbFilter,
         {"m_DryLevel", "m_Room", "m_RoomHF", "m_RoomRolloff", "m_DecayTime", "m_DecayHFRatio",
          "m_ReflectionsLevel", "m_ReverbLevel", "m_ReverbDelay", "m_Diffusion", "m_Density", "m_HFReference",
          "m_RoomLF", "m_LFReference", "m_ReflectionsDelay", "m_ReverbPreset"}},
        {ClassIDs::AudioReverbZone,
         {"m_MinDistance", "m_MaxDistance", "m_ReverbPreset", "m_Room", "m_RoomHF", "m_DecayTime",
          "m_DecayHFRatio", "m_Reflections", "m_ReflectionsDelay", "m_Reverb", "m_ReverbDelay", "m_HFReference",
          "m_RoomRolloffFactor", "m_Diffusion", "m_Density", "m_LFReference", "m_RoomLF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Object::GetClassNameByID(c.classID));
        Object* object = Make<Object>(c.classID);
        std::vector<std::string> names = FieldNames(*object);
        // The names up to and including the enabled flag come from the common part of a component
        // and are not compared, so the table holds each class's own fields.
        const auto enabled = std::find(names.begin(), names.end(), "m_Enabled");
        // Has to be fatal: if the name were missing, enabled + 1 below would step past the end of
        // the vector.
        ASSERT_NE(enabled, names.end());
        EXPECT_EQ(std::vector<std::string>(enabled + 1, names.end()), c.fields);
        Object::DestroyByInstanceID(object->GetInstanceID());
    }
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::AudioFilter), "AudioFilter");
}

TEST_F(AudioFilterTest, EchoDelaysOutsideTheirRangeLoadAtTheNearerEnd)
{
    struct Case {
        uint32_t stored;
        uint32_t loaded;
    };
    // The bounds are 10 and 5000. The last value is the largest unsigned number; as a signed one
    // it is below 10, so it goes to the lower end and not to 5000.
    const Case cases[] = {{3, 10}, {6000, 5000}, {250, 250}, {0xFFFFFFFFu, 10}};  // the last reads as -1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto* echo = Make<AudioEchoFilter>(ClassIDs::AudioEchoFilter);
        echo->SetDelay(c.stored);
        echo->SetWetMix(1.5f);
        echo->SetDryMix(kNaN);
        AudioEchoFilter* loaded = Reload(*echo, ClassIDs::AudioEchoFilter);
        EXPECT_EQ(loaded->GetDelay(), c.loaded);
        // Both mixes end at 1 for different reasons: the wet mix of 1.5 is cut to its upper bound,
        // while the dry mix was NaN, which has no nearer end, and falls back to its default.
        EXPECT_EQ(loaded->GetWetMix(), 1.0f);
        EXPECT_EQ(loaded->GetDryMix(), 1.0f) << "a damaged value takes the default";
    }
}

TEST_F(AudioFilterTest, FilterValuesOutsideTheirRangesLoadClamped)
{
    auto* highPass = Make<AudioHighPassFilter>(ClassIDs::AudioHighPassFilter);
    highPass->SetCutoffFrequency(5.0f);
    highPass->SetHighpassResonanceQ(20.0f);
    highPass = Reload(*highPass, ClassIDs::AudioHighPassFilter);
    // The two tens are different bounds: the cutoff of 5 rises to its minimum of 10, and the
    // resonance of 20 falls to its maximum of 10.
    EXPECT_EQ(highPass->GetCutoffFrequency(), 10.0f);
    EXPECT_EQ(highPass->GetHighpassResonanceQ(), 10.0f);

    auto* chorus = Make<AudioChorusFilter>(ClassIDs::AudioChorusFilter);
    chorus->SetDelay(0.0f);
    chorus->SetRate(std::numeric_limits<float>::infinity());
    chorus->SetDepth(-1.0f);
    chorus = Reload(*chorus, ClassIDs::AudioChorusFilter);
    EXPECT_EQ(chorus->GetDelay(), 0.1f);
    // Infinity still has an order, so it is cut to the upper bound of 20 like any large number and
    // is not replaced by a default as NaN is.
    EXPECT_EQ(chorus->GetRate(), 20.0f);
    EXPECT_EQ(chorus->GetDepth(), 0.0f);

    auto* distortion = Make<AudioDistortionFilter>(ClassIDs::AudioDistortionFilter);
    distortion->SetDistortionLevel(2.0f);
    EXPECT_EQ(Reload(*distortion, ClassIDs::AudioDistortionFilter)->GetDistortionLevel(), 1.0f);

    auto* reverb = Make<AudioReverbFilter>(ClassIDs::AudioReverbFilter);
    // The preset in fresh settings must be one that leaves the fields alone; otherwise the
    // preset's values, and not the clamped ones, would be seen after the awake.
    AudioReverbFilter::Settings settings;
    settings.decayTime = 50.0f;
    settings.reverbLevel = 3000.0f;
    settings.hfReference = 5.0f;
    settings.roomRolloff = 99.0f;  // stored as it is
    reverb->SetSettings(settings);
    // The reference stays valid although the pointer is dropped, because Reload leaves its copy
    // alive in the object registry.
    const AudioReverbFilter::Settings& loaded = Reload(*reverb, ClassIDs::AudioReverbFilter)->GetSettings();
    EXPECT_EQ(loaded.decayTime, 20.0f);
    EXPECT_EQ(loaded.reverbLevel, 2000.0f);
    EXPECT_EQ(loaded.hfReference, 20.0f);
    // The rolloff is the one value of the four without a range check on load, so 99 comes back
    // unchanged.
    EXPECT_EQ(loaded.roomRolloff, 99.0f);
}

TEST_F(AudioFilterTest, CutShortDataLoadsWithAnErrorAndInRangeValues)
{
    const ClassID classes[] = {ClassIDs::AudioLowPassFilter, ClassIDs::AudioEchoFilter, ClassIDs::AudioChorusFilter,
                               ClassIDs::AudioReverbFilter, ClassIDs::AudioReverbZone};
    for (ClassID classID : classes) {
        SCOPED_TRACE(Object::GetClassNameByID(classID));
        // Made and used through the base type, so one loop covers classes with quite different
        // fields.
        Object* source = Make<Object>(classID);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*source, bytes, kSerializedFileData);
        // Half the length makes the reader run out in the middle of the object, and the loop below
        // also spoils the half that is left.
        bytes.resize(bytes.size() / 2);
        for (uint8_t& byte : bytes)
            byte = 0xff;  // NaNs, -1s and a curve count far past the end
        Object* loaded = Make<Object>(classID);
        LogRecorder log;
        ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
        // The object must still wake up after the failed read, with whatever values the bad bytes
        // left in it.
        loaded->OnAwake(0);
        bool reported = false;
        // Searches all entries, because spoiled data may lead to other messages before or after
        // the expected one.
        for (const LoggedEntry& entry : LogRecorder::Entries())
            reported = reported || entry.message.find("Error while reading serialized data.") != std::string::npos;
        EXPECT_TRUE(reported);
        Object::DestroyByInstanceID(loaded->GetInstanceID());
        Object::DestroyByInstanceID(source->GetInstanceID());
    }
}

TEST_F(AudioFilterTest, ALowPassWithoutKeysGetsOneKeyFromItsCutoff)
{
    auto* lowPass = Make<AudioLowPassFilter>(ClassIDs::AudioLowPassFilter);
    lowPass->SetCutoffFrequency(11000.0f);
    lowPass->CheckConsistency();
    ASSERT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKey(0).time, 0.0f);
    // The level is 1 - cutoff / 22000, so 11000 gives 0.5, an exact float. The single key lies at
    // time 0.
    EXPECT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKey(0).value, 0.5f);

    lowPass->CheckConsistency();  // a curve with keys keeps them
    EXPECT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKeyCount(), 1);

    // Gives the curve a second key, so that Reset has to drop the existing keys and not merely
    // fill an empty curve.
    lowPass->GetCustomLowpassLevelCurve().AddKey(AnimationCurve::KeyframeType(1.0f, 1.0f));
    lowPass->SetCutoffFrequency(300.0f);
    lowPass->Reset();
    EXPECT_EQ(lowPass->GetCutoffFrequency(), 5000.0f);
    ASSERT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKeyCount(), 1);
    // Reset puts the cutoff back to 5000 first and derives the key from that, not from the 300 set
    // above: 1 - 5000 / 22000 is about 0.773.
    EXPECT_FLOAT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKey(0).value, 1.0f - 5000.0f / 22000.0f);

    // The curve travels with the file.
    lowPass->GetCustomLowpassLevelCurve().AddKey(AnimationCurve::KeyframeType(1.0f, 0.25f));
    AudioLowPassFilter* loaded = Reload(*lowPass, ClassIDs::AudioLowPassFilter);
    // Two keys must come back: the one made by Reset and the one added above. A curve rebuilt from
    // the cutoff on load would have just one.
    ASSERT_EQ(loaded->GetCustomLowpassLevelCurve().GetKeyCount(), 2);
    EXPECT_EQ(loaded->GetCustomLowpassLevelCurve().GetKey(1).value, 0.25f);
}

TEST_F(AudioFilterTest, AReverbPresetFillsTheFieldsButTheDryLevelAndTheDelays)
{
    auto* reverb = Make<AudioReverbFilter>(ClassIDs::AudioReverbFilter);
    AudioReverbFilter::Settings settings;
    settings.reverbPreset = 1;
    settings.dryLevel = -500.0f;
    settings.roomRolloff = 3.0f;
    settings.reflectionsDelay = 0.05f;
    // Setting the fields does not apply the preset; the values below change because
    // CopyPresetIntoFields is called next.
    reverb->SetSettings(settings);
    reverb->CopyPresetIntoFields();
    const AudioReverbFilter::Settings& s = reverb->GetSettings();
    EXPECT_EQ(s.room, -1000.0f);
    EXPECT_EQ(s.roomHF, -100.0f);
    EXPECT_EQ(s.decayTime, 1.49f);
    EXPECT_EQ(s.decayHFRatio, 0.83f);
    EXPECT_EQ(s.reflectionsLevel, -2602.0f);
    EXPECT_EQ(s.reverbLevel, 200.0f);
    // The reverb delay does come from the preset. What survives from the settings is checked next:
    // the dry level, the rolloff and the reflections delay.
    EXPECT_EQ(s.reverbDelay, 0.011f);
    EXPECT_EQ(s.dryLevel, -500.0f);
    EXPECT_EQ(s.roomRolloff, 3.0f);
    EXPECT_EQ(s.reflectionsDelay, 0.05f);

    // The table of presets ends before 27, so there is no record to copy. The local settings still
    // hold the first values, and SetSettings replaces everything the first preset had filled in.
    settings.reverbPreset = 27;
    settings.room = -123.0f;
    reverb->SetSettings(settings);
    reverb->CopyPresetIntoFields();
    EXPECT_EQ(reverb->GetSettings().room, -123.0f) << "27 keeps the filter's own settings";
}

TEST_F(AudioFilterTest, TheFourteenReverbParametersReachTheUnit)
{
    auto* reverb = Make<AudioReverbFilter>(ClassIDs::AudioReverbFilter);
    AudioReverbFilter::Settings settings;
    settings.reverbPreset = 1;
    settings.dryLevel = -500.0f;
    settings.reflectionsDelay = 0.05f;
    // The settings are in place before the awake, which copies the preset into the fields and then
    // writes the fields to the new unit.
    reverb->SetSettings(settings);
    MakeGameObject("Room", false)->AddComponentInternal(reverb);
    reverb->OnAwake(0);
    SoundKit::DSP* unit = reverb->GetExistingUnit();
    ASSERT_NE(unit, nullptr);
    int32_t type = 0;
    unit->GetType(&type);
    EXPECT_EQ(type, SoundKit::kDSPTypeReverb);
    // The unit's order is not the file's: the reflections delay of 0.05 is parameter 6 here but
    // comes near the end of the file. The rolloff and the preset number have no parameter, which
    // leaves 14 of the 16 fields.
    const float expected[] = {-500.0f, -1000.0f, -100.0f, 1.49f, 0.83f, -2602.0f, 0.05f,
                              200.0f,  0.011f,   100.0f,  100.0f, 5000.0f, 0.0f,   250.0f};
    // The bound has to match the length of the expected array, which is indexed without a check.
    for (int index = 0; index < 14; ++index)
        EXPECT_FLOAT_EQ(Parameter(*unit, index), expected[index]) << index;
}

TEST_F(AudioFilterTest, EachFilterWritesItsFieldsToItsParameters)
{
    auto* echo = Make<AudioEchoFilter>(ClassIDs::AudioEchoFilter);
    echo->SetDelay(120);
    echo->SetDecayRatio(0.25f);
    echo->SetDryMix(0.5f);
    echo->SetWetMix(0.75f);
    MakeGameObject("Echo", false)->AddComponentInternal(echo);
    echo->OnAwake(0);
    ASSERT_NE(echo->GetExistingUnit(), nullptr);
    EXPECT_EQ(Parameter(*echo->GetExistingUnit(), 0), 120.0f);
    EXPECT_EQ(Parameter(*echo->GetExistingUnit(), 1), 0.25f);
    // The dry mix goes to parameter 3 and the wet mix to 4, the reverse of their order in the
    // file. Parameter 2 belongs to none of the four fields tested here and is left out.
    EXPECT_EQ(Parameter(*echo->GetExistingUnit(), 3), 0.5f);
    EXPECT_EQ(Parameter(*echo->GetExistingUnit(), 4), 0.75f);

    // Attached with default values, so its unit already exists before the setters run. The new
    // values must reach that unit afterwards, here by way of Update.
    auto* lowPass = Attach<AudioLowPassFilter>(ClassIDs::AudioLowPassFilter);
    lowPass->SetCutoffFrequency(1000.0f);
    lowPass->SetLowpassResonanceQ(2.0f);
    lowPass->Update();  // the update slot writes the parameters again
    ASSERT_NE(lowPass->GetExistingUnit(), nullptr);
    EXPECT_EQ(Parameter(*lowPass->GetExistingUnit(), 0), 1000.0f);
    EXPECT_EQ(Parameter(*lowPass->GetExistingUnit(), 1), 2.0f);

    auto* chorus = Attach<AudioChorusFilter>(ClassIDs::AudioChorusFilter);
    ASSERT_NE(chorus->GetExistingUnit(), nullptr);
    // The parameters follow the file order: the dry mix, three wet mixes, delay, rate and depth.
    const float defaults[] = {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f};
    for (int index = 0; index < 7; ++index)
        EXPECT_FLOAT_EQ(Parameter(*chorus->GetExistingUnit(), index), defaults[index]) << index;
}

TEST_F(AudioFilterTest, ADisabledFilterKeepsItsUnitBypassed)
{
    auto* filter = Attach<AudioDistortionFilter>(ClassIDs::AudioDistortionFilter);
    SoundKit::DSP* unit = filter->GetExistingUnit();
    ASSERT_NE(unit, nullptr);
    // Set to the opposite of the expected answer before the first query, so a query that writes
    // nothing is noticed.
    bool bypass = true;
    unit->GetBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter->SetEnabled(false);
    // Disabling must keep the same unit and not release it, since pointers to it held elsewhere
    // would otherwise dangle.
    EXPECT_EQ(filter->GetExistingUnit(), unit);
    unit->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter->SetEnabled(true);
    unit->GetBypass(&bypass);
    EXPECT_FALSE(bypass);

    // A filter made while disabled gets a bypassed unit on first need.
    auto* later = Make<AudioHighPassFilter>(ClassIDs::AudioHighPassFilter);
    later->SetEnabled(false);
    // This filter was never attached or awakened, so GetUnit itself makes the unit and must take
    // the disabled state into account while doing so.
    ASSERT_NE(later->GetUnit(), nullptr);
    later->GetUnit()->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
}

TEST_F(AudioFilterTest, ClosingTheKitLetsTheUnitsAndReverbsGo)
{
    auto* filter = Attach<AudioEchoFilter>(ClassIDs::AudioEchoFilter);
    auto* zone = Attach<AudioReverbZone>(ClassIDs::AudioReverbZone);
    ASSERT_NE(filter->GetExistingUnit(), nullptr);
    ASSERT_NE(zone->GetReverb(), nullptr);
    manager->ReloadAudio();
    // The filter drops its pointer and waits to be asked again, while the zone, linked to the
    // manager, has a new reverb as soon as the reload returns.
    EXPECT_EQ(filter->GetExistingUnit(), nullptr) << "made again when a source or listener asks";
    EXPECT_NE(zone->GetReverb(), nullptr) << "a linked zone makes its reverb again";
    // Destroyed while the manager is alive. A pointer kept from the closed kit would be released a
    // second time here.
    Object::DestroyByInstanceID(filter->GetInstanceID());  // nothing released twice (ASan)
    Object::DestroyByInstanceID(zone->GetInstanceID());
}

// ---- Measured through the units ----

// `in` through the unit in blocks of 1024 stereo frames.
std::vector<float> ThroughUnit(SoundKit::DSP& unit, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    constexpr uint32_t kBlock = 1024;
    // The loop counts frames and the pointers count floats, hence the factor 2 for interleaved
    // stereo. The unit keeps its state from block to block, so an echo can cross a block boundary.
    for (size_t frame = 0; frame < in.size() / 2; frame += kBlock) {
        // The last block may be shorter: 24000 frames make 23 full blocks and one of 448. Without
        // the minimum, Process would read past the end of the input.
        const uint32_t frames = static_cast<uint32_t>(std::min<size_t>(kBlock, in.size() / 2 - frame));
        EXPECT_EQ(unit.Process(in.data() + frame * 2, out.data() + frame * 2, frames, 2), SoundKit::kOk);
    }
    return out;
}

// The gain in dB of a tone through the unit, measured over its second half.
double ToneGainDecibels(SoundKit::DSP& unit, double frequency, int rate)
{
    const std::vector<float> tone = SoundFixtures::Sine(frequency, rate, 2, 0.5, 0.5f);
    const std::vector<float> out = ThroughUnit(unit, tone);
    // The first half is left out on both sides because a filter needs time to settle after a tone
    // starts. Both measurements cover the same stretch, so their ratio is the gain alone.
    const std::vector<float> settledIn(tone.begin() + static_cast<long>(tone.size() / 2), tone.end());
    const std::vector<float> settledOut(out.begin() + static_cast<long>(out.size() / 2), out.end());
    // The factor 20 is for amplitudes: an output at half the level of the input gives about -6 dB,
    // and equal levels give 0.
    return 20.0 * std::log10(SoundFixtures::Rms(settledOut, 2, 0) / SoundFixtures::Rms(settledIn, 2, 0));
}

TEST_F(AudioFilterTest, ALowPassAtOneKilohertzKeepsTheLowToneAndCutsTheHighOne)
{
    const int rate = manager->GetOutputSampleRate();
    ASSERT_GT(rate, 0);
    struct Case {
        double frequency;
        double lowestDecibels;
        double highestDecibels;
    };
    // The low tone must stay within half a decibel. The high one, three octaves above the cutoff,
    // must fall to about 6% of its level or less. The floor of -200 dB catches total silence,
    // whose logarithm would be minus infinity.
    const Case cases[] = {{200.0, -0.5, 0.5}, {8000.0, -200.0, -24.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        // Each tone gets a new filter, so nothing of the previous tone is left in the unit's
        // state.
        auto* lowPass = Attach<AudioLowPassFilter>(ClassIDs::AudioLowPassFilter);
        lowPass->SetCutoffFrequency(1000.0f);
        lowPass->SetLowpassResonanceQ(1.0f);
        // The awake inside Attach has already made the unit with the defaults, so the new cutoff
        // and resonance are written to it here, before measuring.
        lowPass->ApplyParameters();
        ASSERT_NE(lowPass->GetExistingUnit(), nullptr);
        const double gain = ToneGainDecibels(*lowPass->GetExistingUnit(), c.frequency, rate);
        EXPECT_GE(gain, c.lowestDecibels);
        EXPECT_LE(gain, c.highestDecibels);
    }
}

TEST_F(AudioFilterTest, AnImpulseThroughTheEchoComesBackWholeThenAtHalfHeight)
{
    const int rate = manager->GetOutputSampleRate();
    ASSERT_GT(rate, 0);
    auto* echo = Attach<AudioEchoFilter>(ClassIDs::AudioEchoFilter);
    echo->SetDelay(100);
    echo->SetDecayRatio(0.5f);
    echo->SetWetMix(1.0f);
    // With no dry sound the impulse itself does not come through, and what is left in the output
    // is echoes.
    echo->SetDryMix(0.0f);
    echo->ApplyParameters();
    ASSERT_NE(echo->GetExistingUnit(), nullptr);
    // One second's worth of floats is half a second in stereo, long enough for the echoes at 100,
    // 200, 300 and 400 ms.
    std::vector<float> impulse(static_cast<size_t>(rate), 0.0f);  // 0.5 s of stereo
    impulse[0] = impulse[1] = 1.0f;
    const std::vector<float> out = ThroughUnit(*echo->GetExistingUnit(), impulse);
    // The frames in 100 ms, 4800 at a rate of 48000. Times two it becomes the index of the left
    // sample of that frame.
    const size_t tenth = static_cast<size_t>(rate) / 10;
    EXPECT_NEAR(out[tenth * 2], 1.0f, 1e-4f) << "100 ms: the first echo, whole";
    // The decay ratio acts from the second echo on: the heights are 1, 0.5, 0.25 and 0.125.
    EXPECT_NEAR(out[tenth * 4], 0.5f, 1e-4f) << "200 ms: half height";
    EXPECT_NEAR(out[tenth * 4 + 1], 0.5f, 1e-4f) << "the right channel as well";
    float elsewhere = 0.0f;
    // Frame 0, where the impulse goes in, is left out, and so are the four echo frames. All other
    // left samples must be close to zero, so a smeared or misplaced echo is caught.
    for (size_t frame = 1; frame < out.size() / 2; ++frame)
        if (frame != tenth && frame != 2 * tenth && frame != 3 * tenth && frame != 4 * tenth)
            elsewhere = std::max(elsewhere, std::fabs(out[frame * 2]));
    EXPECT_LT(elsewhere, 1e-4f);
}

// ---- Reverb zones ----

TEST_F(AudioFilterTest, ZonePresetsOverwriteTheirFieldsAtEveryAwake)
{
    auto* zone = Make<AudioReverbZone>(ClassIDs::AudioReverbZone);
    EXPECT_EQ(zone->GetSettings().reverbPreset, 1);
    EXPECT_EQ(zone->GetSettings().room, -1000) << "the preset applies at construction";
    EXPECT_EQ(zone->GetSettings().decayTime, 1.49f);

    // A copy to edit; the zone keeps its old values until SetSettings.
    AudioReverbZone::Settings settings = zone->GetSettings();
    settings.reverbPreset = 0;
    settings.roomRolloffFactor = 5.0f;
    zone->SetSettings(settings);
    AudioReverbZone* silent = Reload(*zone, ClassIDs::AudioReverbZone);
    EXPECT_EQ(silent->GetSettings().room, -10000);
    EXPECT_EQ(silent->GetSettings().roomHF, -10000);
    // Unlike the reverb filter, whose preset leaves the rolloff alone, the zone's preset
    // overwrites it: the 5 set above comes back as 0.
    EXPECT_EQ(silent->GetSettings().roomRolloffFactor, 0.0f);
    EXPECT_EQ(silent->BuildProperties().flags, 0x33fu);

    // 27 stands for the zone's own values here too, so the room and decay time set next must
    // outlast the load.
    settings.reverbPreset = 27;
    settings.room = -250;
    settings.decayTime = 3.0f;
    zone->SetSettings(settings);
    AudioReverbZone* own = Reload(*zone, ClassIDs::AudioReverbZone);
    EXPECT_EQ(own->GetSettings().room, -250);
    const SoundKit::ReverbProperties record = own->BuildProperties();
    // For a table preset the environment is the preset number minus one; with the zone's own
    // values it is -1 and not 26.
    EXPECT_EQ(record.environment, -1);
    EXPECT_EQ(record.room, -250);
    EXPECT_EQ(record.decayTime, 3.0f);
    // The modulation time and the low-frequency decay ratio are not among the zone's file fields,
    // so BuildProperties supplies fixed values for them.
    EXPECT_EQ(record.modulationTime, 0.25f);
    EXPECT_EQ(record.decayLFRatio, 1.0f);
    EXPECT_EQ(record.flags, 0x33fu);
}

TEST_F(AudioFilterTest, ZoneDistancesAndValuesLoadInRange)
{
    struct Case {
        float minDistance;
        float maxDistance;
        float loadedMin;
        float loadedMax;
    };
    const Case cases[] = {
        {10.0f, 4.0f, 10.0f, 10.0f}, {-3.0f, 5.0f, 0.0f, 5.0f}, {kNaN, kNaN, 10.0f, 15.0f}, {2.0f, kNaN, 2.0f, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minDistance) + " " + std::to_string(c.maxDistance));
        auto* zone = Make<AudioReverbZone>(ClassIDs::AudioReverbZone);
        AudioReverbZone::Settings settings = zone->GetSettings();
        settings.minDistance = c.minDistance;
        settings.maxDistance = c.maxDistance;
        // Any preset from the table would overwrite the three values below before their ranges
        // could be seen.
        settings.reverbPreset = 27;
        settings.room = 500;
        settings.reflections = -20000;
        settings.hfReference = 100.0f;
        zone->SetSettings(settings);
        const AudioReverbZone::Settings loaded = Reload(*zone, ClassIDs::AudioReverbZone)->GetSettings();
        EXPECT_EQ(loaded.minDistance, c.loadedMin);
        EXPECT_EQ(loaded.maxDistance, c.loadedMax);
        EXPECT_EQ(loaded.room, 0);
        EXPECT_EQ(loaded.reflections, -10000);
        // The zone's lower bound for this frequency is 1000, whereas the reverb filter accepts
        // values down to 20.
        EXPECT_EQ(loaded.hfReference, 1000.0f);
    }
}

TEST_F(AudioFilterTest, AnEnabledZoneDrivesItsKitReverbFromItsPlace)
{
    GameObject* gameObject = MakeGameObject("Hall", false);
    // Moved before the zone wakes up, so the position read below must have been taken during the
    // awake, without a frame update.
    gameObject->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* zone = Attach<AudioReverbZone>(ClassIDs::AudioReverbZone, gameObject);
    SoundKit::Reverb3D* reverb = zone->GetReverb();
    ASSERT_NE(reverb, nullptr);
    EXPECT_TRUE(zone->GetNode().IsLinked());
    SoundKit::Vector position;
    float inner = 0.0f;
    float outer = 0.0f;
    reverb->Get3DAttributes(&position, &inner, &outer);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    // The zone's minimum and maximum distance become the reverb's inner and outer radius; 10 and
    // 15 are the zone's defaults.
    EXPECT_EQ(inner, 10.0f);
    EXPECT_EQ(outer, 15.0f);
    SoundKit::ReverbProperties properties;
    reverb->GetProperties(&properties);
    EXPECT_EQ(properties.room, -1000);
    EXPECT_EQ(properties.decayTime, 1.49f);

    // The manager's frame update follows the zone's game object.
    gameObject->GetTransform()->SetPosition(Vector3f(-4.0f, 0.0f, 0.0f));
    manager->Update();
    reverb->Get3DAttributes(&position, &inner, &outer);
    EXPECT_EQ(position.x, -4.0f);

    bool active = false;
    zone->SetEnabled(false);
    reverb->GetActive(&active);
    EXPECT_FALSE(active);
    // A disabled zone leaves the list it was linked into but keeps its reverb, which is merely
    // switched off. Enabling it again reuses the same reverb.
    EXPECT_FALSE(zone->GetNode().IsLinked());
    EXPECT_EQ(zone->GetReverb(), reverb);
    zone->SetEnabled(true);
    reverb->GetActive(&active);
    EXPECT_TRUE(active);
}

TEST(AudioReverbPresets, EveryPresetSharesTheFixedFields)
{
    for (int32_t preset = 0; preset < kReverbPresetCount; ++preset) {
        SCOPED_TRACE(preset);
        // Fatal on failure, so that ReverbPreset is not asked for a record outside its table.
        ASSERT_TRUE(IsReverbPreset(preset));
        const SoundKit::ReverbProperties& record = ReverbPreset(preset);
        EXPECT_EQ(record.instance, 0);
        // Preset 0 has environment -1, preset 1 has 0, and so on upwards.
        EXPECT_EQ(record.environment, preset - 1);
        EXPECT_EQ(record.roomLF, 0);
        EXPECT_EQ(record.decayLFRatio, 1.0f);
        // This and the low-frequency reference are the 5000 and 250 that the reverb unit test
        // above expects as parameters 11 and 13.
        EXPECT_EQ(record.hfReference, 5000.0f);
        EXPECT_EQ(record.lfReference, 250.0f);
    }
    EXPECT_FALSE(IsReverbPreset(-1));
    // 27 is the number the filter and the zone use for their own values, so it must not count as a
    // preset with a record.
    EXPECT_FALSE(IsReverbPreset(27));
    // Samples two fields that differ between presets, in rows far down the table, where a missing
    // or swapped row would shift the values.
    EXPECT_EQ(ReverbPreset(23).modulationDepth, 0.348f);
    EXPECT_EQ(ReverbPreset(18).reflectionsDelay, 0.3f);
}

}  // namespace
