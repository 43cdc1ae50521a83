// orvane-test: game-scripts
// The race HUD's countdown flow: the race manager's countdown shown on the
// HUD of the same object, 0 at the start.
#include <gtest/gtest.h>

#include "Racing/RaceTestSupport.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/UI/RaceHudCountdown.h"
#include "Scripts/Racing/UI/RaceUI.h"

namespace RaceHudCountdownTests {

using namespace RaceTests;

// The HUD reads the screen's size.
class HudCountdownFlow : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        CreateScreenManager();
    }
    void TearDown() override { ReleaseScreenManager(); }
};

// The flow copies the race manager's countdown to the HUD at each Update, so the test sets the
// race's fields by hand and updates only the flow.
TEST_F(HudCountdownFlow, TheHudShowsTheRaceCountdownAndZeroAtTheStart)
{
    OE::GameObject* host = NewObject("Race manager");
    auto* race = Add<Racing::RaceManager>(host);
    auto* hud = Add<Racing::RaceUI>(host);
    auto* flow = Add<Racing::RaceHudCountdown>(host);
    // No scene loop runs here, so the scripts are started by hand, the HUD before the flow that
    // writes to it.
    hud->Start();
    flow->Start();

    flow->Update();
    EXPECT_FALSE(hud->showCountdown) << "no countdown yet";
    race->countdownActive = true;
    race->countdownValue = race->countdownSeconds;
    flow->Update();
    EXPECT_TRUE(hud->showCountdown);
    EXPECT_EQ(hud->shownCountdown, static_cast<float>(race->countdownSeconds)) << "the get-ready step";
    race->countdownValue = 2;
    flow->Update();
    EXPECT_EQ(hud->shownCountdown, 2.0f);
    // The countdown ending and the race starting together make the flow write a single 0.
    race->countdownActive = false;
    race->racing = true;
    flow->Update();
    EXPECT_EQ(hud->shownCountdown, 0.0f);
    // A value the flow would not write itself: if it is still there after another Update, the flow
    // has stopped touching the HUD.
    hud->set_ShownCountdown(7);
    flow->Update();
    EXPECT_EQ(hud->shownCountdown, 7.0f) << "done once the race is under way";
}

}  // namespace RaceHudCountdownTests
