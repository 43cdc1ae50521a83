// orvane-test: game-scripts
// Handing the player's car to its autopilot: the driver and the controller
// switched on and the player's controller off, only when both exist.
#include <gtest/gtest.h>

#include "Racing/RaceSceneSupport.h"
#include "Scripts/Racing/Car/MobileRaceController.h"

namespace AutopilotTests {

// Stand-ins for the AI racer and the AI car controller: the register only
// switches them.
class StandInDriver : public OrvaneEngine::ScriptBehaviour {};
class StandInController : public OrvaneEngine::ScriptBehaviour {};

}  // namespace AutopilotTests

ORVANE_SCRIPT_CLASS(AutopilotTests::StandInDriver, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(AutopilotTests::StandInController, OrvaneEngine::ScriptBehaviour);

using namespace RaceTests;

namespace {

class Autopilot : public RaceScene {
protected:
    void SetUp() override
    {
        RaceScene::SetUp();
        OE::GameObject* car = NewObject("Player car");
        racer = Add<Racing::RacerRegister>(car);
        player = Add<Racing::MobileRaceController>(car);
        driver = Add<AutopilotTests::StandInDriver>(car);
        controller = Add<AutopilotTests::StandInController>(car);
        driver->set_enabled(false);
        controller->set_enabled(false);
    }

    Racing::RacerRegister* racer = nullptr;
    Racing::MobileRaceController* player = nullptr;
    OE::Behaviour* driver = nullptr;
    OE::Behaviour* controller = nullptr;
};

}  // namespace

TEST_F(Autopilot, BothAutopilotPartsTakeOverFromThePlayersController)
{
    racer->autopilotDriver = driver;
    racer->playerController = player;
    racer->EngageAutopilot();
    EXPECT_FALSE(driver->get_enabled()) << "no controller: nothing changes";
    EXPECT_TRUE(player->get_enabled());

    racer->autopilotController = controller;
    racer->EngageAutopilot();
    EXPECT_TRUE(driver->get_enabled());
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_FALSE(player->get_enabled());
}
