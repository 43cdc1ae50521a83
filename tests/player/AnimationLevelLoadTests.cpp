// orvane-test: own-program
// orvane-test: slow (the level with every stored word damaged in turn)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Tools/DataBuilder/AnimationBuilder.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "fuzz/LevelLoadFuzzInput.h"

// The data builder's level of legacy Animation components loaded into a
// running player, whole, with its stored settings out of range, and with each
// 4-byte word damaged in turn.

namespace AnimationLevelLoadTests {

// Drops console output while faulty levels load, since they may log a great deal.
int SwallowConsole(int, const char*, va_list) { return 0; }

// The pointers belong to the level loaded at the moment, so the tests ask again after each load
// instead of keeping a map.
std::map<std::string, Animation*> LoadedAnimations() { return LoadedComponentsByName<Animation>(ClassIDs::Animation); }

// The accepted modes are zero and four single bits, so 7, though made of such bits, is refused.
bool IsKnownWrapMode(int32_t mode) { return mode == 0 || mode == 1 || mode == 2 || mode == 4 || mode == 8; }

// Written beside the harness's levels: a level of two components, one
// storing wrap mode 7, one culling type 7, each over a clip of wrap mode 0.
constexpr char kOutOfRangeLevelFile[] = "outOfRangeLevel";

void AddOutOfRangeLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    AnimationClipDescription lift;
    // The clip rises from 0 to 1 on y within one second; both components share it.
    lift.positionCurves.push_back(MakeVector3Curve("", {{0.0f, {0, 0, 0}}, {1.0f, {0, 1, 0}}}));
    AnimationClip* clip = AddAnimationClip(builder, level, "lift", lift);
    AnimationComponentDescription wrapped;
    wrapped.defaultClip = clip;
    wrapped.clips = {clip};
    wrapped.wrapMode = 7;
    AddAnimation(builder, level, *AddGameObject(builder, level, "Wrapped"), wrapped);
    // The copy brings wrap mode 7 along, so that is set back to 0 to leave the culling type as the
    // one bad value.
    AnimationComponentDescription culled = wrapped;
    culled.wrapMode = 0;
    culled.cullingType = 7;
    AddAnimation(builder, level, *AddGameObject(builder, level, "Culled"), culled);
}

bool WriteTestData(const std::string& dataFolder)
{
    // The harness writes its own levels first; a second builder then adds the out-of-range level
    // to the same folder.
    if (!WriteLevelHarnessData(dataFolder, &AddAnimationLevel))
        return false;
    DataBuilder builder(dataFolder);
    AddOutOfRangeLevel(builder, kOutOfRangeLevelFile);
    std::string error;
    return builder.WriteAll(error);
}

// The harness is started once for the suite and shared by its tests. Each test loads level 1 with
// the bytes it wants and ends by loading level 2, so that the next one starts with the animation
// level gone.
class AnimationLevelLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness = &StartLevelLoadHarnessOn(&WriteTestData); }
    // Clears the hook however the test ended, so that a silenced console does not carry over to
    // the next one.
    void TearDown() override { SetConsoleLogHook(nullptr); }

    // The bytes go to the level file first, because loading scene 1 is what reads them.
    void Load(const std::vector<uint8_t>& level, int frames)
    {
        WriteLevelFile(*harness, level.data(), level.size());
        LoadSceneAndPlay(1, frames);
    }

    static LevelLoadHarness* harness;
};

LevelLoadHarness* AnimationLevelLoad::harness = nullptr;

TEST_F(AnimationLevelLoad, TheLevelPlaysItsDefaultClipsAndCullsTheSign)
{
    Load(harness->soundLevel, 3);
    std::map<std::string, Animation*> animations = LoadedAnimations();
    // The lookups below use operator[], which inserts a null pointer for a missing name, so a
    // wrong count has to end the test here.
    ASSERT_EQ(animations.size(), 3u);
    Animation& flag = *animations["Flag"];
    // One of the three clip entries is null, which is why there are three clips but two states.
    EXPECT_EQ(flag.GetClipCount(), 3);
    EXPECT_EQ(flag.GetStateCount(), 2) << "the null entry gets no state";
    EXPECT_TRUE(flag.IsPlaying("wave"));
    EXPECT_EQ(flag.GetWrapMode(), 2);
    Transform* bone = flag.GetGameObject().GetTransform()->Find("Flag bone 1");
    ASSERT_NE(bone, nullptr);
    EXPECT_NE(bone->GetLocalScale(), Vector3f(1, 1, 1)) << "the wave has moved the bone";
    EXPECT_EQ(animations["Sign"]->GetCullingType(), Animation::kAnimateWhenVisible);
    EXPECT_EQ(animations["Sign"]->GetCullingRenderers().size(), 1u);
    EXPECT_TRUE(animations["Crane"]->GetAnimatePhysics());
    EXPECT_FALSE(animations["Crane"]->IsPlaying());
    LoadSceneAndPlay(2, 1);
}

TEST_F(AnimationLevelLoad, StoredSettingsOutOfRangeLoadAsZeroWithAnErrorEach)
{
    // Silences the console; the recorder still collects the entries compared below.
    SetConsoleLogHook(&SwallowConsole);
    std::vector<LoggedEntry> logged;
    {
        LogRecorder recorder;
        Load(ReadWholeFile(harness->appFolder + "/Data/" + kOutOfRangeLevelFile), 2);
        // Copied out, as the recorder ends with this block while the entries are compared after
        // it.
        logged = LogRecorder::Entries();
    }
    SetConsoleLogHook(nullptr);
    std::map<std::string, Animation*> animations = LoadedAnimations();
    ASSERT_EQ(animations.size(), 2u);
    struct Case {
        const char* name;
        const char* logged;
    };
    // The texts begin after the instance number, which is known only once the level is loaded.
    // With instance 42 the first full message starts "The Animation component (instance 42) stores
    // wrap mode 7".
    const Case cases[] = {
        {"Wrapped", ") stores wrap mode 7, which is out of range; it is read as 0."},
        {"Culled", ") stores culling type 7, which is out of range; it is read as 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animation& animation = *animations[c.name];
        const std::string named =
            "The Animation component (instance " + std::to_string(animation.GetInstanceID()) + c.logged;
        // Message and context must both match, and exactly once: an error logged twice, or against
        // another component, fails.
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [&](const LoggedEntry& e) {
                                    return e.message == named && e.context == animation.GetInstanceID();
                                }),
                  1);
        EXPECT_EQ(animation.GetWrapMode(), 0);
        EXPECT_EQ(animation.GetCullingType(), Animation::kAnimateAlways);
        EXPECT_TRUE(animation.IsPlaying("lift")) << "played by default, never culled";
        EXPECT_EQ(animation.GetState("lift")->GetWrapMode(), AnimationState::kDefault);
    }
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const LoggedEntry& e) { return e.message == "Unknown wrapMode"; }),
              0);
    LoadSceneAndPlay(2, 1);
}

TEST_F(AnimationLevelLoad, EveryDamagedWordIsSurvived)
{
    // One load and unload come before the count, so objects that stay after a first load are
    // already part of the baseline.
    Load(harness->soundLevel, 1);
    LoadSceneAndPlay(2, 1);
    const int liveObjects = Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false);

    // What loads of a damaged copy passed the checks: settings in range,
    // states of legacy clips only.
    SetConsoleLogHook(&SwallowConsole);
    // Faults are counted over the whole run, so a broken rule gives one failure with a total and
    // not one for every variant.
    int stuck = 0;
    int outOfRange = 0;
    int nonLegacy = 0;
    for (const std::vector<uint8_t>& level : DamagedLevelVariants(harness->soundLevel)) {
        Load(level, 3);
        for (const auto& [name, animation] : LoadedAnimations()) {
            // Adds 1 unless both settings are in range: wrap mode 2 with culling type 1 adds 0,
            // wrap mode 7 adds 1 whatever the culling type.
            outOfRange += IsKnownWrapMode(animation->GetWrapMode()) &&
                                  (animation->GetCullingType() == 0 || animation->GetCullingType() == 1)
                              ? 0
                              : 1;
            // A state without a clip passes. The conditional covers the whole "or", so 1 is added
            // just for a clip whose type is not 1.
            for (AnimationState* state : animation->GetStates())
                nonLegacy += state->GetClip() == nullptr || state->GetClip()->GetAnimationType() == 1 ? 0 : 1;
        }
        // Whatever the damaged level did, the player must still be able to move on to level 2; if
        // it does not get there, the variant counts as stuck.
        LoadSceneAndPlay(2, 1);
        stuck += GetLoadedLevelIndex() == 2 ? 0 : 1;
    }
    SetConsoleLogHook(nullptr);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(outOfRange, 0);
    EXPECT_EQ(nonLegacy, 0);
    // Back at the baseline number, so no variant left objects behind or took away ones that should
    // stay.
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false), liveObjects);
}

}  // namespace AnimationLevelLoadTests
