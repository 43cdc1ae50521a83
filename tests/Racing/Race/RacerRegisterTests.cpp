// orvane-test: game-scripts
// The racer register on a straight race path: laps at the finish line,
// shortcuts, the start-line lock, wrong way, checkpoints in order, speed
// records and a knocked-out car.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Racing/RaceSceneSupport.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Runtime/sound/AudioClip.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/Racing/Race/RaceAudioManager.h"

using namespace RaceTests;
using Racing::RacerRegister;

namespace {

// Runs one car's racer register along a straight path and checks its laps, flags and records after
// each event. Each test calls Enable() before Car(), and those that need the race running follow
// with Start(). From then on time passes only through Frame(), and crossings are made by calling
// HandleTrigger directly, not by physics. DriveOneLap() builds the progress that arms a lap, and
// the next trigger at the line uses it. The helpers share the fixture's car and body, so they act
// on the car made last.
class Register : public RaceScene {
protected:
    void SetUp() override
    {
        RaceScene::SetUp();
        finishCollider = static_cast<OE::Collider*>(finish->AddComponent(TypeOf<OE::BoxCollider>()));
        Waypoints(4);  // 30 m along +z, the line at the far end
        // The lap counter starts at 1 and goes up at each counted crossing, so a two-lap race is
        // over when it reaches 3.
        race->laps = 2;
    }
    // A car at the start of the path with a body, its centre and a register,
    // started once the race is set up.
    RacerRegister* Car(bool player)
    {
        car = NewObject(player ? "Player car" : "AI car", nullptr, {0, 0, -1});
        if (player)
            car->get_transform()->set_tag(Text("Player"));
        body = Add<OE::Rigidbody>(car);
        body->set_useGravity(false);
        NewObject(Racing::RaceNames::CentreChildName, car);
        RacerRegister* racer = Add<RacerRegister>(car);
        racer->Start();
        return racer;
    }
    // The clock moves before Update, so the register already sees the new time in that call.
    // Physics is not stepped here: the car stays where the test put it.
    void Frame(RacerRegister* racer, float seconds = 0.02f)
    {
        clock->SetTime(clock->GetCurTime() + seconds);
        racer->Update();
    }
    // Puts the car on every path point in turn, one frame each.
    void DriveOneLap(RacerRegister* racer)
    {
        for (int32_t i = 0; i < race->pathPoints->Count(); ++i)
        {
            car->get_transform()->set_position((*race->pathPoints)[static_cast<uintptr_t>(i)]->get_position());
            Frame(racer);
        }
    }
    // Crosses the start line and lets its lock run out.
    void Start(RacerRegister* racer)
    {
        racer->HandleTrigger(finishCollider);
        Frame(racer, 1.1f);
        ASSERT_TRUE(racer->started);
        ASSERT_FALSE(racer->startLineLock);
    }
    void Face(float yawDegrees, float kmh)
    {
        car->get_transform()->set_eulerAngles({0, yawDegrees, 0});
        // Yaw 0 points along +z, so the sine feeds x and the cosine z. Dividing by 3.6 turns km/h
        // into m/s: 180 degrees at 15 km/h gives about -4.17 m/s along z.
        const float rad = yawDegrees * 3.14159265f / 180;
        body->set_velocity({std::sin(rad) * kmh / 3.6f, 0, std::cos(rad) * kmh / 3.6f});
    }

    OE::Collider* finishCollider = nullptr;
    OE::GameObject* car = nullptr;
    OE::Rigidbody* body = nullptr;
};

}  // namespace

TEST_F(Register, ATwoLapRaceCountsLapsOneTwoThreeWithTwoLapTimes)
{
    Enable();
    RacerRegister* racer = Car(true);
    ASSERT_NE(racer->standing, nullptr);
    EXPECT_TRUE(racer->isPlayer);
    EXPECT_EQ(racer->waypointCount, 51);
    Start(racer);
    // Race times at the two crossings, set by hand. Lap times are differences, so 40 and 75 give
    // laps of 40 and 35 seconds, and the second is the best.
    const float lapEnds[] = {40, 75};
    for (int lap = 0; lap < 2; ++lap)
    {
        DriveOneLap(racer);
        ASSERT_TRUE(racer->lapArmed) << "lap " << lap;
        race->raceTime = lapEnds[lap];
        racer->HandleTrigger(finishCollider);
        Frame(racer, 1.1f);  // the line is also the start line: its lock runs out
    }
    EXPECT_EQ(racer->lap, 3);
    EXPECT_TRUE(racer->finished);
    EXPECT_TRUE(racer->standing->finished);
    EXPECT_EQ(racer->standing->currentLap, 3.0);
    ASSERT_EQ(racer->standing->lapTimes->get_Count(), 2);
    EXPECT_EQ((*racer->standing->lapTimes)[0], 40.0f);
    EXPECT_EQ((*racer->standing->lapTimes)[1], 35.0f);
    EXPECT_EQ(race->playerBestLapTime, 35.0f);
    EXPECT_EQ(race->playerLapCounter, 2) << "counted for the lap before the finish only";
    EXPECT_EQ(racer->standing->distanceLeft, race->trackLength * (2 - 3)) << "finishers stay ahead";
}

TEST_F(Register, AShortcutAcrossTheLineCountsNoLap)
{
    Enable();
    RacerRegister* racer = Car(false);
    Start(racer);
    car->get_transform()->set_position({0, 0, 29.9f});  // straight to the line
    Frame(racer);
    racer->HandleTrigger(finishCollider);
    EXPECT_EQ(racer->lap, 1);
    EXPECT_FALSE(racer->lapArmed);
}

TEST_F(Register, AnAimResyncedToTheFirstPointTracksTheLapAgain)
{
    Enable();
    RacerRegister* racer = Car(false);
    Start(racer);
    // Pushed back near the line after passing a few points, the car's aim was
    // resynced to the first point: progress starts over from it.
    for (int32_t previous : {3, 20})
    {
        SCOPED_TRACE(previous);
        // Recreates a resync: the aim is back at point 0 while the last point passed is still 3 or
        // 20. Both rounds use the same car, taking its lap from 1 to 2 and then to 3.
        racer->currentWaypoint = 0;
        racer->lastWaypoint = previous;
        DriveOneLap(racer);
        EXPECT_TRUE(racer->lapArmed);
        racer->HandleTrigger(finishCollider);
        Frame(racer, 1.1f);
    }
    EXPECT_EQ(racer->lap, 3);
    EXPECT_TRUE(racer->finished);
}

TEST_F(Register, EveryTriggerWithinASecondOfTheStartLineIsIgnored)
{
    Enable();
    RacerRegister* racer = Car(false);
    racer->HandleTrigger(finishCollider);
    // Armed by hand, so only the lock can keep the next crossing from counting. That one comes 0.5
    // s after the first; the later one, at 1.1 s, raises the lap to 2.
    racer->lapArmed = true;
    Frame(racer, 0.5f);
    racer->HandleTrigger(finishCollider);
    EXPECT_EQ(racer->lap, 1) << "locked";
    Frame(racer, 0.6f);
    racer->lapArmed = true;
    racer->HandleTrigger(finishCollider);
    EXPECT_EQ(racer->lap, 2);
}

TEST_F(Register, FacingAwayAboveTenKilometresAnHourIsDrivingTheWrongWay)
{
    Enable();
    RacerRegister* racer = Car(true);
    struct Step {
        float yaw;
        float kmh;
        bool wrongWay;
    };
    // Row order matters, since the flag carries over: 8 km/h does not raise it in the first row,
    // but does not clear it in the third either. Turning back to 30 degrees does.
    const Step steps[] = {{180, 8, false}, {180, 15, true}, {180, 8, true}, {100, 15, true}, {30, 15, false}};
    for (const Step& step : steps)
    {
        Face(step.yaw, step.kmh);
        Frame(racer);  // the heading is measured in this frame's progress step, before the test
        Frame(racer);
        EXPECT_EQ(racer->wrongWay, step.wrongWay) << step.yaw << " degrees at " << step.kmh << " km/h";
        EXPECT_EQ(racer->standing->wrongWay, step.wrongWay);
    }
}

TEST_F(Register, CheckpointsCountOnlyInTheirOrderAndEveryTriggerRecordsASpeed)
{
    race->checkpointContainer = NewObject("Checkpoints");
    OE::Collider* gates[3];
    for (int i = 0; i < 3; ++i)
    {
        OE::GameObject* gate = NewObject(std::to_string(i + 1), race->checkpointContainer, {0, 0, 5.0f + 5 * i});
        auto* item = Add<Racing::CheckPointItem>(gate);
        // Each gate carries a start time of 30, yet the budget after Enable() is 30, not 90. The
        // bonuses are 10, 20 and 30, so passing the gates in order gives 30 + 10 + 20 + 30 = 90.
        item->startTime = 30;
        item->bonusTime = 10.0f * (i + 1);
        gates[i] = static_cast<OE::Collider*>(gate->AddComponent(TypeOf<OE::BoxCollider>()));
    }
    auto* audio = Add<Racing::RaceAudioManager>(race->get_gameObject());
    audio->checkpointClip = Script<OE::AudioClip>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    Enable();
    EXPECT_EQ(race->timeBudget, 30.0f);
    RacerRegister* racer = Car(true);
    Start(racer);
    Face(0, 72);
    racer->HandleTrigger(gates[1]);
    EXPECT_EQ(racer->nextCheckpoint, 0) << "out of order";
    EXPECT_EQ(race->timeBudget, 30.0f);
    EXPECT_EQ(audio->effectsSource->get_clip(), nullptr);
    for (OE::Collider* gate : gates)
        racer->HandleTrigger(gate);
    EXPECT_EQ(race->timeBudget, 90.0f);
    EXPECT_EQ(audio->effectsSource->get_clip(), audio->checkpointClip) << "the checkpoint cue";
    EXPECT_EQ(racer->nextCheckpoint, 0) << "back to the first after the last";
    ASSERT_NE(racer->standing->speedTraps, nullptr);
    // Four records: the gate taken out of order counts here too, then the three in order.
    EXPECT_EQ(racer->standing->speedTraps->get_Count(), 4);
    EXPECT_NEAR((*racer->standing->speedTraps)[0]->speedKmh, 72.0f, 1e-3f);
}

TEST_F(Register, WithoutCheckpointsNoSpeedIsRecorded)
{
    Enable();
    RacerRegister* racer = Car(false);
    Start(racer);
    racer->HandleTrigger(finishCollider);
    EXPECT_EQ(racer->standing->speedTraps, nullptr);
}

TEST_F(Register, AKnockedOutAICarStopsDrivingShowsItsMarkerAndLeavesTheRacingLayer)
{
    Enable();
    RacerRegister* racer = Car(false);
    racer->drivingController = Add<Racing::RaceAudioManager>(car);  // stands in for the car's driver
    OE::GameObject* marker = NewObject(Racing::RaceNames::EliminatedMarkerName, car);
    marker->set_active(false);
    // Marker and part join the car after its register has started, so both have to be found when
    // the knockout is handled.
    OE::GameObject* part = NewObject("Body", car);
    racer->standing->eliminated = true;
    racer->standing->finished = true;
    Frame(racer);
    EXPECT_TRUE(racer->eliminated);
    EXPECT_TRUE(racer->finished);
    EXPECT_FALSE(racer->drivingController->get_enabled());
    EXPECT_TRUE(marker->get_activeSelf());
    EXPECT_EQ(part->get_layer(), static_cast<int32_t>(kEliminatedLayer));
    EXPECT_EQ(car->get_layer(), 0) << "the root keeps its layer";
}

TEST_F(Register, TheKnockoutCandidateIsOutAtItsOwnLineCrossing)
{
    Enable();
    RacerRegister* racer = Car(false);
    Start(racer);
    race->knockoutCandidateId = racer->standing->racerId;
    // The full lap arms the crossing; the flags are then read straight after the trigger, with no
    // frame in between.
    DriveOneLap(racer);
    racer->HandleTrigger(finishCollider);
    EXPECT_TRUE(racer->eliminated);
    EXPECT_TRUE(racer->standing->eliminated);
    EXPECT_TRUE(racer->standing->finished);
}
