// orvane-test: game-scripts
// The race manager's frame: ranking by distance and by trap speeds, the two
// knockout styles, the racers still in, and the end of the race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/RaceSceneSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/Racing/Race/SpeedTrapRecord.h"

using namespace RaceTests;
using Racing::RaceMode;
using Racing::RacerStanding;

namespace {

// Feeds the race manager hand-made racer records and reads back what a frame does to them. Racer
// registers a record, Frame runs the update, and Order turns the list into names with the position
// attached, so "B1" is racer B in first place. Ranking moves records within the list, so an index
// may mean another racer after a frame while a pointer from Racer still means the same one. SetUp
// selects the standard mode, and tests of other modes change it before their first frame.
class RaceFrame : public RaceScene {
protected:
    void SetUp() override
    {
        RaceScene::SetUp();
        race->raceMode = RaceMode::Standard;
    }
    RacerStanding* Racer(const char* name, float distanceLeft, int lap = 1, bool player = false)
    {
        RacerStanding* standing = RacerStanding::New();
        // Id and name get the same text, so a test can check either against the same letter.
        standing->racerId = Text(name);
        standing->racerName = Text(name);
        standing->distanceLeft = distanceLeft;
        standing->currentLap = lap;
        standing->isPlayer = player;
        race->RegisterRacer(standing);
        return standing;
    }
    // The racer names in list order with their positions.
    std::vector<std::string> Order()
    {
        std::vector<std::string> order;
        for (int32_t i = 0; i < race->standings->get_Count(); ++i)
        {
            // A record that no ranking has written to shows position 0, as in "A0".
            RacerStanding* s = (*race->standings)[i];
            order.push_back(ScriptStringToUtf8(s->racerName) + std::to_string(static_cast<int>(s->position)));
        }
        return order;
    }
    static void Traps(RacerStanding* standing, std::initializer_list<float> speeds)
    {
        // The list is replaced, not extended, so a second call for the same racer drops the
        // earlier speeds.
        standing->speedTraps = NewScriptObject<System::Collections::Generic::List<Racing::SpeedTrapRecord*>>();
        for (float speed : speeds)
        {
            auto* record = NewScriptObject<Racing::SpeedTrapRecord>();
            record->speedKmh = speed;
            standing->speedTraps->Add(record);
        }
    }
};

}  // namespace

TEST_F(RaceFrame, RacersOnOneLapRankByDistanceLeftAndAFinisherKeepsFirstPlace)
{
    RacerStanding* a = Racer("A", 30);
    Racer("B", 10);
    RacerStanding* c = Racer("C", 20);
    Frame(0.02f);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B1", "C2", "A3"}));
    (*race->standings)[0]->finished = true;  // B finishes
    // Both distances are now below B's 10, so by distance alone A and C would pass it; only the
    // finished flag keeps B first.
    a->distanceLeft = -100;                 // and everyone else is re-ranked below it
    c->distanceLeft = -50;
    Frame(0.02f);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B1", "A2", "C3"}));
}

TEST_F(RaceFrame, ATimeTrialWritesNoPositions)
{
    race->raceMode = RaceMode::TimeTrial;
    Racer("A", 30);
    Racer("B", 10);
    Frame(0.02f);
    // B has less distance left, 10 against 30, yet the list keeps the order of registration.
    EXPECT_EQ(Order(), (std::vector<std::string>{"A0", "B0"}));
}

TEST_F(RaceFrame, TrapSpeedsRankBySumOrByTopSpeed)
{
    race->raceMode = RaceMode::SpeedTrap;
    RacerStanding* a = Racer("A", 0);
    RacerStanding* b = Racer("B", 0);
    Frame(0.02f);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A0", "B0"})) << "nobody has passed a trap yet";
    // A's sum of 370 beats B's 200, but B's top speed of 200 beats A's 150, so the two rankings
    // must give opposite orders.
    Traps(a, {100, 150, 120});
    Traps(b, {200});
    EXPECT_EQ(a->TopSpeed(), 150.0f);
    EXPECT_EQ(a->SpeedSum(), 370.0f);
    race->speedTrapRanking = 1;
    Frame(0.02f);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A1", "B2"}));
    race->speedTrapRanking = 2;
    Frame(0.02f);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B1", "A2"}));
}

TEST_F(RaceFrame, LapDeficitKnockoutTakesOutTheLastAsTheOneAheadStartsANewLap)
{
    race->raceMode = RaceMode::Knockout;
    race->knockoutOnLapDeficit = true;
    Racer("A", 10);
    Racer("B", 20);
    RacerStanding* c = Racer("C", 30);
    RacerStanding* d = Racer("D", 40);
    Frame(0.02f);
    // Index 3 is D, the last of four.
    EXPECT_EQ(race->knockoutIndex, 3);
    EXPECT_FALSE(d->eliminated);
    // C, directly ahead of D, goes to lap 2 while D is still on lap 1. That gap takes D out, and
    // the race time set below becomes its finish time.
    c->currentLap = 2;
    c->distanceLeft = 25;
    race->raceTime = 12.5f;
    Frame(0.02f);
    EXPECT_TRUE(d->eliminated);
    EXPECT_TRUE(d->finished);
    EXPECT_EQ(d->finishTime, 12.5f);
    EXPECT_EQ(ScriptStringToUtf8(race->knockoutCandidateId), "D");
    Frame(0.02f);
    EXPECT_EQ(race->knockoutIndex, 2) << "the lowest-placed racer still in is next";
    // C stays third although it is a lap further on: its 25 left is more than A's 10 and B's 20,
    // and distance left decides the order.
    EXPECT_EQ(Order(), (std::vector<std::string>{"A1", "B2", "C3", "D4"}));
}

TEST_F(RaceFrame, CandidateKnockoutNamesTheLastRacerWithoutTakingItOut)
{
    race->raceMode = RaceMode::Knockout;
    Racer("A", 10);
    RacerStanding* b = Racer("B", 20);
    RacerStanding* c = Racer("C", 30);
    Frame(0.02f);
    EXPECT_EQ(ScriptStringToUtf8(race->knockoutCandidateId), "C");
    // With 15 left against B's 20, C moves up and B becomes the last racer, so the candidate
    // changes.
    c->distanceLeft = 15;  // C overtakes B
    Frame(0.02f);
    EXPECT_EQ(ScriptStringToUtf8(race->knockoutCandidateName), "B");
    EXPECT_FALSE(b->eliminated) << "out only at its own line crossing";
    EXPECT_FALSE(c->eliminated);
}

TEST_F(RaceFrame, RacersRemainingCountsThePlayerAndTheAICarsStillIn)
{
    race->raceMode = RaceMode::Knockout;
    for (int i = 0; i < 5; ++i)
    {
        // No record is registered in this test: the count comes from the cars under the racer
        // container. Two of the five are out, which leaves three, and the player makes four.
        OE::GameObject* car = NewObject("AI " + std::to_string(i), race->racerContainer);
        Add<Racing::RacerRegister>(car)->eliminated = i < 2;
    }
    Frame(0.02f);
    EXPECT_EQ(race->racersRemaining, 4);
}

TEST_F(RaceFrame, TheRaceIsOverOnlyWhenEveryRacerIsDone)
{
    race->racing = true;
    RacerStanding* a = Racer("A", 10);
    RacerStanding* b = Racer("B", 20);
    ConsoleCapture console;
    a->finished = true;
    Frame(0.02f);
    EXPECT_FALSE(race->raceOver);
    b->finished = true;
    b->eliminated = true;  // a knocked-out racer counts as done
    Frame(0.02f);
    // The extra frame shows that a finished race is logged once and not again on each frame.
    Frame(0.02f);
    EXPECT_TRUE(race->raceFinished);
    EXPECT_TRUE(race->raceOver);
    EXPECT_EQ(ConsoleCapture::Count("Race over"), 1u);
    // Logged through the race scripts' helper, as from the race manager's line.
    EXPECT_EQ(ConsoleCapture::Count("Race over\n \n(Filename: Scripts/Racing/Race/RaceManager.cpp Line: "), 1u)
        << ConsoleCapture::Text();
}

TEST_F(RaceFrame, ThePlayersFinishOpensTheResultsWhenThatEndsTheRace)
{
    auto* screen = Add<FrontEnd::RaceScreen>(NewObject("Screen"));
    auto* menus = Add<FrontEnd::GameUIManager>(NewObject("Menus"));
    screen->resultsPanel = NewObject("Results");
    race->racing = true;
    race->endRaceWhenPlayerFinishes = true;
    Racer("AI", 10);
    RacerStanding* player = Racer("You", 20, 1, true);
    Frame(0.02f);
    EXPECT_EQ(menus->panelStack->get_Count(), 0);
    // The AI racer is still on the track, so only endRaceWhenPlayerFinishes can end the race here.
    player->finished = true;
    Frame(0.02f);
    ASSERT_EQ(menus->panelStack->get_Count(), 1);
    EXPECT_EQ((*menus->panelStack)[0], screen->resultsPanel);
    EXPECT_TRUE(race->raceOver);
}

TEST_F(RaceFrame, ARegisteredIdComesBackAsTheIndexOfItsFirstRecord)
{
    Racer("A", 0);
    Racer("B", 0);
    RacerStanding* again = RacerStanding::New();
    again->racerId = Text("A");
    // The repeated id is still added as a third record, but the search returns the first match,
    // index 0. A null record gives -1 and adds nothing.
    EXPECT_EQ(race->RegisterRacer(again), 0);
    EXPECT_EQ(race->RegisterRacer(nullptr), -1);
    EXPECT_EQ(race->standings->get_Count(), 3);
}
