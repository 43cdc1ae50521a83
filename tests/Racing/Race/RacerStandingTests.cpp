// orvane-test: game-scripts
// The racer standing record: speed-trap figures and the orderings the race
// ranks by.
#include <gtest/gtest.h>

#include <vector>

#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/RacerStanding.h"

using namespace RaceTests;
using Racing::RacerStanding;
using Racing::SpeedTrapRecord;

namespace {

// Builds standing records by hand and checks the speed figures and orderings worked out from them.
// WithTraps gives a record its own list with one entry per speed, so an empty argument means an
// empty list, a different case from a record that was given no list.
RacerStanding* WithTraps(std::vector<float> speeds)
{
    RacerStanding* standing = RacerStanding::New();
    standing->speedTraps = NewScriptObject<RacerStanding::List<SpeedTrapRecord*>>();
    for (float speed : speeds)
        standing->speedTraps->Add(SpeedTrapRecord::New(1, speed));
    return standing;
}

class Standing : public RaceScriptTest {};

}  // namespace

TEST_F(Standing, SpeedTrapsGiveTheTopSpeedAndTheSum)
{
    RacerStanding* none = RacerStanding::New();
    EXPECT_EQ(none->TopSpeed(), 0.0f);
    EXPECT_EQ(none->SpeedSum(), 0.0f);
    EXPECT_EQ(ScriptStringToUtf8(none->racerName), "");
    EXPECT_EQ(none->lapTimes->get_Count(), 0);
    EXPECT_EQ(WithTraps({})->TopSpeed(), 0.0f);

    RacerStanding* three = WithTraps({100, 150, 120});
    EXPECT_EQ(three->TopSpeed(), 150.0f);
    EXPECT_EQ(three->SpeedSum(), 370.0f);
    EXPECT_EQ(WithTraps({-5})->TopSpeed(), 0.0f) << "compared against a start of 0";
}

TEST_F(Standing, OrderingsCompareDistanceTopSpeedAndSum)
{
    RacerStanding* ahead = WithTraps({200});
    RacerStanding* behind = WithTraps({100, 150});
    // Less distance left ranks first, so 100 against 350 compares as negative.
    ahead->distanceLeft = 100;
    behind->distanceLeft = 350;
    EXPECT_LT(ahead->CompareTo(behind), 0);
    EXPECT_GT(behind->CompareTo(ahead), 0);
    EXPECT_EQ(ahead->CompareTo(ahead), 0);
    // The two speed orderings disagree on purpose: the top speeds are 200 and 150, but the sums
    // are 200 and 250.
    EXPECT_GT(ahead->CompareTopSpeed(behind), 0);
    EXPECT_LT(ahead->CompareSpeedSum(behind), 0);
    // rfind from position 0 matches only at the start, so this checks the exception's type and
    // leaves its message open.
    EXPECT_EQ(RaisedBy([&] { ahead->CompareTo(nullptr); }).rfind("System.NullReferenceException:", 0), 0u);
}
