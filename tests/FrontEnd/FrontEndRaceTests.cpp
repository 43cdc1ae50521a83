// orvane-test: game-scripts
// orvane-test: own-program (a player runs in the test's process)
// orvane-test: slow (a whole race, frame by frame)
// The race with the game's front end, as the data builder writes it with
// -frontend: four cars, one lap, played frame by frame by a player running in
// the test's process on a hand-driven clock of 1/60 s a frame (the player's
// car driven by its autopilot, as nobody is at the controls). The race
// screen's labels follow the race manager every frame; once the player is
// home the results come up and reveal the stars the finishing position
// earned; the player's quit stores them, and another process reads them back
// from the preferences file of the test's own documents folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FrontEnd/FrontEndTestSupport.h"
#include "ManualHostClock.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/player/TimeManager.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/FrontEnd/RaceResultsScreen.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/UI/RaceUI.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceData.h"
#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"

namespace FrontEndRaceTests {

namespace OE = OrvaneEngine;

constexpr double kFrame = 1.0 / 60.0;
// The race of one lap takes 21-45 s of game time (the rivals' order is drawn
// afresh each run, and a run where the car is boxed in by them goes long): two
// minutes is a race that does not end.
constexpr int kMaxRaceFrames = 2 * 60 * 60;
// The results reveal their last star 2 s (real time) after they open.
constexpr int kResultsFrames = 60 * 3;

std::string Text(Pelk::UILabel* label)
{
    return label == nullptr || label->get_text() == nullptr ? std::string("<none>")
                                                            : ScriptString::ToUtf8(label->get_text());
}

int Number(Pelk::UILabel* label) { return std::atoi(Text(label).c_str()); }

// What the race manager reported at the end of a frame.
struct RaceState {
    int position = -1;
    int racers = -1;
    int lap = -1;
    float raceTime = 0.0f;
    float lapTime = 0.0f;
    int speed = -1;
};

RaceState StateOf(Racing::RaceManager& race)
{
    RaceState state{race.playerPosition, race.racerCount, race.playerLap, race.raceTime, race.currentLapTime, 0};
    if (OE::Object::op_Implicit(race.playerCar))
        if (auto* body = race.playerCar->GetComponent<OE::Rigidbody>(); OE::Object::op_Implicit(body))
            state.speed = static_cast<int>(body->get_velocity().get_length() * 3.6f);
    return state;
}

// The seconds three timer labels show.
double Shown(Pelk::UILabel* minutes, Pelk::UILabel* seconds, Pelk::UILabel* hundredths)
{
    return Number(minutes) * 60.0 + Number(seconds) + Number(hundredths) / 100.0;
}

// A shown time is the reported one cut to hundredths.
bool ShowsTime(double shown, float reported) { return shown <= reported + 1e-3 && shown > reported - 0.0101; }

// Whether the race screen shows what the race manager reported at the end of
// this frame or of the one before (the screen may update ahead of the race
// within a frame); the first difference found otherwise.
std::string Mismatch(FrontEnd::RaceScreen& screen, const RaceState& now, const RaceState& before)
{
    const auto either = [&](int shown, int RaceState::*field) { return shown == now.*field || shown == before.*field; };
    if (!either(Number(screen.positionLabel), &RaceState::position))
        return "position " + Text(screen.positionLabel) + " for " + std::to_string(now.position);
    if (!either(Number(screen.racersLabel), &RaceState::racers))
        return "racers " + Text(screen.racersLabel) + " for " + std::to_string(now.racers);
    if (!either(Number(screen.lapLabel), &RaceState::lap))
        return "lap " + Text(screen.lapLabel) + " for " + std::to_string(now.lap);
    if (!either(Number(screen.speedLabel), &RaceState::speed))
        return "speed " + Text(screen.speedLabel) + " for " + std::to_string(now.speed);
    const double race = Shown(screen.timerMinutes, screen.timerSeconds, screen.timerHundredths);
    if (!ShowsTime(race, now.raceTime) && !ShowsTime(race, before.raceTime))
        return "race time " + std::to_string(race) + " for " + std::to_string(now.raceTime);
    const double lap = Shown(screen.lapMinutes, screen.lapSeconds, screen.lapHundredths);
    if (!ShowsTime(lap, now.lapTime) && !ShowsTime(lap, before.lapTime))
        return "lap time " + std::to_string(lap) + " for " + std::to_string(now.lapTime);
    return {};
}

// The stars a finishing position earns.
int StarsFor(int position) { return position >= 1 && position <= 3 ? 4 - position : 0; }

int ActiveStars(FrontEnd::RaceResultsScreen& results)
{
    int active = 0;
    for (int32_t i = 0; results.stars != nullptr && i < results.stars->Count(); ++i)
        active += (*results.stars)[static_cast<uintptr_t>(i)]->get_activeSelf() ? 1 : 0;
    return active;
}

// Runs in a child process: the builder needs the classes registered, which
// the player's own start-up does again.
bool WriteRaceData(const std::string& dataFolder)
{
    StartDataBuilderRuntime();
    RaceData::StartDataBuilderScripts();
    RaceData::Options options;
    options.cars = 4;
    options.laps = 1;
    options.countdownSeconds = 2;
    options.shadows = false;
    options.antiAliasing = false;
    options.frontEnd = true;
    std::string error;
    const bool built = RaceData::Build(dataFolder, options, error);
    if (!built)
        std::fprintf(stderr, "front-end race: %s\n", error.c_str());
    return built;
}

class FrontEndRace : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        documents = std::make_unique<FrontEndTestSupport::TemporaryDocuments>("FrontEndRaceTests");
        application = std::make_unique<TemporaryFolder>();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(WriteRaceData(application->Path() + "/Data") ? 0 : 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the race data could not be written";
        GetHeadlessScreen().SetSurfaceSize(160, 120);
        char name[] = "orvane-front-end-race";
        char* argv[] = {name, nullptr};
        PlayerApi::ParseCommandLine(1, argv);
        PlayerApi::InitWithoutGraphics(application->Path().c_str());
        PlayerApi::InitGraphics();
        PlayerApi::LoadFirstLevel();
        started = true;
    }
    static void TearDownTestSuite()
    {
        if (started)
            PlayerApi::Cleanup();
        application.reset();
        documents.reset();
    }

    void Frame()
    {
        clock.Advance(kFrame);
        PlayerApi::RunLoopNoQuitCheck();
    }

    inline static std::unique_ptr<FrontEndTestSupport::TemporaryDocuments> documents;
    inline static std::unique_ptr<TemporaryFolder> application;
    inline static bool started = false;
    ManualHostClock clock;
};

TEST_F(FrontEndRace, TheScreenFollowsTheRaceAndTheResultsStoreTheStarsForTheNextRun)
{
    ASSERT_TRUE(started);
    Frame();
    Racing::RaceManager* race = Racing::RaceManager::get_Instance();
    FrontEnd::RaceScreen* screen = FrontEnd::RaceScreen::get_Instance();
    FrontEnd::RaceSceneController* controller = FrontEnd::RaceSceneController::get_Instance();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(race->endRaceWhenPlayerFinishes);
    EXPECT_EQ(OE::Object::FindFirstObjectOfType<Racing::RaceUI>(), nullptr) << "no GUI-drawn race HUD beside it";
    EXPECT_EQ(controller->mode, FrontEnd::RaceSceneController::kRunning);

    // The race: every frame the labels show the race manager's numbers.
    RaceState before = StateOf(*race);
    int frames = 0;
    int racingFrames = 0;
    int fastestShown = 0;
    for (; frames < kMaxRaceFrames && !race->raceOver; ++frames) {
        Frame();
        const RaceState now = StateOf(*race);
        if (race->racing && !race->raceOver) {
            ++racingFrames;
            const std::string mismatch = Mismatch(*screen, now, before);
            ASSERT_EQ(mismatch, "") << "frame " << frames << " at " << now.raceTime << " s";
            EXPECT_EQ(Number(screen->lapsLabel), 1) << "frame " << frames;
            fastestShown = std::max(fastestShown, Number(screen->speedLabel));
        }
        before = now;
    }
    ASSERT_TRUE(race->raceOver) << "the race is not over after " << frames << " frames";
    EXPECT_GT(racingFrames, 600) << "the race ran for a while";
    EXPECT_GT(fastestShown, 30) << "the speed label showed the car under way";
    EXPECT_FALSE(screen->countdownPanel->get_activeSelf()) << "the countdown is over";

    // The results: up over the HUD, the race slowed down, the stars of the
    // position revealed on the real clock.
    const int position = race->playerPosition;
    const float raceTime = race->raceTime;
    for (int i = 0; i < kResultsFrames; ++i)
        Frame();
    ASSERT_TRUE(screen->resultsPanel->get_activeSelf());
    auto* results = screen->resultsPanel->GetComponent<FrontEnd::RaceResultsScreen>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(controller->mode, FrontEnd::RaceSceneController::kSlowMotion);
    EXPECT_FLOAT_EQ(TimeManagerInstance().GetTimeScale(), 0.15f);
    EXPECT_EQ(Text(results->raceTimeLabel), FrontEnd::RaceResultsScreen::FormatTimeText(raceTime));
    EXPECT_EQ(Number(results->positionLabel), position);
    EXPECT_EQ(ActiveStars(*results), StarsFor(position)) << "finished " << position;

    // Quitting stores the record; a new process finds the level's stars in
    // the preferences file.
    RequestPlayerQuit(true);
    TemporaryFolder scratch;
    const std::string output = scratch.Path() + "/progress.txt";
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-progress").string(), GetDocumentsFolder().c_str()}, output), 0)
        << ReadText(output);
    const int stars = StarsFor(position);
    const std::string expected = stars == 0 ? std::string("No stars stored\n")
                                            : "Level 1: " + std::to_string(stars) + (stars == 1 ? " star\n" : " stars\n");
    EXPECT_EQ(ReadText(output), expected) << "finished " << position;
}

}  // namespace FrontEndRaceTests
