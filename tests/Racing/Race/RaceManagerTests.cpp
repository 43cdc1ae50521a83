// orvane-test: game-scripts
// The race manager's set-up: the grid filled with the player's and the AI
// cars, the level applied, the race path, AI names, the countdown and the
// start, teardown and a second race.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Racing/RaceSceneSupport.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Scripts/FrontEnd/CarCatalogue.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/TrackSetup.h"

using namespace RaceTests;
using Racing::RaceManager;
using Racing::RaceMode;

namespace {

// Takes the race manager through its set-up and on to the start signal and the end of a race.
// Tests lay out slots, prefabs and settings first, because Enable builds the race from them, and
// then look at what was placed. A car's position tells which slot it took: slot 3 is expected at z
// -30 and slot 4 at z -40. The later tests set the needed state by hand and call single steps such
// as LoadAINames, UpdateTimeLeft and CheckFinish directly.
class RaceSetUp : public RaceScene {
protected:
    void TwoAIPrefabs()
    {
        race->aiPrefabs = Array<OE::GameObject*>::New(2);
        (*race->aiPrefabs)[0] = CarPrefab("AI A");
        (*race->aiPrefabs)[1] = CarPrefab("AI B");
        // Selection 2 takes the prefabs in turn; tests of the random selections overwrite it after
        // this call.
        race->aiPrefabSelection = 2;
    }
    OE::Vector3 PlayerPosition() { return race->playerCar->get_transform()->get_position(); }
};

}  // namespace

TEST_F(RaceSetUp, TheFirstEnablingDoesNothingAndEachLaterOneRunsANewRace)
{
    Slots(2);
    race->playerPrefab = CarPrefab("Player");
    EXPECT_FALSE(race->ready) << "the enabling that follows the load is skipped";
    // The flag is used up by the first enabling, so each later one runs the set-up.
    EXPECT_FALSE(race->skipFirstEnable);
    EXPECT_EQ(race->racerContainer->get_transform()->get_parent(), nullptr) << "beside the race manager";
    EXPECT_EQ(race->defaultAINames->Count(), 8) << "the built-in names without a name list";

    Enable();
    ASSERT_TRUE(race->ready);
    OE::GameObject* first = race->playerCar;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(race->playerSpawned);
    // A record is added by hand so that the teardown below has something to clear.
    race->standings->Add(Racing::RacerStanding::New());

    race->set_enabled(false);
    EXPECT_EQ(race->playerCar, nullptr) << "teardown lets the cars go";
    EXPECT_FALSE(race->playerSpawned);
    EXPECT_EQ(race->standings->get_Count(), 0);
    EXPECT_FALSE(race->countdownActive);

    race->set_enabled(true);
    ASSERT_TRUE(race->ready);
    // `first` is only compared and not read through, since the teardown has already let that car
    // go.
    EXPECT_NE(race->playerCar, first) << "a new race with a new car";
}

TEST_F(RaceSetUp, OnlyAsManyCarsAsThereAreSlotsArePlaced)
{
    Slots(3);
    TwoAIPrefabs();
    race->aiPrefabSelection = 1;
    race->aiRandomMode = 1;
    // One racer more than there are slots: the player takes slot 3, which leaves two slots for AI
    // cars.
    race->racerCount = 4;
    race->playerGridPosition = 3;
    race->playerPrefab = CarPrefab("Player");
    Enable();
    EXPECT_EQ(SpawnedAICars(), 2);
    ExpectNear(PlayerPosition(), {0, 0, -30}, 1e-3f);
    EXPECT_EQ(camera->targets->get_Count(), 3) << "every car is a camera target";
    // The camera follows the car's CameraTarget child and not the root of the car.
    EXPECT_EQ(camera->target, race->playerCar->get_transform()->Find(Text("CameraTarget")));
}

TEST_F(RaceSetUp, TheLevelSetsTheRaceAndThePlayerStartsLastInTheSelectedCar)
{
    Slots(5);
    race->aiPrefabs = Array<OE::GameObject*>::New(1);
    (*race->aiPrefabs)[0] = CarPrefab("AI");
    auto* catalogue = Add<FrontEnd::CarCatalogue>(NewObject("Catalogue"));
    catalogue->cars = Array<OE::GameObject*>::New(2);
    (*catalogue->cars)[0] = CarPrefab("Car 0");
    (*catalogue->cars)[1] = CarPrefab("Car 1");
    FrontEnd::SaveData* save = FrontEnd::ProgressStore::GetSaveData();
    save->selectedCar = 1;
    save->group = 1;
    save->race = 1;  // level 5
    auto* setup = Add<FrontEnd::TrackSetup>(NewObject("Tracks"));
    setup->tracks = Array<FrontEnd::TrackEntry*>::New(1);
    (*setup->tracks)[0] = FrontEnd::TrackEntry::New();
    (*setup->tracks)[0]->root = NewObject("Track");
    setup->levels = Array<FrontEnd::TrackLevelConfig*>::New(6);
    for (int i = 0; i < 6; ++i)
        (*setup->levels)[static_cast<uintptr_t>(i)] = FrontEnd::TrackLevelConfig::New();
    // Only entry 5 is filled in. The other entries keep their defaults, so the values checked
    // below also show that the save's group and race led to this entry.
    FrontEnd::TrackLevelConfig* level = (*setup->levels)[5];
    level->mode = 1;
    level->aiCount = 2;
    level->laps = 2;

    Enable();
    // Two AI cars and the player make three racers. The player starts last, in slot 3, and slots 4
    // and 5 stay empty.
    EXPECT_EQ(race->racerCount, 3);
    EXPECT_EQ(race->laps, 2);
    EXPECT_EQ(race->raceMode, RaceMode::Knockout);
    EXPECT_TRUE(race->knockoutOnLapDeficit);
    EXPECT_EQ(race->playerGridPosition, 3);
    EXPECT_EQ(race->playerPrefab, (*catalogue->cars)[1]);
    ExpectNear(PlayerPosition(), {0, 0, -30}, 1e-3f);
    EXPECT_EQ(SpawnedAICars(), 2) << "the slots past the racer count stay empty";
}

TEST_F(RaceSetUp, SequentialSelectionLeavesLaterAISlotsEmptyButPlacesThePlayerAndStartsOver)
{
    Slots(4);
    TwoAIPrefabs();
    // Two prefabs fill slots 1 and 2, slot 3 finds none left, and the player still gets slot 4 as
    // asked.
    race->racerCount = 4;
    race->playerGridPosition = 4;
    race->playerPrefab = CarPrefab("Player");
    Enable();
    EXPECT_EQ(SpawnedAICars(), 2);
    ASSERT_NE(race->playerCar, nullptr) << "the player is still placed";
    ExpectNear(PlayerPosition(), {0, 0, -40}, 1e-3f);
    EXPECT_EQ(race->nextAIPrefabIndex, 0) << "the next race starts over";
}

TEST_F(RaceSetUp, UniqueRandomSelectionPlacesThePlayerInTheFirstSlotLeft)
{
    Slots(4);
    TwoAIPrefabs();
    race->aiPrefabSelection = 1;
    race->aiRandomMode = 2;
    race->racerCount = 4;
    race->playerGridPosition = 4;
    race->playerPrefab = CarPrefab("Player");
    Enable();
    EXPECT_EQ(SpawnedAICars(), 2);
    // Unlike the sequential selection, this one does not leave slot 3 empty: once both prefabs are
    // used, the player goes there although grid position 4 was asked for.
    ExpectNear(PlayerPosition(), {0, 0, -30}, 1e-3f);
    EXPECT_EQ(race->usedAIPrefabIndices->get_Count(), 0) << "exhausted: the next race starts over";
}

TEST_F(RaceSetUp, WithoutARaceCameraAnErrorNamesItsHostAndNothingSpawns)
{
    Slots(2);
    race->playerPrefab = CarPrefab("Player");
    // The new host carries no race camera. The error has to name the field, so that whoever set up
    // the scene knows what to fill in.
    race->raceCameraHost = NewObject("Empty");
    ConsoleCapture console;
    Enable();
    EXPECT_NE(console.Text().find("raceCameraHost"), std::string::npos) << console.Text();
    EXPECT_FALSE(race->ready);
    EXPECT_EQ(race->playerCar, nullptr);
}

TEST_F(RaceSetUp, ThePathSamplesTheWaypointsAndEndsAtTheFinish)
{
    Slots(1);
    Waypoints(10);
    Enable();
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back((i < 10 ? "0" : "") + std::to_string(i));
    // Fifty samples and the finish make 51 points. Names below 10 are padded to two digits.
    expected.push_back("50");
    EXPECT_EQ(Names(race->pathPoints), expected);
    // Ten waypoints leave nine gaps, so a length of 90 means 10 for each gap. The tolerance allows
    // for a length measured along samples.
    EXPECT_NEAR(race->trackLength, 90.0f, 0.05f);

    // The race is torn down before the waypoints change, because the path is built again only by
    // the next enabling.
    race->set_enabled(false);
    Waypoints(80, 1.0f);
    race->set_enabled(true);
    EXPECT_EQ(race->pathResolution, 80.0f) << "raised to the waypoint count";
    // Eighty samples and the finish, as with the 51 points above.
    EXPECT_EQ(race->pathPoints->Count(), 81);
}

TEST_F(RaceSetUp, PathPointsFaceTheNextPointInNumericOrder)
{
    Slots(1);
    Waypoints(4);
    // More than 100 points are needed to get names of three digits. Sorted as text, "100" would
    // come before "11" and point 99 would not be followed by it.
    race->pathResolution = 120;
    Enable();
    ASSERT_EQ(race->pathPoints->Count(), 121);
    OE::Transform* point99 = (*race->pathPoints)[99];
    OE::Transform* point100 = (*race->pathPoints)[100];
    EXPECT_EQ(ScriptStringToUtf8(point100->get_name()), "100");
    // Point 99 must face its neighbour in numeric order, so the expected direction is the unit
    // vector from 99 to 100.
    const OE::Vector3 towards = OE::Vector3::UnitOf(
        OE::Vector3::op_Subtraction(point100->get_position(), point99->get_position()));
    ExpectNear(point99->get_forwardDirection(), towards, 1e-3f);
}

TEST_F(RaceSetUp, AINamesFollowTheNamingMode)
{
    Slots(1);
    race->defaultAINames = Array<ScriptString*>::New(3);
    const char* names[] = {"Ann", "Bo", "Cy"};
    for (int i = 0; i < 3; ++i)
        (*race->defaultAINames)[static_cast<uintptr_t>(i)] = Text(names[i]);
    Enable();
    race->AINamingMode = 2;
    EXPECT_EQ(ScriptStringToUtf8(race->NextAIName(Text("Own"))), "Ann");
    EXPECT_EQ(ScriptStringToUtf8(race->NextAIName(Text("Own"))), "Bo");
    // Mode 3 hands back the name passed in and leaves the pool alone: "Cy" is still there for the
    // next call.
    race->AINamingMode = 3;
    EXPECT_EQ(ScriptStringToUtf8(race->NextAIName(Text("Own"))), "Own");
    // "Ann" and "Bo" are gone by now, so "Cy" is the only possible answer however this mode picks.
    race->AINamingMode = 1;
    EXPECT_EQ(ScriptStringToUtf8(race->NextAIName(Text("Own"))), "Cy");
    EXPECT_EQ(ScriptStringToUtf8(race->NextAIName(Text("Own"))), "Own") << "the pool is empty";
    // A mode outside those handled gives an empty name, not the one passed in.
    race->AINamingMode = 7;
    EXPECT_EQ(ScriptStringToUtf8(race->NextAIName(Text("Own"))), "");
}

TEST_F(RaceSetUp, TheCountdownStepsEveryPointNineSecondsThenStartsTheRace)
{
    Slots(1);
    auto* screen = Add<FrontEnd::RaceScreen>(NewObject("Screen"));
    screen->countdownPanel = NewObject("Countdown");
    camera->useModes = true;
    Enable();
    ASSERT_TRUE(race->countdownActive);
    // The first value is on the camera and the screen as soon as the set-up ends, before a frame
    // has run.
    EXPECT_EQ(camera->mode, 5);
    EXPECT_EQ(screen->countdownValue, 5);
    // Frames of 1/64 s: the step timer falls below 0.1 after 58 of them.
    const float frame = 1.0f / 64;
    // A timer that starts at 1 stands at 0.109375 after 57 frames and at 0.09375 after 58, so a
    // step lasts 0.90625 s. Fractions of 64 are exact in binary, so the sums pick up no rounding
    // error.
    const float step = 58 * frame;
    std::vector<float> stepTimes;
    int32_t value = race->countdownValue;
    float elapsed = 0.0f;
    // The limit of 10 s ends the loop if the race never starts.
    while (!race->racing && elapsed < 10.0f)
    {
        Frame(frame);
        elapsed += frame;
        if (race->countdownValue != value)
        {
            value = race->countdownValue;
            stepTimes.push_back(elapsed);
            EXPECT_EQ(camera->mode, value);
            EXPECT_EQ(screen->countdownValue, value);
        }
    }
    ASSERT_EQ(stepTimes.size(), 5u) << "4, 3, 2, 1, 0 after the 5 shown at the start";
    for (size_t i = 0; i < stepTimes.size(); ++i)
        EXPECT_NEAR(stepTimes[i], step * (i + 1), 1e-4f) << "step " << i;
    // The fifth step falls at 4.53125 s, and the race starts one frame later, at 4.546875 s.
    EXPECT_NEAR(elapsed, stepTimes.back() + frame, 1e-4f) << "the start signal one frame after 0";
    EXPECT_FALSE(camera->useModes);
    EXPECT_FALSE(race->countdownActive);
    EXPECT_FALSE(screen->countdownPanel->get_activeSelf()) << "hidden by the countdown's 0";

    // The clock runs from the frame before the start signal's.
    Frame(0.5f);
    EXPECT_NEAR(race->raceTime, 0.5f + frame, 1e-4f);
    Frame(0.0f);  // paused: the scaled clock stands still
    EXPECT_NEAR(race->raceTime, 0.5f + frame, 1e-4f) << "a paused clock holds the race time";
}

TEST_F(RaceSetUp, APausedClockHoldsTheCountdown)
{
    Slots(1);
    Enable();
    // A hundred frames would be enough for a step at the usual 1/64 s, so only the standing clock
    // can explain an unchanged value.
    for (int i = 0; i < 100; ++i)
        Frame(0.0f);  // paused: the scaled clock stands still
    EXPECT_EQ(race->countdownValue, 5);
    EXPECT_FALSE(race->racing);
}

TEST_F(RaceSetUp, WithoutAutomaticCountdownNothingStartsUntilAsked)
{
    Slots(1);
    race->autoStartCountdown = false;
    // Asked for too early, the countdown is refused and not remembered: after Enable it is still
    // inactive until asked for again.
    race->BeginCountdown();
    EXPECT_FALSE(race->countdownActive) << "not before spawning";
    Enable();
    EXPECT_FALSE(race->countdownActive);
    race->BeginCountdown();
    EXPECT_TRUE(race->countdownActive);
}

namespace {

// The resources with one text asset under `path`.
void ResourcesWithText(const std::string& path, const char* text)
{
    auto* asset = CreateSceneObject<TextAsset>(ClassIDs::TextAsset);
    asset->SetScriptText(text);
    // The manager is filled by reading serialised bytes: the number of entries, the path's length
    // and characters, padding to a multiple of four, then the asset's id. For "ainames" the two
    // integers and seven characters make 15 bytes, so one zero is added.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    auto put = [&](int32_t value) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    put(1);
    put(static_cast<int32_t>(path.size()));
    bytes.insert(bytes.end(), path.begin(), path.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    put(asset->GetInstanceID());
    put(0);
    put(0);  // no dependencies
    auto* resources = CreateSceneObject<ResourceManager>(ClassIDs::ResourceManager);
    ReadObjectFromBytes(*resources, bytes, 0);
    SetManagerSlot(kResourceManagerSlot, resources);
}

std::vector<std::string> Strings(Array<ScriptString*>* texts)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < texts->Count(); ++i)
        out.push_back(ScriptStringToUtf8((*texts)[static_cast<uintptr_t>(i)]));
    return out;
}

}  // namespace

TEST_F(RaceSetUp, AINamesComeFromTheResourcesNameListOrTheBuiltInOnes)
{
    // The built-in names are copied before a name list is put in place, so they can serve as the
    // expected result later.
    const std::vector<std::string> builtIn = Strings(race->defaultAINames);
    ASSERT_EQ(builtIn.size(), 8u);
    struct Case {
        const char* text;
        std::vector<std::string> names;
        bool builtIn;
        bool failure;
    };
    // The first text also shows what the reader puts up with: a comment line, a byte order mark
    // after it and an unknown key. The last has a number where a name belongs, which is logged as
    // a failure and brings back the built-in names.
    const Case cases[] = {
        {"// names\n\xEF\xBB\xBF{\"names\":[{\"name\":\"Ann\"},{\"name\":\"Bo\",\"x\":1}]}", {"Ann", "Bo"}, false, false},
        {"{\"drivers\":[]}", {}, false, false},  // no list: no names, not the built-in ones
        {"\xEF\xBB\xBF", {}, true, false},       // empty once the mark is gone
        {"{\"names\":[{\"name\":1e40}]}", {}, true, true},
    };
    for (const Case& c : cases)
    {
        ResourcesWithText("ainames", c.text);
        // A new capture for each case keeps one case's failure message from counting in the next.
        ConsoleCapture console;
        const std::vector<std::string> names = Strings(RaceManager::LoadAINames());
        EXPECT_EQ(names, c.builtIn ? builtIn : c.names) << c.text;
        EXPECT_EQ(console.Text().find("The AI names could not be read") != std::string::npos, c.failure) << c.text;
    }
    // The slot is emptied so that later tests do not find this test's name list.
    SetManagerSlot(kResourceManagerSlot, nullptr);
}

TEST_F(RaceSetUp, TheCheckpointClockEndsTheRaceWhenTheTimeRunsOut)
{
    race->timeBudget = 30.0f;
    race->countdownSeconds = 5;
    clock->SetTime(10.0);
    race->UpdateTimeLeft();
    EXPECT_EQ(race->timeLeft, 0.0f) << "only while racing";
    Racing::RacerStanding* first = Racing::RacerStanding::New();
    race->standings->Add(first);
    race->racing = true;
    // With the clock at 10 the time left is 30 - 10 + 5 = 25.
    race->UpdateTimeLeft();
    EXPECT_NEAR(race->timeLeft, 25.0f, 1e-4f) << "the budget less the time since the load, plus the countdown";
    EXPECT_FALSE(race->raceOver);
    // Now 30 - 35.5 + 5 gives -0.5. The value is not held at zero, and running out of time marks
    // the racer finished although it never reached the line.
    clock->SetTime(35.5);
    race->UpdateTimeLeft();
    EXPECT_NEAR(race->timeLeft, -0.5f, 1e-4f);
    EXPECT_TRUE(race->raceOver);
    EXPECT_TRUE(first->finished);
    // If the clock still counted, the time left would now be -5.
    clock->SetTime(40.0);
    race->UpdateTimeLeft();
    EXPECT_NEAR(race->timeLeft, -0.5f, 1e-4f) << "not after the race is over";
}

// The race is over once every racer is home or out; with
// endRaceWhenPlayerFinishes already at the player's finish, the others then
// logged as still racing.
TEST_F(RaceSetUp, TheRaceEndsWithTheLastFinisherOrAtThePlayersFinishWhenAsked)
{
    for (const bool atThePlayer : {false, true})
    {
        SCOPED_TRACE(atThePlayer);
        // Both rounds use the same scene, so the records and all three flags are reset by hand. A
        // raceOverLogged left set would suppress the second round's message.
        race->standings = NewScriptObject<System::Collections::Generic::List<Racing::RacerStanding*>>();
        race->raceOver = race->raceFinished = race->raceOverLogged = false;
        race->endRaceWhenPlayerFinishes = atThePlayer;
        race->racing = true;
        Racing::RacerStanding* player = Racing::RacerStanding::New();
        player->isPlayer = true;
        Racing::RacerStanding* other = Racing::RacerStanding::New();
        other->position = 2;
        race->standings->Add(player);
        race->standings->Add(other);
        player->finished = true;
        ConsoleCapture console;
        // The player is home and the other racer is not, so the race ends at this call only when
        // the player's finish is enough.
        race->CheckFinish();
        EXPECT_EQ(race->raceOver, atThePlayer);
        EXPECT_EQ(ConsoleCapture::Count("(still racing)"), atThePlayer ? 1u : 0u) << console.Text();
        other->finished = true;
        other->eliminated = true;
        race->CheckFinish();
        EXPECT_TRUE(race->raceOver) << "an eliminated racer counts as home";
        // One message per round: from the first call when the player's finish ends the race,
        // otherwise from the second.
        EXPECT_EQ(ConsoleCapture::Count("Race over"), 1u);
    }
}
