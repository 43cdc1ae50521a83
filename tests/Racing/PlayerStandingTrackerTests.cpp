// orvane-test: game-scripts
// The player standing tracker: the search for the player's record, and race
// times formatted with the hour dropped and hundredths from 99 up shown as 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Racing/RaceSceneSupport.h"
#include "Scripts/Racing/Car/PlayerStandingTracker.h"

using Racing::PlayerStandingTracker;
using namespace RaceTests;

namespace {

class Tracker : public RaceScene {};

}  // namespace

TEST_F(Tracker, TheSearchRunsEveryFrameUntilThePlayersRecordIsListed)
{
    auto* tracker = Add<PlayerStandingTracker>(NewObject("Tracker"));
    tracker->Start();
    race->standings->Add(Racing::RacerStanding::New());
    for (int i = 0; i < 3; ++i)
        tracker->Update();
    EXPECT_FALSE(tracker->found);
    Racing::RacerStanding* player = Racing::RacerStanding::New();
    player->isPlayer = true;
    race->standings->Add(player);
    tracker->Update();
    EXPECT_TRUE(tracker->found);
    EXPECT_EQ(tracker->playerStanding, player);
    tracker->SetDisplayValue(2.5f);
    EXPECT_EQ(tracker->GetDisplayValue(), 2.5f);
}

TEST(PlayerStandingTrackerFormat, TimesShowMinutesSecondsAndHundredths)
{
    StartScriptBindings(true);
    struct Case {
        bool hundredths;
        float seconds;
        int32_t mode;
        const char* text;
    };
    const Case cases[] = {
        {true, 3725.5f, 0, "02:05.50"},  // the hour is dropped
        {true, 3725.5f, 2, "02'05\"50"},
        {false, 3725.5f, 0, "02:05"},
        {true, 59.995f, 0, "00:59.00"},  // hundredths 99.5 are shown as 0
        {true, 61.25f, 1, "01:01.25"},
        {true, 0.0f, 0, "00:00.00"},
        {false, -3.0f, 0, "00:00"},
        {true, std::nanf(""), 0, "00:00.00"},
        {true, INFINITY, 0, "00:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptStringToUtf8(PlayerStandingTracker::FormatTime(c.hundredths, c.seconds, c.mode)), c.text)
            << c.seconds << " s, mode " << c.mode;
}
