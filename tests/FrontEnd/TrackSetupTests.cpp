// orvane-test: game-scripts
// The race scene's level records: applying one to the race manager and the
// tracks, putting edited records in shape, and the scene references.
#include <gtest/gtest.h>

#include <vector>

#include "Racing/RaceSceneSupport.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneReferences.h"
#include "Scripts/FrontEnd/TrackSetup.h"

namespace TrackSetupTests {

using FrontEnd::TrackEntry;
using FrontEnd::TrackLevelConfig;
using FrontEnd::TrackSetup;
using RaceTests::Add;
using RaceTests::NewObject;

// The inherited scene supplies the race manager that these tests read as race.
class TrackSetupTest : public RaceTests::RaceScene {
protected:
    // Gives each track a root with two variant children, and leaves the level records at their
    // defaults so that a test sets only the fields it cares about. The two counts bound the valid
    // indices: with 3 tracks, trackIndex may run from 0 to 2.
    TrackSetup* NewTrackSetup(int trackCount, int levelCount)
    {
        TrackSetup* setup = Add<TrackSetup>(NewObject("Tracks"));
        setup->tracks = Array<TrackEntry*>::New(trackCount);
        for (int i = 0; i < trackCount; ++i)
        {
            TrackEntry* track = TrackEntry::New();
            track->root = NewObject("Track " + std::to_string(i));
            track->firstVariant = NewObject("Variant A", track->root);
            track->secondVariant = NewObject("Variant B", track->root);
            (*setup->tracks)[static_cast<uintptr_t>(i)] = track;
        }
        setup->levels = Array<TrackLevelConfig*>::New(levelCount);
        for (int i = 0; i < levelCount; ++i)
            (*setup->levels)[static_cast<uintptr_t>(i)] = TrackLevelConfig::New();
        return setup;
    }
    // Reads each object's own active flag, not whether its parents are on. A variant left on
    // beneath a root that is off is therefore still listed, so a track counts as off only when its
    // variants are off too.
    static std::vector<OrvaneEngine::GameObject*> ActiveParts(TrackSetup* setup)
    {
        std::vector<OrvaneEngine::GameObject*> active;
        for (int i = 0; i < setup->tracks->Count(); ++i)
        {
            TrackEntry* track = (*setup->tracks)[static_cast<uintptr_t>(i)];
            for (auto* part : {track->root, track->firstVariant, track->secondVariant})
                if (part->get_activeSelf())
                    active.push_back(part);
        }
        return active;
    }
};

TEST_F(TrackSetupTest, ALevelSetsTheRaceAndLeavesOnlyItsTrackAndVariantOn)
{
    // Group 1 and race 1 have to pick record 5, which fits four races to a group counted from
    // zero: 1 * 4 + 1 = 5. Only that record is edited, so picking another one would show up as
    // default values.
    TrackSetup* setup = NewTrackSetup(3, 16);
    FrontEnd::SaveData* save = FrontEnd::ProgressStore::GetSaveData();
    save->group = 1;
    save->race = 1;
    TrackLevelConfig* level = (*setup->levels)[5];
    level->mode = 1;
    level->aiCount = 4;
    level->laps = 2;
    level->trackIndex = 2;
    level->useSecondVariant = true;
    // The second pass applies the same level to a scene that is already set up. A count that was
    // added to instead of set, or an object toggled instead of switched, would differ here.
    for (int call = 1; call <= 2; ++call)
    {
        SCOPED_TRACE(call);
        setup->ApplyLevel();
        // Four AI racers and one more make five.
        EXPECT_EQ(race->racerCount, 5);
        EXPECT_EQ(race->laps, 2);
        EXPECT_EQ(static_cast<int>(race->raceMode), 40);
        EXPECT_TRUE(race->knockoutOnLapDeficit);
        TrackEntry* track = (*setup->tracks)[2];
        EXPECT_EQ(ActiveParts(setup), (std::vector{track->root, track->secondVariant}));
    }
}

TEST_F(TrackSetupTest, ValidationPutsEditedRecordsInShape)
{
    struct Case {
        int mode, aiCount, three, two, one, trackIndex;
        int wantAI, wantThree, wantTwo, wantOne, wantTrack;
    };
    // Mode 2 drops its AI racers (3 to 0), and star times of 10, 12, 12 are lifted to 20, 25, 30,
    // while 60, 70, 80 stay. Mode 0 holds the AI count within 1 to 5, so 7 becomes 5 and 0 becomes
    // 1. Track indices are clamped to the three tracks: -1 gives 0 and 9 gives 2.
    const Case cases[] = {
        {2, 3, 10, 12, 12, 0, 0, 20, 25, 30, 0},
        {2, 0, 60, 70, 80, 1, 0, 60, 70, 80, 1},
        {0, 7, 300, 320, 350, -1, 5, 300, 320, 350, 0},
        {0, 0, 300, 320, 350, 2, 1, 300, 320, 350, 2},
        {1, 3, 300, 320, 350, 9, 3, 300, 320, 350, 2},
    };
    // One record per case keeps the indices of both arrays aligned, and three tracks are what make
    // 2 the highest index in the table.
    TrackSetup* setup = NewTrackSetup(3, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        TrackLevelConfig* level = (*setup->levels)[i];
        const Case& c = cases[i];
        level->mode = c.mode;
        level->aiCount = c.aiCount;
        level->threeStarTime = c.three;
        level->twoStarTime = c.two;
        level->oneStarTime = c.one;
        level->trackIndex = c.trackIndex;
    }
    setup->ValidateLevels();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const TrackLevelConfig* level = (*setup->levels)[i];
        const Case& c = cases[i];
        EXPECT_EQ(level->aiCount, c.wantAI);
        EXPECT_EQ(level->threeStarTime, c.wantThree);
        EXPECT_EQ(level->twoStarTime, c.wantTwo);
        EXPECT_EQ(level->oneStarTime, c.wantOne);
        EXPECT_EQ(level->trackIndex, c.wantTrack);
    }
}

TEST_F(TrackSetupTest, TheSceneReferencesReachTheRaceManagerAtStart)
{
    OrvaneEngine::GameObject* host = NewObject("References");
    auto* references = Add<FrontEnd::RaceSceneReferences>(host);
    references->route = NewObject("Route");
    references->startGrid = NewObject("Start Grid");
    references->startFinish = NewObject("Start Finish");
    // Called by hand once the fields are filled, because it passes on what they hold at that
    // moment.
    references->Start();
    EXPECT_EQ(race->waypointContainer, references->route);
    EXPECT_EQ(race->spawnPointContainer, references->startGrid);
    // One reference fills both ends of the lap, so the start and the finish are the same object.
    EXPECT_EQ(race->startPoint, references->startFinish);
    EXPECT_EQ(race->finishPoint, references->startFinish);
}

// A level made in code starts from the same defaults as one in a scene.
TEST_F(TrackSetupTest, ALevelMadeInCodeHasTheDefaults)
{
    const TrackLevelConfig* level = TrackLevelConfig::New();
    EXPECT_EQ(level->aiCount, 5);
    EXPECT_EQ(level->laps, 3);
    EXPECT_FLOAT_EQ(level->aiSkill, 0.5f);
    // The allowed time grows as the stars drop, and validation leaves these three values as they
    // are.
    EXPECT_EQ(level->threeStarTime, 300);
    EXPECT_EQ(level->twoStarTime, 320);
    EXPECT_EQ(level->oneStarTime, 350);
}

}  // namespace TrackSetupTests
