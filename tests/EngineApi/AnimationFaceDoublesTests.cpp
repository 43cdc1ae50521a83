// orvane-test: engine-api
// orvane-test: own-program (the animation rows are replaced by doubles for the whole program)
// The script-side rules of the animation classes against doubles registered
// under the engine rows' names: default play modes, the state enumerator,
// hashing before the engine call, the state records and event ownership.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/AnimationEvent.h"
#include "Scripts/EngineApi/AnimationInfo.h"
#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/AnimatorStateInfo.h"
#include "Scripts/EngineApi/AnimatorTransitionInfo.h"
#include "Scripts/EngineApi/HumanBone.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The records no engine record stands beside yet keep the layout they are
// written in: 32-bit fields in order, the bone's limits after its two names.
static_assert(sizeof(OrvaneEngine::AnimatorTransitionInfo) == 12);
// The three fields are four bytes each, so swapping two of them would keep the size at 12. Only
// the offset checks catch that.
static_assert(offsetof(OrvaneEngine::AnimatorTransitionInfo, m_UserName) == 4);
static_assert(offsetof(OrvaneEngine::AnimatorTransitionInfo, m_NormalizedTime) == 8);
static_assert(sizeof(OrvaneEngine::AnimationInfo) == 8);
static_assert(offsetof(OrvaneEngine::AnimationInfo, m_Weight) == 4);
// The size and the last offset fit together: m_UseDefaultValues starts at 40 and 44 - 40 leaves it
// four bytes with no padding after it.
static_assert(sizeof(OrvaneEngine::HumanLimit) == 44);
static_assert(offsetof(OrvaneEngine::HumanLimit, m_Center) == 24);
static_assert(offsetof(OrvaneEngine::HumanLimit, m_UseDefaultValues) == 40);
// Offsets are counted in pointers, not bytes, so that the check holds for 32-bit and 64-bit builds
// alike.
static_assert(offsetof(OrvaneEngine::HumanBone, m_HumanName) == sizeof(void*));
static_assert(offsetof(OrvaneEngine::HumanBone, limit) == 2 * sizeof(void*));
// Both bone records put two pointer-sized names before the limits. What differs is the kind of
// name: script strings in HumanBone, character pointers in NativeHumanBone.
static_assert(offsetof(OrvaneEngine::NativeHumanBone, limit) == offsetof(OrvaneEngine::HumanBone, limit));

namespace AnimationFaceDoublesTests {

namespace OE = OrvaneEngine;

// What the doubles were asked.
struct Engine {
    // These statics last as long as the program and SetUp resets only the states array, so a test
    // has to clear the entries it reads before it acts.
    static inline std::vector<std::string> calls;
    // Starts at -1, a value no case expects, so that a form which reaches no double cannot pass by
    // a leftover zero.
    static inline int32_t lastMode = -1;
    // Nothing clears this list. The enumerator test compares it with exactly {-1}, which relies on
    // no earlier StateAt call in the same program.
    static inline std::vector<int32_t> askedIndices;
    // Must stay within 0 to 3: StateAt checks an index against this count alone and then reads the
    // three-entry states array. A test that changes it has to put 3 back.
    static inline int32_t stateCount = 3;
    static inline std::vector<int32_t> played;  // hash, layer, time bits per call
    static inline int creates = 0;
    static inline int destroys = 0;
    static inline int clipLookups = 0;
    // Handed out for layer 0 only; StateInfo answers other layers with a zero record.
    static inline OE::AnimatorStateInfo stateInfo{};
    // Records the doubles hand out as states, one per index.
    static inline OE::AnimationState* states[3] = {};
};

// The hashes the double hands out: a table, so the tests choose collisions.
int32_t HashOf(ScriptString* name)
{
    // "Base.Idle" and "Alias" share 12 on purpose, which lets a test show that matching compares
    // hashes and not text.
    static const std::map<std::string, int32_t> table = {
        {"Idle", 11}, {"Base.Idle", 12}, {"Run", 21}, {"Looping", 31}, {"Alias", 12}};
    // Null is answered before the UTF-8 conversion. Its hash 0 differs from 11, 12 and 31, the
    // hashes in the state record test, so a null name cannot match there by accident.
    if (name == nullptr)
        return 0;
    const auto found = table.find(ScriptString::ToUtf8(name));
    // Names outside the table all hash to 99, so two unknown names look equal. Tests that compare
    // hashes have to use names from the table.
    return found != table.end() ? found->second : 99;
}

// The recorded name tells which engine row was reached: playing without a clip name and playing
// with one go to different rows, while the mode lands in the same lastMode.
int32_t PlayDefault(ScriptObject*, int32_t mode)
{
    Engine::calls.push_back("PlayDefaultAnimation");
    Engine::lastMode = mode;
    return 1;
}
int32_t PlayNamed(ScriptObject*, ScriptString*, int32_t mode)
{
    Engine::calls.push_back("Play");
    Engine::lastMode = mode;
    return 1;
}
// The fade time is dropped here, so tests built on this double say nothing about how it is passed
// on.
void CrossFade(ScriptObject*, ScriptString*, float, int32_t mode)
{
    Engine::calls.push_back("CrossFade");
    Engine::lastMode = mode;
}
int32_t StateCount(ScriptObject* self)
{
    // An enumerator made over no animation arrives here with a null self, and its MoveNext is
    // expected to end in this exception.
    if (self == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    return Engine::stateCount;
}
ScriptObject* StateAt(ScriptObject*, int32_t index)
{
    Engine::askedIndices.push_back(index);
    // Covers both ends of an enumeration: -1 before the first step, and the count itself after the
    // last. The tests compare the message word for word.
    if (index < 0 || index >= Engine::stateCount)
        ScriptApi::RaiseOrvaneException("Animation State out of bounds!");
    return Engine::states[index];
}
// Every event gets the address of the same static int. It only has to be non-null; nothing reads
// through it, and Destroy counts without freeing.
void Create(ScriptObject* self)
{
    ++Engine::creates;
    static int record;
    static_cast<OE::AnimationEvent*>(self)->m_Ptr = &record;
}
void Destroy(ScriptObject*) { ++Engine::destroys; }
int32_t StringToHash(ScriptString* name) { return HashOf(name); }
// The float is stored as its bit pattern so that one integer list can hold whole calls and compare
// them exactly. A call adds three entries, so call n starts at index 3 * n.
void PlayState(ScriptObject*, int32_t hash, int32_t layer, float time)
{
    int32_t bits;
    std::memcpy(&bits, &time, sizeof bits);
    Engine::played.insert(Engine::played.end(), {hash, layer, bits});
}
OE::AnimatorStateInfo StateInfo(ScriptObject*, int32_t layer)
{
    return layer == 0 ? Engine::stateInfo : OE::AnimatorStateInfo{};
}
// Returns null for any id, so the result cannot show whether the engine was asked. The lookup
// counter is what tells the two cases apart.
ScriptObject* ClipObject(int32_t)
{
    ++Engine::clipLookups;
    return nullptr;
}

// The cast drops the function's type, so the compiler cannot tell whether a double fits the row it
// replaces. Parameters and return type have to be kept in step with the script-side declaration by
// hand.
template <class Fn>
void Double(const char* name, Fn* function)
{
    RegisterScriptCallable(name, reinterpret_cast<ScriptCallableFunction>(function));
}

class AnimationFaceDoubles : public ::testing::Test {
protected:
    // Runs before each test: the bindings start, the doubles take the rows' names, and only then
    // are the script objects made. The counters and lists in Engine keep what the previous test
    // left in them.
    void SetUp() override
    {
        StartScriptBindings();
        Double("OrvaneEngine.Animation::PlayDefaultAnimation", &PlayDefault);
        Double("OrvaneEngine.Animation::Play", &PlayNamed);
        Double("OrvaneEngine.Animation::CrossFade", &CrossFade);
        Double("OrvaneEngine.Animation::GetStateCount", &StateCount);
        Double("OrvaneEngine.Animation::GetStateAtIndex", &StateAt);
        Double("OrvaneEngine.AnimationEvent::Create", &Create);
        Double("OrvaneEngine.AnimationEvent::Destroy", &Destroy);
        Double("OrvaneEngine.Animator::StringToHash", &StringToHash);
        Double("OrvaneEngine.Animator::Play", &PlayState);
        Double("OrvaneEngine.Animator::GetCurrentAnimatorStateInfo", &StateInfo);
        Double("OrvaneEngine.AnimationInfo::ClipInstanceToScriptingObject", &ClipObject);
        // The loop variable is a reference to the array's pointer, so each test fills the array
        // with three new objects and can compare them by address.
        for (OE::AnimationState*& state : Engine::states)
            state = NewScriptObject<OE::AnimationState>();
        // These script objects are made without an engine component. That works because the
        // doubles ignore self, apart from the null check in StateCount and the record Create
        // writes.
        animation = NewScriptObject<OE::Animation>();
        animator = NewScriptObject<OE::Animator>();
    }

    static ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

    OE::Animation* animation = nullptr;
    OE::Animator* animator = nullptr;
};

TEST_F(AnimationFaceDoubles, EveryFormWithoutAModePassesModeZero)
{
    struct Case {
        const char* form;
        // A plain function pointer, so the lambdas below cannot capture; the animation is handed
        // in as an argument instead.
        void (*play)(OE::Animation&);
        const char* engineCall;
        int32_t mode;
    };
    // Each form appears once without a mode and once with StopAll. The pairs expect 0 and 4, so a
    // default that slipped to StopAll, or a mode that was ignored, would fail one of the two.
    const Case cases[] = {
        {"Play()", [](OE::Animation& a) { a.Play(); }, "PlayDefaultAnimation", 0},
        {"Play(name)", [](OE::Animation& a) { a.Play(ScriptString::NewUtf8("run")); }, "Play", 0},
        {"CrossFade(name, t)", [](OE::Animation& a) { a.CrossFade(ScriptString::NewUtf8("run"), 0.3f); }, "CrossFade",
         0},
        {"Play(StopAll)", [](OE::Animation& a) { a.Play(OE::PlayMode::StopAll); }, "PlayDefaultAnimation", 4},
        {"Play(name, StopAll)", [](OE::Animation& a) { a.Play(ScriptString::NewUtf8("run"), OE::PlayMode::StopAll); },
         "Play", 4},
        {"CrossFade(name, t, StopAll)",
         [](OE::Animation& a) { a.CrossFade(ScriptString::NewUtf8("run"), 0.3f, OE::PlayMode::StopAll); },
         "CrossFade", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        Engine::calls.clear();
        Engine::lastMode = -1;
        c.play(*animation);
        // Comparing the whole list also demands exactly one engine call, so a form that reached
        // two rows would fail.
        EXPECT_EQ(Engine::calls, std::vector<std::string>{c.engineCall});
        EXPECT_EQ(Engine::lastMode, c.mode);
    }
}

TEST_F(AnimationFaceDoubles, EnumeratingThreeStatesYieldsExactlyThoseThree)
{
    // A new enumerator stands at index -1. Reading the current state there passes -1 on to the
    // engine row, which raises; the script side does not check the range first.
    OE::Animation::StateEnumerator* states = animation->GetEnumerator();
    EXPECT_EQ(RaisedBy([&] { states->get_Current(); }), "OrvaneEngine.OrvaneException:Animation State out of bounds!");
    EXPECT_EQ(Engine::askedIndices, std::vector<int32_t>{-1});

    std::vector<ScriptObject*> seen;
    while (states->MoveNext())
        seen.push_back(states->get_Current());
    EXPECT_EQ(seen, (std::vector<ScriptObject*>{Engine::states[0], Engine::states[1], Engine::states[2]}));
    EXPECT_FALSE(states->MoveNext()) << "stays past the end";
    EXPECT_EQ(RaisedBy([&] { states->get_Current(); }), "OrvaneEngine.OrvaneException:Animation State out of bounds!");

    // Reset starts again; the count is asked at every step.
    states->Reset();
    ASSERT_TRUE(states->MoveNext());
    EXPECT_EQ(states->get_Current(), Engine::states[0]);
    // The enumerator stands at index 0. With the count cut to 1, the next index 1 is no longer
    // below it and MoveNext gives false, though three states existed when the enumeration began.
    Engine::stateCount = 1;
    EXPECT_FALSE(states->MoveNext());
    Engine::stateCount = 3;

    // StateAt has no null check and would answer index -1 with the out-of-bounds exception.
    // Expecting a null reference from get_Current therefore shows that the call stops before that
    // double.
    OE::Animation::StateEnumerator* orphan = OE::Animation::StateEnumerator::New(nullptr);
    EXPECT_EQ(RaisedBy([&] { orphan->get_Current(); }).rfind("System.NullReferenceException:", 0), 0u);
    EXPECT_EQ(RaisedBy([&] { orphan->MoveNext(); }).rfind("System.NullReferenceException:", 0), 0u);
}

TEST_F(AnimationFaceDoubles, AScriptEventReleasesItsRecordOnceAndAHandedOneNever)
{
    struct Case {
        const char* origin;
        OE::AnimationEvent* (*make)();
        // Also the value expected in m_Owned, which is 1 for an event that created its own record
        // and 0 for one that did not.
        int creates;
        int destroys;
    };
    const Case cases[] = {
        {"New", [] { return OE::AnimationEvent::New(); }, 1, 1},
        {"constructor", [] {
             // Allocation and constructor are two separate steps here. One record is expected from
             // both together, so the allocation alone must not create one.
             auto* event = static_cast<OE::AnimationEvent*>(ScriptApi::NewObject(ScriptClassOf<OE::AnimationEvent*>()));
             ScriptApi::RunDefaultConstructorLogged(event);
             return event;
         }, 1, 1},
        // As the engine makes one for an event function: no constructor runs.
        {"engine", [] { return NewScriptObject<OE::AnimationEvent>(); }, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.origin);
        Engine::creates = Engine::destroys = 0;
        OE::AnimationEvent* event = c.make();
        EXPECT_EQ(event->m_Owned, c.creates);
        EXPECT_EQ(Engine::creates, c.creates);
        // Drops the test's own pointer so that the collector is free to take the event.
        event = nullptr;
        // Two collections also show that the release does not repeat: the count has to be 1 for an
        // owned event, not 2, and stay 0 for the engine's.
        ScriptRuntime::Get().Collect();
        ScriptRuntime::Get().Collect();
        EXPECT_EQ(Engine::destroys, c.destroys);
    }
}

TEST_F(AnimationFaceDoubles, PlayByNameIsPlayByTheNamesHash)
{
    Engine::played.clear();
    animator->Play(Text("Run"), 1, 0.25f);
    animator->Play(OE::Animator::StringToHash(Text("Run")), 1, 0.25f);
    ASSERT_EQ(Engine::played.size(), 6u);
    // Pins the hash to the table's value for "Run". Without it, two calls that both sent 99 would
    // still satisfy the comparison of the two halves below.
    EXPECT_EQ(Engine::played[0], 21);
    EXPECT_EQ(std::vector<int32_t>(Engine::played.begin(), Engine::played.begin() + 3),
              std::vector<int32_t>(Engine::played.begin() + 3, Engine::played.end()));
}

TEST_F(AnimationFaceDoubles, StateRecordsMatchNamesAndTagsByHash)
{
    // In order: name hash 11, path hash 12, time, length, tag hash 31, loop flag. MatchesName
    // accepts either of the first two, so "Idle" passes by 11 and "Base.Idle" by 12, while
    // "Looping" at 31 passes only as a tag.
    const OE::AnimatorStateInfo info{11, 12, 0.5f, 2.0f, 31, 1};
    struct Case {
        const char* name;
        bool matchesName;
        bool matchesTag;
    };
    // "Alias" hashes as the path does.
    const Case cases[] = {{"Idle", true, false},  {"Base.Idle", true, false}, {"Alias", true, false},
                          {"Run", false, false},  {"Looping", false, true},   {nullptr, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        ScriptString* name = c.name != nullptr ? Text(c.name) : nullptr;
        EXPECT_EQ(info.MatchesName(name), c.matchesName);
        EXPECT_EQ(info.MatchesTag(name), c.matchesTag);
    }
    EXPECT_EQ(info.get_statePathHash(), 12);
    EXPECT_EQ(info.get_playedFraction(), 0.5f);
    EXPECT_EQ(info.get_stateLength(), 2.0f);
    EXPECT_EQ(info.get_stateTagHash(), 31);
    EXPECT_TRUE(info.get_isLooping());
    EXPECT_FALSE((OE::AnimatorStateInfo{11, 12, 0, 0, 0, 0}).get_isLooping());

    // Name hash 21 and user name hash 31. Each name is tried against both methods, so swapped
    // fields would fail.
    const OE::AnimatorTransitionInfo transition{21, 31, 0.75f};
    EXPECT_TRUE(transition.MatchesName(Text("Run")));
    EXPECT_FALSE(transition.MatchesName(Text("Looping")));
    EXPECT_TRUE(transition.MatchesUserName(Text("Looping")));
    EXPECT_FALSE(transition.MatchesUserName(Text("Run")));
    EXPECT_EQ(transition.get_transitionNameHash(), 21);
    EXPECT_EQ(transition.get_userNameHash(), 31);
    EXPECT_EQ(transition.get_playedFraction(), 0.75f);
}

TEST_F(AnimationFaceDoubles, TheStateRecordComesBackAsTheEngineWroteIt)
{
    Engine::stateInfo = {1, 2, 0.25f, 3.0f, 4, 1};
    const OE::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(std::memcmp(&info, &Engine::stateInfo, sizeof info), 0);
    // The double gives layer 7 a zero record, which has to reach the script unchanged too.
    const OE::AnimatorStateInfo none = animator->GetCurrentAnimatorStateInfo(7);
    const OE::AnimatorStateInfo zero{};
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof none), 0);
}

TEST_F(AnimationFaceDoubles, AClipOfIdZeroIsNullWithoutAnEngineCall)
{
    Engine::clipLookups = 0;
    // Id 0 is answered on the script side. Id 7 gives null as well, but only after one lookup, so
    // the counter going from 0 to 1 is the real check.
    EXPECT_EQ((OE::AnimationInfo{0, 0.5f}).get_clipObject(), nullptr);
    EXPECT_EQ(Engine::clipLookups, 0);
    EXPECT_EQ((OE::AnimationInfo{7, 0.5f}).get_clipObject(), nullptr);
    EXPECT_EQ(Engine::clipLookups, 1);
    EXPECT_EQ((OE::AnimationInfo{7, 0.5f}).get_blendWeight(), 0.5f);
}

TEST_F(AnimationFaceDoubles, AHumanBoneCrossesWithItsNamesInUtf8)
{
    OE::HumanBone bone{};
    // The ü takes two bytes in UTF-8, so a conversion that merely narrowed each character would
    // show.
    bone.set_boneName(Text("Hüfte"));
    bone.limit.m_Max = {1, 2, 3};
    bone.limit.m_AxisLength = 0.5f;
    bone.limit.m_UseDefaultValues = 1;
    EXPECT_EQ(ScriptString::ToUtf8(bone.get_boneName()), "Hüfte");
    EXPECT_EQ(bone.get_humanName(), nullptr);

    // The native record owns its own character copies, which the caller has to release with
    // std::free. The name that was not set stays null, and freeing null does nothing.
    OE::NativeHumanBone native = bone.ToNative();
    ASSERT_NE(native.boneName, nullptr);
    EXPECT_STREQ(native.boneName, "Hüfte");
    EXPECT_EQ(native.humanName, nullptr);
    EXPECT_EQ(native.limit.m_Max.z, 3.0f);
    EXPECT_EQ(native.limit.m_AxisLength, 0.5f);
    EXPECT_EQ(native.limit.m_UseDefaultValues, 1);
    std::free(native.boneName);
    std::free(native.humanName);
}

}  // namespace AnimationFaceDoublesTests
