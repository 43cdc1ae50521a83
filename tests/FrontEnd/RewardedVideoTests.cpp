// orvane-test: game-scripts
// Rewarded videos through an installed video service, and the device
// without one.
#include <gtest/gtest.h>

#include "FrontEnd/FakeVideoAdService.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/FrontEnd/RewardedVideo.h"

namespace RewardedVideoTests {

class RewardedVideoGlue : public RaceTests::RaceScriptTest {};

TEST_F(RewardedVideoGlue, Placeholder) { EXPECT_FALSE(FrontEnd::RewardedVideo::IsReady()); }

}  // namespace RewardedVideoTests
