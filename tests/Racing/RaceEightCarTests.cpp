// orvane-test: game-scripts
// The deterministic race: eight AI cars (basic and advanced racers) race
// three laps of the fixture track on a fixed seed with frames of exactly
// 1/60 s. Every car finishes with speeds recorded at the checkpoints,
// positions stay a permutation, nothing turns NaN, and the finishing order and lap times repeat to the bit after a
// teardown and in a second process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceFixture.h"
#include "Scripts/EngineApi/Rigidbody.h"

namespace RaceEightCarTests {

using RaceFixture::Race;

// Frames allowed for three laps (simulated seconds × 60).
constexpr int kFrameBound = 60 * 60 * 4;

// The race's outcome: the finishing order and every lap time, as exact bits.
struct Outcome {
    std::string text;
    bool finished = false;
    // Cars with a finished standing and a time for every lap.
    int finishers = 0;
    // Cars whose standing recorded speeds at the checkpoints.
    int withSpeedRecords = 0;
    int frames = 0;
    // The frame on which the last car was home, and the one that ended the race.
    int lastFinishFrame = -1;
    int overFrame = -1;
    // Finish times in the order of the final positions.
    std::vector<float> timesByPosition;
    // The finishing order the race logged at its end.
    std::string logged;
};

std::string Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

size_t Occurrences(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

int FinishedCount(std::vector<RaceFixture::Racer>& racers)
{
    int count = 0;
    for (RaceFixture::Racer& racer : racers)
        count += racer.register_->standing != nullptr && racer.register_->standing->finished ? 1 : 0;
    return count;
}

// The race ends on the frame its last car is home, every car in the logged
// order, the finish times rising with the positions.
void ExpectEndOnTheLastFinish(const Outcome& outcome, int cars)
{
    EXPECT_EQ(outcome.overFrame, outcome.lastFinishFrame) << "\"Race over\" on the last car's frame";
    EXPECT_EQ(Occurrences(outcome.logged, "Race over"), 1u) << outcome.logged;
    EXPECT_EQ(outcome.logged.find("(still racing)"), std::string::npos) << outcome.logged;
    EXPECT_EQ(outcome.logged.find("The player has finished"), std::string::npos) << outcome.logged;
    ASSERT_EQ(static_cast<int>(outcome.timesByPosition.size()), cars);
    EXPECT_TRUE(std::is_sorted(outcome.timesByPosition.begin(), outcome.timesByPosition.end()));
    EXPECT_GT(outcome.timesByPosition.front(), 0.0f);
}

// Runs the race to its end, checking every frame; the outcome.
Outcome RunRace(const RaceFixture::Options& options, bool check)
{
    auto race = std::make_unique<Race>(options);
    Racing::RaceManager* manager = race->Manager();
    Outcome outcome;
    const int cars = options.cars;
    ConsoleCapture console;
    for (; outcome.frames < kFrameBound && !manager->raceOver; ++outcome.frames)
    {
        race->Frame();
        if (outcome.lastFinishFrame < 0 && FinishedCount(race->Racers()) == cars)
            outcome.lastFinishFrame = outcome.frames;
        if (manager->raceOver)
            outcome.overFrame = outcome.frames;
        if (!check)
            continue;
        for (RaceFixture::Racer& racer : race->Racers())
        {
            const Vector3f at = race->BodyOf(racer)->GetPosition();
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
                << "frame " << outcome.frames;
        }
        if (manager->racing && manager->standings->get_Count() == cars)
        {
            std::set<int> positions;
            for (RaceFixture::Racer& racer : race->Racers())
                positions.insert(racer.register_->position);
            EXPECT_EQ(static_cast<int>(positions.size()), cars) << "frame " << outcome.frames;
            EXPECT_EQ(*positions.begin(), 1);
            EXPECT_EQ(*positions.rbegin(), cars);
        }
    }
    outcome.finished = manager->raceOver;
    outcome.logged = console.Text();
    std::vector<std::pair<float, float>> byPosition;
    for (RaceFixture::Racer& racer : race->Racers())
        if (Racing::RacerStanding* standing = racer.register_->standing; standing != nullptr)
            byPosition.emplace_back(standing->position, standing->finishTime);
    std::sort(byPosition.begin(), byPosition.end());
    for (const auto& [position, time] : byPosition)
        outcome.timesByPosition.push_back(time);
    std::vector<std::pair<float, int>> order;
    for (size_t i = 0; i < race->Racers().size(); ++i)
    {
        Racing::RacerStanding* standing = race->Racers()[i].register_->standing;
        if (standing != nullptr && standing->finished && standing->lapTimes->get_Count() == options.laps)
            ++outcome.finishers;
        if (standing != nullptr && standing->speedTraps != nullptr && standing->speedTraps->get_Count() > 0)
            ++outcome.withSpeedRecords;
        order.emplace_back(standing == nullptr ? -1.0f : standing->finishTime, static_cast<int>(i));
    }
    std::sort(order.begin(), order.end());
    std::ostringstream text;
    for (const auto& [time, car] : order)
    {
        Racing::RacerStanding* standing = race->Racers()[static_cast<size_t>(car)].register_->standing;
        text << "car " << car << " finish " << Bits(time) << " laps";
        for (int32_t lap = 0; standing != nullptr && lap < standing->lapTimes->get_Count(); ++lap)
            text << ' ' << Bits((*standing->lapTimes)[lap]);
        text << '\n';
    }
    outcome.text = text.str();
    return outcome;
}

class EightCarRace : public ::testing::Test {
protected:
    void SetUp() override { Race::StartServices(); }
};

TEST_F(EightCarRace, EveryCarFinishesThreeLapsAndTheRaceRepeatsToTheBit)
{
    const Outcome first = RunRace({}, true);
    ASSERT_TRUE(first.finished) << "after " << first.frames << " frames";
    EXPECT_EQ(first.finishers, 8);
    EXPECT_EQ(first.withSpeedRecords, 8);
    ExpectEndOnTheLastFinish(first, 8);
    std::fprintf(stderr, "race of %d frames:\n%s", first.frames, first.text.c_str());

    const Outcome again = RunRace({}, false);
    EXPECT_EQ(again.text, first.text) << "after a teardown in the same process";

    // A second process runs the same race and prints its outcome.
    const std::string command = "ORVANE_RACE_OUTCOME=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=EightCarRace.PrintsItsOutcomeWhenAsked 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string printed;
    char line[256];
    bool inside = false;
    while (std::fgets(line, sizeof line, child) != nullptr)
    {
        if (std::strcmp(line, "outcome end\n") == 0)
            inside = false;
        if (inside)
            printed += line;
        if (std::strcmp(line, "outcome begin\n") == 0)
            inside = true;
    }
    pclose(child);
    EXPECT_EQ(printed, first.text) << "in a second process";
}

// Used by the test above: prints the race's outcome when asked to.
TEST_F(EightCarRace, PrintsItsOutcomeWhenAsked)
{
    if (std::getenv("ORVANE_RACE_OUTCOME") == nullptr)
        GTEST_SKIP() << "run by EveryCarFinishesThreeLapsAndTheRaceRepeatsToTheBit";
    const Outcome outcome = RunRace({}, false);
    std::printf("outcome begin\n%soutcome end\n", outcome.text.c_str());
}

// The demo's race: four cars, one lap.
TEST_F(EightCarRace, FourCarsOfOneLapEndWhenTheLastIsHome)
{
    RaceFixture::Options options;
    options.cars = 4;
    options.laps = 1;
    const Outcome outcome = RunRace(options, false);
    ASSERT_TRUE(outcome.finished) << "after " << outcome.frames << " frames";
    EXPECT_EQ(outcome.finishers, 4);
    ExpectEndOnTheLastFinish(outcome, 4);
}

TEST_F(EightCarRace, ACarPinnedAgainstAWallRespawnsAtThePreviousWaypoint)
{
    RaceFixture::Options options;
    options.cars = 2;
    Race race(options);
    RaceFixture::Racer& pinned = race.Racers()[0];
    auto* ai = reinterpret_cast<Racing::RacerBasicAI*>(pinned.ai);
    int frames = 0;
    for (; frames < 60 * 30 && !(pinned.register_->started && ai->currentWaypoint >= 4); ++frames)
        race.Frame();
    ASSERT_TRUE(pinned.register_->started);
    // Walls close round the car where it is: ahead, behind and both sides.
    Rigidbody* body = race.BodyOf(pinned);
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
    const Vector3f at = body->GetPosition();
    const Vector3f pieces[4][2] = {{{0, 0, 2.4f}, {4, 2, 0.4f}},
                                   {{0, 0, -2.4f}, {4, 2, 0.4f}},
                                   {{1.4f, 0, 0}, {0.4f, 2, 6}},
                                   {{-1.4f, 0, 0}, {0.4f, 2, 6}}};
    std::vector<GameObject*> cage;
    for (const auto& [offset, size] : pieces)
    {
        const OrvaneEngine::Vector3 world = Script<OrvaneEngine::GameObject>(pinned.body)
                                               ->get_transform()
                                               ->TransformPoint({offset.x, 0.3f, offset.z});
        GameObject* wall = RaceFixture::MakeNode("Cage");
        RaceFixture::Place(wall, {world.x, world.y, world.z},
                           Script<OrvaneEngine::GameObject>(pinned.body)->get_transform()->get_eulerAngles().y);
        RaceFixture::AttachTo<BoxCollider>(wall, "BoxCollider")->SetSize(size);
        cage.push_back(wall);
    }
    const int32_t aimed = ai->currentWaypoint;
    int still = 0;
    for (; still < 60 * 4 && !ai->ghostActive; ++still)
        race.Frame();
    ASSERT_TRUE(ai->ghostActive) << "still stuck after " << still << " frames";
    EXPECT_GT(still, 2 * 60) << "respawned only after more than 2 s below 1 km/h";
    EXPECT_LT(still, 3 * 60);
    const OrvaneEngine::Vector3 waypoint =
        (*ai->waypoints)[static_cast<uintptr_t>(aimed - 1)]->get_position();
    const Vector3f now = body->GetPosition();
    EXPECT_NEAR(now.x, waypoint.x + 0.1f, 0.05f);
    EXPECT_NEAR(now.z, waypoint.z, 0.05f);
    EXPECT_GT(Magnitude(now - at), 5.0f) << "out of the cage";
    for (GameObject* wall : cage)
        DestroyGameObject(wall);
}

}  // namespace RaceEightCarTests
