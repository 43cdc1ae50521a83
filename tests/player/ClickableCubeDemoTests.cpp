// orvane-test: own-program
// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "fuzz/LevelLoadFuzzInput.h"
#include "player/RecordedTouchScript.h"

// The clickable-cube scene as the data builder writes it, loaded into a
// running player and played with a recorded touch script: the touches reach
// the player as the device's touch events, the input layer makes them the
// mouse, and the cube's script hears of it through the mouse messages.

namespace Clicks {

inline std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// The cube's script: notes the messages that matter for a tap.
struct CubeListener : OrvaneEngine::ScriptBehaviour {
    void OnMousePress() { Heard().push_back("press"); }
    void OnMouseClick() { Heard().push_back("click"); }
    void OnMouseRelease() { Heard().push_back("release"); }
};

}  // namespace Clicks

ORVANE_SCRIPT_CLASS(Clicks::CubeListener, OrvaneEngine::ScriptBehaviour, METHOD(OnMousePress), METHOD(OnMouseClick),
                    METHOD(OnMouseRelease));

namespace {

double s_Now = 1000.0;
double FakeNow() { return s_Now; }
// The view the touches come from (any address names it).
const int s_MainView = 0;

void AddCubeLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    AddClickableCube(builder, level, "Clicks", "CubeListener", "GameScripts.dll");
}

// Plays the script, one frame per entry.
void Play(HeadlessInputSource& source, const std::vector<ScriptedTouch>& script)
{
    PlayTouchScript(source, script, s_Now, &s_MainView);
}

}  // namespace

TEST(ClickableCubeDemo, ATapOnTheCubePressesClicksAndReleasesIt)
{
    SetMonotonicClockSource(&FakeNow);
    StartLevelLoadHarness(&AddCubeLevel);
    // The sender and the hit records it fills are found at start-up.
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    EXPECT_NE(common.doSendMouseEvents, nullptr);
    EXPECT_NE(common.raycastHit, nullptr);
    EXPECT_NE(common.raycastHit2D, nullptr);
    EXPECT_NE(common.collider, nullptr);

    LoadSceneAndPlay(1, 2);
    const float x = 0.5f * static_cast<float>(ScreenManagerInstance().GetWidth());
    const float y = 0.5f * static_cast<float>(ScreenManagerInstance().GetHeight());

    HeadlessInputSource source;
    // A tap beside the cube reaches nothing; a tap on it (down, held, lifted) does.
    Play(source, {{5.0f, 5.0f, true, true}, {5.0f, 5.0f, false, true}, {}, {}});
    EXPECT_TRUE(Clicks::Heard().empty());
    Play(source, {{x, y, true, true}, {x, y, true, true}, {x, y, false, true}, {}, {}});
    EXPECT_EQ(Clicks::Heard(), (std::vector<std::string>{"press", "click", "release"}));
    // The harness's last scene replaces the cube's before the process ends.
    LoadSceneAndPlay(2, 1);
    SetMonotonicClockSource(nullptr);
}
