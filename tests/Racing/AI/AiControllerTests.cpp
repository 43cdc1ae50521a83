// orvane-test: game-scripts
// The AI car controllers through their AiCarControl interface: race gating
// before the start, while racing, after the finish and once knocked out,
// throttle limits, reverse, and the legacy controller's lights and body.
#include <gtest/gtest.h>

#include <set>

#include "Racing/AI/AITestSupport.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/AI/AiCarControl.h"
#include "Scripts/Racing/AI/LegacyAiCarController.h"

namespace AiControllerTests {

using Racing::AiCarControl;

// Builds one car per call and drives its AI controller by direct calls, so the engine's fields
// change between two assertions through the test's own Drive or Update. The race manager from the
// scene and the car's register supply the racing, finished and eliminated flags; a test writes a
// flag and the next Drive acts on it. The engine's gear numbers run 0 for reverse, 1 for neutral
// and 2 for first gear.
class AiController : public AIScene {
protected:
    // An AI car with the controller class T, started; its AiCarControl.
    template <class T>
    AiCarControl* Controlled()
    {
        car = AICar("Car", {0, 0.62f, 0});
        auto* controller = AddScript<T>(car.body);
        // Disabled before the step, so the step brings up the car's other scripts while this one
        // waits for the explicit Start below.
        controller->set_enabled(false);
        Step();
        controller->Start();
        racer = RacerOf(car);
        // The cast adjusts no address, so it needs the AiCarControl part to begin where the
        // controller object begins. Tests that read C2 fields cast back under the same condition.
        return reinterpret_cast<AiCarControl*>(controller);
    }

    Car car;
    Racing::RacerRegister* racer = nullptr;
};

TEST_F(AiController, BeforeTheStartTheCarRevsInNeutralOnTheHandbrakeAndFirstGearComesOnceAtTheStart)
{
    AiCarControl* control = Controlled<Racing::C2AiController>();
    auto* c2 = reinterpret_cast<Racing::C2AiController*>(control);
    control->Drive(false, 0.3f, 0.0f);
    // The commanded 0.3 is dropped before the start: the car revs at a fixed 0.8 in neutral.
    EXPECT_FLOAT_EQ(car.engine->throttle, 0.8f);
    EXPECT_EQ(car.engine->gear, 1);
    EXPECT_FLOAT_EQ(car.engine->handbrake, 1.0f);
    EXPECT_FALSE(car.setup->engineSettings->automatic);

    // Writing the flag changes nothing by itself. The next Drive sees it, releases the handbrake,
    // engages first gear and sets raceStartLatched, which marks that the start has been handled.
    race->racing = true;
    control->Drive(false, 0.3f, 0.0f);
    EXPECT_EQ(car.engine->gear, 2);
    EXPECT_FLOAT_EQ(car.engine->handbrake, 0.0f);
    EXPECT_FLOAT_EQ(car.engine->throttle, 0.3f);
    EXPECT_TRUE(car.setup->engineSettings->automatic);
    EXPECT_TRUE(c2->raceStartLatched);
    car.engine->gear = 4;  // the gearbox shifted up
    control->Drive(false, 0.3f, 0.0f);
    EXPECT_EQ(car.engine->gear, 4) << "first gear is engaged once";
}

TEST_F(AiController, ThrottleCommandsAreLimitedAndReverseDrivesOnTheBrakeCommand)
{
    // Both controllers must meet the same limits. The scene is kept between the rounds, so the
    // second car is built with the first still present and the race already running.
    for (bool legacy : {false, true})
    {
        SCOPED_TRACE(legacy ? "legacy" : "C2");
        AiCarControl* control =
            legacy ? Controlled<Racing::LegacyAiCarController>() : Controlled<Racing::C2AiController>();
        race->racing = true;
        // Throttle is held to the range -1 to 1.5: 2.0 comes out as 1.5 and -3.0 as -1.
        control->Drive(false, 2.0f, 0.0f);
        EXPECT_FLOAT_EQ(car.engine->throttle, 1.5f);
        control->Drive(false, -3.0f, 0.0f);
        EXPECT_FLOAT_EQ(car.engine->throttle, -1.0f);

        control->SetBrakePassThrough(true);
        control->SetReverse(true);
        // In reverse the brake command of 0.6 becomes throttle in gear 0 and the engine's brake
        // stays at 0; otherwise the car would brake against its own drive.
        control->Drive(false, 0.0f, 0.6f);
        EXPECT_EQ(control->GetGear(), 0);
        EXPECT_FLOAT_EQ(car.engine->throttle, 0.6f);
        EXPECT_FLOAT_EQ(car.engine->brake, 0.0f);

        control->SetReverse(false);
        control->Drive(false, 0.5f, 0.0f);
        EXPECT_EQ(control->GetGear(), 2) << "leaving reverse engages first gear";
        // Stands for an upshift by the gearbox. If Drive engaged first gear on every call, the
        // gear would fall back to 2.
        car.engine->gear = 3;
        control->Drive(false, 0.5f, 0.0f);
        EXPECT_EQ(control->GetGear(), 3) << "only once";
        EXPECT_FLOAT_EQ(control->GetControlFactor(), 1.0f);
    }
}

TEST_F(AiController, AKnockedOutCarGetsANewRandomSteerEveryDriveAndAFinisherCoasts)
{
    // A fixed seed makes the five draws repeatable, so the check for five different values gives
    // the same result on every run.
    EngineRandomGenerator().Seed(3);
    AiCarControl* control = Controlled<Racing::C2AiController>();
    auto* c2 = reinterpret_cast<Racing::C2AiController*>(control);
    race->racing = true;
    racer->eliminated = true;
    // A set drops duplicates, so a size of five after five drives means that no steer value came
    // twice.
    std::set<float> steers;
    for (int i = 0; i < 5; ++i)
    {
        control->Drive(false, 1.0f, 0.0f);
        EXPECT_GE(c2->steer, -1.0f);
        EXPECT_LE(c2->steer, 1.0f);
        EXPECT_FLOAT_EQ(car.engine->throttle, 0.0f);
        EXPECT_FLOAT_EQ(car.engine->handbrake, 1.0f);
        steers.insert(c2->steer);
    }
    EXPECT_EQ(steers.size(), 5u);

    // The knocked-out flag is cleared first, so the results below come from the finish alone:
    // handbrake 0.5 here against 1 for a knocked-out car.
    racer->eliminated = false;
    racer->finished = true;
    // A steer other than zero, so the engine's steering of 0 shows that the finish overrides the
    // command.
    control->SetSteer(0.7f);
    control->Drive(false, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(car.engine->throttle, 0.0f);
    EXPECT_FLOAT_EQ(car.engine->brake, 0.5f);
    EXPECT_FLOAT_EQ(car.engine->handbrake, 0.5f);
    EXPECT_FLOAT_EQ(car.engine->steering, 0.0f);
    EXPECT_EQ(car.engine->gear, 1);

    race->aiDrivesAfterFinish = true;
    control->Drive(false, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(car.engine->throttle, 1.0f) << "the AI keeps driving after the finish";
}

TEST_F(AiController, TheC2ControllerWithoutARaceManagerDoesNothing)
{
    AiCarControl* control = Controlled<Racing::C2AiController>();
    // Cleared after Start, so it is Drive itself that meets the missing manager.
    reinterpret_cast<Racing::C2AiController*>(control)->raceManager = nullptr;
    // 0.25 is neither the commanded 1.0 nor the 0.8 used before a start, so finding it unchanged
    // shows that Drive wrote no throttle.
    car.engine->throttle = 0.25f;
    control->Drive(false, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(car.engine->throttle, 0.25f);
}

TEST_F(AiController, TheLegacyControllerGivesEachLightRendererOneMaterialAndScalesTheInertia)
{
    // Built by hand, not through Controlled, because the lights and the inertia factor must be set
    // before Start reads them.
    car = AICar("Car", {0, 0.62f, 0});
    GameObject* glow = Node("Brake glow", car.body);
    auto* line = AddTo<LineRenderer>(glow, "LineRenderer");
    line->SetMaterialCount(2);
    line->SetMaterialAt(0, PPtr<Material>(Material::NewFromShader(nullptr, 0)));
    line->SetMaterialAt(1, PPtr<Material>(Material::NewFromShader(nullptr, 0)));
    car.setup->lights->brakeLightRenderers = Array<OE::Renderer*>::New(1);
    (*car.setup->lights->brakeLightRenderers)[0] = Script<OE::Renderer>(line);
    car.setup->inertiaFactor = 2.0f;
    auto* controller = AddScript<Racing::LegacyAiCarController>(car.body);
    controller->set_enabled(false);
    Step();
    OE::Rigidbody* body = Script<OE::Rigidbody>(BodyOf(car.body));
    // Read after the step and before Start, so these are the unscaled values that Start multiplies
    // by the factor of 2.
    const OE::Vector3 inertia = body->get_inertiaTensor();
    const OE::Vector3 centre = body->get_centerOfMass();
    controller->Start();
    EXPECT_EQ(line->GetMaterialCount(), 1);
    EXPECT_NE(line->GetMaterial(0).GetInstanceID(), 0);
    const OE::Vector3 scaled = body->get_inertiaTensor();
    // The tolerance is a thousandth of the inertia itself, so it fits whatever size the car's
    // tensor has.
    EXPECT_NEAR(scaled.x, inertia.x * 2, 1e-3f * inertia.x);
    EXPECT_NEAR(scaled.z, inertia.z * 2, 1e-3f * inertia.z);
    EXPECT_NEAR(body->get_centerOfMass().y, centre.y, 1e-5f) << "no centre-of-mass transform keeps the body's own";

    // The fields are written directly and Update carries them to the engine; no Drive call is
    // involved.
    controller->brake = 0.4f;
    controller->steer = 0.3f;
    controller->handbrake = 0.2f;
    controller->Update();
    EXPECT_FLOAT_EQ(car.engine->brake, 0.4f);
    EXPECT_FLOAT_EQ(car.engine->steering, 0.3f);
    EXPECT_FLOAT_EQ(car.engine->handbrake, 0.2f);
}

TEST_F(AiController, TheLegacyControllerWithoutARaceManagerFailsItsStart)
{
    car = AICar("Car", {0, 0.62f, 0});
    auto* controller = AddScript<Racing::LegacyAiCarController>(car.body);
    controller->set_enabled(false);
    // SetUp has already made the manager object. Renaming it defeats the lookup by name, and Start
    // then raises its exception, where the C2 controller's Drive passes over a missing manager.
    OE::GameObject::Find(ScriptString::NewUtf8(Racing::RaceNames::RaceManagerObjectName))->set_name(
        ScriptString::NewUtf8("Elsewhere"));
    EXPECT_NE(RaisedBy([&] { controller->Start(); }).find("NullReferenceException"), std::string::npos);
}

}  // namespace AiControllerTests
