// orvane-test: game-scripts
// The race progress bar read from its GUI passes: markers along the bar by
// the distance covered, the lap marks, the flags and the vertical bar's
// one-time shortening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/UI/RaceDisplayTestSupport.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerStanding.h"
#include "Scripts/Racing/UI/RaceProgress.h"

namespace RaceProgressTests {

using namespace RaceDisplayTests;
using OE::Rect;
using Racing::RacerStanding;

// A 3-lap race of 1000 m laps on a 300 px bar, with a player and two
// opponents whose markers have sizes of their own (player 10 x 12, opponent
// 7 x 9, eliminated 5 x 6).
class ProgressBar : public RaceDisplayTest {
protected:
    void SetUp() override
    {
        RaceDisplayTest::SetUp();
        OE::GameObject* host = NewObject("Race manager");
        race = Add<Racing::RaceManager>(host);
        race->laps = 3;
        race->trackLength = 1000.0f;
        bar = Add<Racing::RaceProgress>(host);
        bar->areaWidth = 400;
        bar->areaHeight = 60;
        bar->bottomOffset = 80;
        bar->barLength = 300;
        bar->barX = 20;
        bar->markerY = 5;
        bar->playerMarker = Image(10, 12);
        bar->opponentMarker = Image(7, 9);
        bar->eliminatedMarker = Image(5, 6);
        player = Racer(true, 3000);
        first = Racer(false, 3000);
        second = Racer(false, 3000);
    }
    RacerStanding* Racer(bool isPlayer, float distanceLeft)
    {
        RacerStanding* standing = RacerStanding::New();
        standing->isPlayer = isPlayer;
        standing->distanceLeft = distanceLeft;
        race->standings->Add(standing);
        return standing;
    }
    void Pass()
    {
        BeginRepaint();
        bar->OnGUI();
    }
    // Where the bottom-centre group sits: ((screen width - 400) / 2,
    // screen height - 80).
    static float GroupX() { return (ScreenWidth() - 400) / 2; }
    static float GroupY() { return ScreenHeight() - 80; }
    // The left edges of the texture's rectangles, drawing order.
    std::vector<float> Lefts(OE::Texture* texture)
    {
        std::vector<float> lefts;
        for (const Rect& rect : RectsOf(texture))
            lefts.push_back(rect.x);
        return lefts;
    }

    Racing::RaceManager* race = nullptr;
    Racing::RaceProgress* bar = nullptr;
    RacerStanding* player = nullptr;
    RacerStanding* first = nullptr;
    RacerStanding* second = nullptr;
};


TEST_F(ProgressBar, BeforeTheRaceIsUnderWayEveryMarkerStandsAtTheStart)
{
    player->distanceLeft = 1200;
    first->distanceLeft = 10;
    Pass();
    // The start: barX + markerX - w / 2 (integer halves: 10 / 2 and 7 / 2).
    EXPECT_EQ(RectsOf(bar->playerMarker), (std::vector<Rect>{Rect(GroupX() + 20 - 5, GroupY() + 5, 10, 12)}));
    EXPECT_EQ(Lefts(bar->opponentMarker), (std::vector<float>{GroupX() + 20 - 3, GroupX() + 20 - 3}));
}

TEST_F(ProgressBar, MarkersStandByTheDistanceCoveredAndFinishedRacersAtTheEnd)
{
    race->racing = true;
    bar->fillTexture = Image(4, 8);
    player->distanceLeft = 1500;  // half the race: 150 px
    first->distanceLeft = 0;      // not yet flagged: the end by distance
    second->distanceLeft = 2000;
    second->finished = true;      // home: the end position
    Pass();
    EXPECT_EQ(RectsOf(bar->fillTexture), (std::vector<Rect>{Rect(GroupX(), GroupY(), 150, 8)}));
    EXPECT_EQ(Lefts(bar->playerMarker), (std::vector<float>{GroupX() + 150 + 20 - 5}));
    EXPECT_EQ(Lefts(bar->opponentMarker), (std::vector<float>{GroupX() + 300 + 20 - 3, GroupX() + 20 + 300 - 3}));
}

TEST_F(ProgressBar, ARaceOfNoLapsKeepsTheMarkersAtTheStart)
{
    race->racing = true;
    race->laps = 0;
    player->distanceLeft = -50;
    Pass();
    EXPECT_EQ(Lefts(bar->playerMarker), (std::vector<float>{GroupX() + 20 - 5}));
}

TEST_F(ProgressBar, AnEliminatedRacerKeepsItsPlaceWithTheEliminatedMarker)
{
    race->racing = true;
    bar->fillTexture = Image(4, 8);
    first->distanceLeft = 2000;
    first->finished = true;
    first->eliminated = true;
    Pass();
    EXPECT_EQ(RectsOf(bar->eliminatedMarker), (std::vector<Rect>{Rect(GroupX() + 100 + 20 - 2, GroupY() + 5, 5, 6)}));
    EXPECT_EQ(RectsOf(bar->fillTexture).size(), 1u) << "the fill follows only the player";
}

TEST_F(ProgressBar, LapMarksDivideTheBarIntoLaps)
{
    bar->lapMarkTexture = Image(2, 16);
    Pass();
    EXPECT_EQ(Lefts(bar->lapMarkTexture), (std::vector<float>{GroupX() + 100 + 20, GroupX() + 200 + 20}));
    race->laps = 1;
    Pass();
    EXPECT_TRUE(RectsOf(bar->lapMarkTexture).empty());
}

TEST_F(ProgressBar, FlagsSitAtTheirOffsetsAndTheFinishBeyondTheBar)
{
    bar->trackTexture = Image(64, 6);
    bar->startTexture = Image(8, 8);
    bar->finishTexture = Image(9, 9);
    bar->finishX = 2;
    Pass();
    EXPECT_EQ(RectsOf(bar->trackTexture), (std::vector<Rect>{Rect(GroupX() + 20, GroupY(), 300, 6)}));
    EXPECT_EQ(RectsOf(bar->startTexture), (std::vector<Rect>{Rect(GroupX(), GroupY(), 8, 8)}));
    EXPECT_EQ(RectsOf(bar->finishTexture), (std::vector<Rect>{Rect(GroupX() + 302, GroupY(), 9, 9)}));
}

TEST_F(ProgressBar, WithoutATrackLengthOnlyThePlayerMarkerIsDrawnAtTheStart)
{
    race->trackLength = 0;
    Pass();
    EXPECT_EQ(Lefts(bar->playerMarker), (std::vector<float>{GroupX() + 20 - 5}));
    EXPECT_TRUE(RectsOf(bar->opponentMarker).empty());
}

TEST_F(ProgressBar, AVerticalBarLongerThanItsAreaShrinksOnceWithOneWarning)
{
    bar->orientation = 0;
    bar->placement = 2;
    bar->leftOffset = 10;
    bar->areaHeight = 200;
    bar->trackTexture = Image(64, 6);
    ConsoleCapture console;
    Pass();
    EXPECT_EQ(bar->barLength, 180);
    Pass();
    EXPECT_EQ(bar->barLength, 180) << "kept";
    EXPECT_EQ(console.Count(Racing::RaceProgress::kBarTooLongWarning), 1u) << console.Text();
    // The bar image turned upright: from the bottom of the 180 px bar up,
    // 6 px wide, in the group at (10, screen height - 200 - 80).
    const std::vector<Rect> track = RectsOf(bar->trackTexture);
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(track[0].width, 6);
    EXPECT_EQ(track[0].height, 180);
    // The player at the start, at the bottom of the bar: markerX - w / 2,
    // markerY - barX + barLength.
    EXPECT_EQ(RectsOf(bar->playerMarker), (std::vector<Rect>{Rect(10 - 5, ScreenHeight() - 200 - 80 + 5 - 20 + 180, 10, 12)}));
}

TEST_F(ProgressBar, WithoutARaceManagerThePassStopsAfterTheBarAndTheFlags)
{
    OE::GameObject* lone = NewObject("Lone bar");
    Racing::RaceProgress* orphan = Add<Racing::RaceProgress>(lone);
    orphan->trackTexture = Image(64, 6);
    orphan->startTexture = Image(8, 8);
    orphan->playerMarker = Image(10, 12);
    BeginRepaint();
    EXPECT_NE(RaisedBy([&] { orphan->OnGUI(); }).find("NullReferenceException"), std::string::npos);
    EXPECT_EQ(RectsOf(orphan->trackTexture).size(), 1u);
    EXPECT_EQ(RectsOf(orphan->startTexture).size(), 1u);
    EXPECT_TRUE(RectsOf(orphan->playerMarker).empty());
}

}  // namespace RaceProgressTests
