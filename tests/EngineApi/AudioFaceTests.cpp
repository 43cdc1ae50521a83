// orvane-test: engine-api
// orvane-test: own-program (the engine's audio rows are replaced by recording doubles for the whole program)
// The script-side audio classes against doubles of their engine rows: what
// each member passes, the defaults of the two overloads, the clip's
// callbacks, and the camera record's layout and flag.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/sound/WebCamTexture.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/AudioSettings.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/WebCamDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Checks the script-side audio classes in isolation: audio calls made on them end in recording
// functions registered under the engine's row names, not in a sound system. A script call goes
// through its row to a double, which writes a text line to the static Rows record, and the test
// compares those lines with the calls it expects. Getter doubles answer from values the test puts
// into Rows beforehand. The fixture starts the bindings, installs the doubles and clears the
// record, in that order, before a test body runs. Clip callbacks and the camera record are checked
// directly on the script objects.
static_assert(sizeof(OrvaneEngine::WebCamDevice) == sizeof(ScriptWebCamDevice));
// Engine and script class describe the camera record separately, so their field offsets must
// agree. A field moved on one side alone stops the build here instead of making the other side
// read the wrong bytes at run time.
static_assert(offsetof(OrvaneEngine::WebCamDevice, m_Name) == offsetof(ScriptWebCamDevice, name));
static_assert(offsetof(OrvaneEngine::WebCamDevice, m_Flags) == offsetof(ScriptWebCamDevice, flags));

namespace AudioFaceTests {

using OrvaneEngine::AudioClip;
using OrvaneEngine::AudioListener;
using OrvaneEngine::AudioRolloffMode;
using OrvaneEngine::AudioSettings;
using OrvaneEngine::AudioSource;
using OrvaneEngine::AudioVelocityUpdateMode;

// What the doubles were called with, as "row value" lines, and what their
// getters answer.
struct Rows {
    // One entry per logged call, in call order. The members are static because the doubles are
    // plain function pointers and have no object to keep state in.
    static inline std::vector<std::string> calls;
    static inline ScriptObject* lastSelf = nullptr;
    // Also serves as the stored clip: set_clip and PlayOneShot both write it and get_clip returns
    // it, so a one-shot between the two changes what get_clip answers.
    static inline ScriptObject* lastClip = nullptr;
    // Shared by the float getters of source, listener and clip. SetUp leaves the answers as they
    // are, so a test sets the one it needs before it calls a getter.
    static inline float floatAnswer = 0.0f;
    static inline int32_t intAnswer = 0;
    static inline double dspTime = 0.0;

    static void Log(ScriptObject* self, const std::string& line)
    {
        lastSelf = self;
        calls.push_back(line);
    }
};

template <class Value>
std::string Text(Value value)
{
    if constexpr (std::is_floating_point_v<Value>) {
        std::ostringstream out;
        // Nine significant digits are enough to tell any two float values apart; the stream's
        // default of six would let close values log the same text.
        out.precision(9);
        out << value;
        return out.str();
    } else {
        return std::to_string(value);
    }
}

// A setter double logs "member value", a getter double "member".
#define AUDIO_FACE_SETTER(member, Value)                                             \
    RegisterScriptCallable("OrvaneEngine.AudioSource::" #member,                      \
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self, Value value) { \
                               Rows::Log(self, #member " " + Text(value));            \
                           }))
// The answer expression is pasted into the lambda body, so it is read again at each call and
// follows what the test last stored. It has to name something static, as a lambda with a capture
// does not convert to a function pointer. The cast drops the signature, so the compiler does not
// check Value against the type the script side uses for the row.
#define AUDIO_FACE_GETTER(member, Value, answer)                                                   \
    RegisterScriptCallable("OrvaneEngine.AudioSource::" #member,                                    \
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self) -> Value { \
                               Rows::Log(self, #member);                                            \
                               return static_cast<Value>(answer);                                   \
                           }))

// Replaces the audio rows before the script side's first call, so that its
// slots keep the doubles.
void InstallDoubles()
{
    // Registration happens once per process although SetUp runs for each test; later tests reuse
    // the doubles, and the record in Rows is cleared separately.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Both Play overloads share this row: Play() arrives as a delay of 0 and is logged as "Play
    // 0".
    AUDIO_FACE_SETTER(Play, uint64_t);
    AUDIO_FACE_SETTER(PlayDelayed, float);
    AUDIO_FACE_SETTER(PlayScheduled, double);
    AUDIO_FACE_SETTER(SetScheduledStartTime, double);
    RegisterScriptCallable("OrvaneEngine.AudioSource::Stop",
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self) { Rows::Log(self, "Stop"); }));
    RegisterScriptCallable("OrvaneEngine.AudioSource::INTERNAL_CALL_Pause",
                           reinterpret_cast<ScriptCallableFunction>(
                               +[](ScriptObject* self) { Rows::Log(self, "INTERNAL_CALL_Pause"); }));
    // Written out because the setter macro handles one argument. The clip goes to lastClip and not
    // into the text, since a pointer has no stable text to compare.
    RegisterScriptCallable("OrvaneEngine.AudioSource::PlayOneShot",
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self, ScriptObject* clip,
                                                                        float scale) {
                               Rows::lastClip = clip;
                               Rows::Log(self, "PlayOneShot " + Text(scale));
                           }));
    RegisterScriptCallable("OrvaneEngine.AudioSource::set_clip",
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self, ScriptObject* clip) {
                               Rows::lastClip = clip;
                               Rows::Log(self, "set_clip");
                           }));
    RegisterScriptCallable("OrvaneEngine.AudioSource::get_clip",
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self) {
                               Rows::Log(self, "get_clip");
                               return Rows::lastClip;
                           }));
    AUDIO_FACE_GETTER(get_isPlaying, int32_t, Rows::intAnswer);
    // The settings: floats, ints and bools (as 0 or 1), enumerations as ints.
    AUDIO_FACE_SETTER(set_volume, float);
    // The getters share one answer per type, so a getter wired to another getter's row would still
    // return the expected value; the logged row name gives the mix-up away.
    AUDIO_FACE_GETTER(get_volume, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_pitch, float);
    AUDIO_FACE_GETTER(get_pitch, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_time, float);
    AUDIO_FACE_GETTER(get_time, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_panLevel, float);
    AUDIO_FACE_GETTER(get_panLevel, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_dopplerLevel, float);
    AUDIO_FACE_GETTER(get_dopplerLevel, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_spread, float);
    AUDIO_FACE_GETTER(get_spread, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_minDistance, float);
    AUDIO_FACE_GETTER(get_minDistance, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_maxDistance, float);
    AUDIO_FACE_GETTER(get_maxDistance, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_pan, float);
    AUDIO_FACE_GETTER(get_pan, float, Rows::floatAnswer);
    AUDIO_FACE_SETTER(set_priority, int32_t);
    AUDIO_FACE_GETTER(get_priority, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_loop, int32_t);
    AUDIO_FACE_GETTER(get_loop, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_mute, int32_t);
    AUDIO_FACE_GETTER(get_mute, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_bypassEffects, int32_t);
    AUDIO_FACE_GETTER(get_bypassEffects, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_ignoreListenerVolume, int32_t);
    AUDIO_FACE_GETTER(get_ignoreListenerVolume, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_ignoreListenerPause, int32_t);
    AUDIO_FACE_GETTER(get_ignoreListenerPause, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_playOnAwake, int32_t);
    AUDIO_FACE_SETTER(set_velocityUpdateMode, int32_t);
    AUDIO_FACE_GETTER(get_velocityUpdateMode, int32_t, Rows::intAnswer);
    AUDIO_FACE_SETTER(set_rolloffMode, int32_t);
    AUDIO_FACE_GETTER(get_rolloffMode, int32_t, Rows::intAnswer);
    // The listener, the audio clock and the clip's length.
    RegisterScriptCallable("OrvaneEngine.AudioListener::set_volume",
                           reinterpret_cast<ScriptCallableFunction>(
                               +[](float value) { Rows::Log(nullptr, "listener set_volume " + Text(value)); }));
    // This getter and the one for dspTime answer without logging, so calls to them leave no line
    // in the record.
    RegisterScriptCallable("OrvaneEngine.AudioListener::get_volume",
                           reinterpret_cast<ScriptCallableFunction>(+[] { return Rows::floatAnswer; }));
    RegisterScriptCallable("OrvaneEngine.AudioListener::set_pause",
                           reinterpret_cast<ScriptCallableFunction>(
                               +[](int32_t value) { Rows::Log(nullptr, "listener set_pause " + Text(value)); }));
    RegisterScriptCallable("OrvaneEngine.AudioSettings::get_dspTime",
                           reinterpret_cast<ScriptCallableFunction>(+[] { return Rows::dspTime; }));
    RegisterScriptCallable("OrvaneEngine.AudioClip::get_length",
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self) {
                               Rows::Log(self, "clip get_length");
                               return Rows::floatAnswer;
                           }));
}

class AudioFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        InstallDoubles();
        Rows::calls.clear();
        Rows::lastSelf = Rows::lastClip = nullptr;
        source = static_cast<AudioSource*>(ScriptApi::NewObject(ScriptClassOf<AudioSource*>()));
        clip = static_cast<AudioClip*>(ScriptApi::NewObject(ScriptClassOf<AudioClip*>()));
    }
    static std::vector<std::string> Calls() { return Rows::calls; }

    AudioSource* source = nullptr;
    AudioClip* clip = nullptr;
};

TEST_F(AudioFaceTest, PlayWithoutDelayAndOneShotWithoutScalePassTheirDefaults)
{
    // The short overloads have to fill in a delay of 0 and a scale of 1, which show up as "Play 0"
    // and "PlayOneShot 1".
    source->Play();
    source->Play(uint64_t{44100});
    source->PlayOneShot(clip);
    EXPECT_EQ(Rows::lastClip, clip);
    // A null clip is passed on to the row and not stopped on the script side. lastClip was checked
    // for the first one-shot before this call overwrites it.
    source->PlayOneShot(nullptr, 0.25f);
    EXPECT_EQ(Rows::lastClip, nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Play 0", "Play 44100", "PlayOneShot 1", "PlayOneShot 0.25"}));
    EXPECT_EQ(Rows::lastSelf, source);
}

TEST_F(AudioFaceTest, PlaybackMembersReachTheirRowsWithTheirArgumentsUnchanged)
{
    // A negative delay has to arrive as it is; the script side neither clamps nor rejects it.
    source->PlayDelayed(-1.0f);
    source->PlayScheduled(12.5);
    source->SetScheduledStartTime(3.25);
    source->Stop();
    source->Pause();
    EXPECT_EQ(Rows::lastSelf, source);
    source->set_clip(clip);
    EXPECT_EQ(source->get_clip(), clip);
    Rows::intAnswer = 1;
    EXPECT_TRUE(source->get_isPlaying());
    Rows::intAnswer = 0;
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PlayDelayed -1", "PlayScheduled 12.5", "SetScheduledStartTime 3.25",
                                                 "Stop", "INTERNAL_CALL_Pause", "set_clip", "get_clip",
                                                 "get_isPlaying", "get_isPlaying"}));
}

// Each setting: the setter passes its value to its own row, the getter
// reads its own row's answer.
TEST_F(AudioFaceTest, EverySettingGoesToItsOwnRow)
{
    struct FloatCase {
        const char* name;
        void (AudioSource::*set)(float);
        float (AudioSource::*get)();
    };
    const FloatCase floats[] = {
        {"volume", &AudioSource::set_volume, &AudioSource::get_volume},
        {"pitch", &AudioSource::set_pitch, &AudioSource::get_pitch},
        {"time", &AudioSource::set_time, &AudioSource::get_time},
        {"panLevel", &AudioSource::set_panLevel, &AudioSource::get_panLevel},
        {"dopplerLevel", &AudioSource::set_dopplerLevel, &AudioSource::get_dopplerLevel},
        {"spread", &AudioSource::set_spread, &AudioSource::get_spread},
        {"minDistance", &AudioSource::set_minDistance, &AudioSource::get_minDistance},
        {"maxDistance", &AudioSource::set_maxDistance, &AudioSource::get_maxDistance},
        {"pan", &AudioSource::set_pan, &AudioSource::get_pan},
    };
    for (const FloatCase& c : floats) {
        Rows::calls.clear();
        // The answer differs from the 0.5 that is set, so a getter that returned a remembered
        // setter value would fail.
        Rows::floatAnswer = 0.75f;
        (source->*c.set)(0.5f);
        EXPECT_EQ((source->*c.get)(), 0.75f) << c.name;
        EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("set_") + c.name + " 0.5",
                                                     std::string("get_") + c.name}));
    }
    // The bool settings travel as 32-bit integers: for loop the lines are "set_loop 1", "set_loop
    // 0" and twice "get_loop".
    struct BoolCase {
        const char* name;
        void (AudioSource::*set)(bool);
        bool (AudioSource::*get)();
    };
    const BoolCase bools[] = {
        {"loop", &AudioSource::set_loop, &AudioSource::get_loop},
        {"mute", &AudioSource::set_mute, &AudioSource::get_mute},
        {"bypassEffects", &AudioSource::set_bypassEffects, &AudioSource::get_bypassEffects},
        {"ignoreListenerVolume", &AudioSource::set_ignoreListenerVolume, &AudioSource::get_ignoreListenerVolume},
        {"ignoreListenerPause", &AudioSource::set_ignoreListenerPause, &AudioSource::get_ignoreListenerPause},
    };
    for (const BoolCase& c : bools) {
        Rows::calls.clear();
        (source->*c.set)(true);
        (source->*c.set)(false);
        Rows::intAnswer = 1;
        EXPECT_TRUE((source->*c.get)()) << c.name;
        Rows::intAnswer = 0;
        EXPECT_FALSE((source->*c.get)()) << c.name;
        const std::string set = std::string("set_") + c.name;
        const std::string get = std::string("get_") + c.name;
        EXPECT_EQ(Calls(), (std::vector<std::string>{set + " 1", set + " 0", get, get}));
    }
    Rows::calls.clear();
    source->set_playOnAwake(true);
    source->set_priority(200);
    Rows::intAnswer = 17;
    EXPECT_EQ(source->get_priority(), 17);
    // The one answer 2 serves both enumeration getters below, where it means Custom for the
    // rolloff and Dynamic for the velocity mode. Setting Linear logs 1, so for the rolloff the
    // sent and the returned value differ.
    Rows::intAnswer = 2;
    source->set_rolloffMode(AudioRolloffMode::Linear);
    EXPECT_EQ(source->get_rolloffMode(), AudioRolloffMode::Custom);
    source->set_velocityUpdateMode(AudioVelocityUpdateMode::Dynamic);
    EXPECT_EQ(source->get_velocityUpdateMode(), AudioVelocityUpdateMode::Dynamic);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"set_playOnAwake 1", "set_priority 200", "get_priority",
                                                 "set_rolloffMode 1", "get_rolloffMode", "set_velocityUpdateMode 2",
                                                 "get_velocityUpdateMode"}));
}

TEST_F(AudioFaceTest, ListenerClockAndClipLengthReachTheirRows)
{
    AudioListener::set_volume(0.5f);
    AudioListener::set_pause(true);
    AudioListener::set_pause(false);
    Rows::floatAnswer = 2.5f;
    EXPECT_EQ(AudioListener::get_volume(), 2.5f);
    EXPECT_EQ(clip->get_length(), 2.5f);
    EXPECT_EQ(Rows::lastSelf, clip);
    // Needs double precision: near 1234 neighbouring floats lie about 0.00012 apart, so a detour
    // through float would lose the fraction and fail the comparison.
    Rows::dspTime = 1234.000000125;
    EXPECT_EQ(AudioSettings::get_dspTime(), 1234.000000125);
    // Six calls leave four lines, because the doubles for the listener's get_volume and for
    // dspTime do not log.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"listener set_volume 0.5", "listener set_pause 1",
                                                 "listener set_pause 0", "clip get_length"}));
}

// ---- The clip's callbacks ----

std::vector<std::string>& Heard()
{
    // The callbacks are lambdas without captures, so they need a place outside the test body to
    // write to. The list outlives its use and is cleared before the callbacks are set.
    static std::vector<std::string> heard;
    return heard;
}

TEST_F(AudioFaceTest, ClipCallbacksAreCalledOnlyWhenSetAndInTheOrderSubscribed)
{
    Array<float>* data = Array<float>::New(3);
    (*data)[0] = 0.1f;
    (*data)[1] = 0.2f;
    (*data)[2] = 0.3f;
    // With both callback fields null, delivering samples or a position has to do nothing, and the
    // array keeps its values.
    EXPECT_EQ(clip->m_SampleReader, nullptr);
    EXPECT_EQ(clip->m_PositionSetter, nullptr);
    clip->DeliverSamples(data);
    clip->DeliverPosition(7);
    EXPECT_EQ((*data)[0], 0.1f);
    EXPECT_EQ((*data)[2], 0.3f);

    Heard().clear();
    // Writes into the array it was given. The second callback reads that element, so "second 1"
    // shows both that it ran later and that the two got the same array.
    auto* first = AudioClip::SampleReaderCallback::New(+[](Array<float>* samples) {
        Heard().push_back("first " + std::to_string(samples->Count()));
        (*samples)[0] = 1.0f;
    });
    auto* second = AudioClip::SampleReaderCallback::New(+[](Array<float>* samples) {
        Heard().push_back("second " + Text((*samples)[0]));
    });
    // Combine joins the two into one delegate that calls first and then second. It returns the
    // general delegate type, hence the cast back.
    clip->m_SampleReader =
        static_cast<AudioClip::SampleReaderCallback*>(ScriptDelegate::Combine(first, second));
    clip->m_PositionSetter = AudioClip::SamplePositionCallback::New(
        +[](int32_t position) { Heard().push_back("position " + std::to_string(position)); });
    clip->DeliverSamples(data);
    clip->DeliverPosition(4410);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first 3", "second 1", "position 4410"}));
}

// ---- The camera record ----

TEST_F(AudioFaceTest, FirstFlagIsBitZeroOfTheFlags)
{
    struct Case {
        int32_t flags;
        bool first;
    };
    // 2 and 3 separate a test of bit 0 from a test for non-zero. -1 has all bits set and -2 all
    // but bit 0, so the sign must not decide the answer.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}, Case{-1, true},
                         Case{-2, false}}) {
        OrvaneEngine::WebCamDevice device;
        device.m_Flags = c.flags;
        EXPECT_EQ(device.get_firstFlag(), c.first) << c.flags;
    }
    // The start-up's optional lookup finds the class the camera lists are made of.
    EXPECT_EQ(ScriptingManagerInstance().GetCommonClasses().webCamDevice,
              ScriptClassOf<OrvaneEngine::WebCamDevice>());
    OrvaneEngine::WebCamDevice named;
    named.m_Name = ScriptString::NewUtf8("Front");
    EXPECT_EQ(ScriptStringToUtf8(named.get_name()), "Front");
}

}  // namespace AudioFaceTests
