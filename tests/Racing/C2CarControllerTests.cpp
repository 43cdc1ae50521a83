// orvane-test: game-scripts
// The controller base through a test controller: steering sweeps, pedal
// ramps and the head, brake and reverse lights.
#include <gtest/gtest.h>

#include "Racing/CarTestSupport.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/shading/Material.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/Racing/Car/C2CarController.h"

namespace ControllerTests {

// The least a derived controller does: finds the car's parts at start.
class TestController : public Racing::C2CarController {
public:
    void Start() { FindComponents(); }
};

}  // namespace ControllerTests

ORVANE_SCRIPT_CLASS(ControllerTests::TestController, Racing::C2CarController, METHOD(Start));

using ControllerTests::TestController;

namespace {

class C2CarControllerTest : public CarScene {
protected:
    // A car at rest with a started test controller (driven by hand: its
    // frame update is not run by these tests).
    TestController* StartedController()
    {
        car = BuildCar("Car", {0, 0.62f, 0});
        BodyOf(car.body)->SetUseGravity(false);
        controller = AddScript<TestController>(car.body);
        controller->set_enabled(false);
        Step();
        controller->Start();
        BodyOf(car.body)->SetVelocity({0, 0, 0});
        return controller;
    }

    // Drive steps until the steering reaches `target`; the time it took.
    float SweepTime(float target)
    {
        controller->targetSteer = target;
        int frames = 0;
        while (controller->steer != target && frames < 1000)
        {
            const float before = controller->steer;
            controller->DriveStep();
            ++frames;
            EXPECT_TRUE(target > before ? controller->steer <= target : controller->steer >= target)
                << "overshoot at frame " << frames;
        }
        return frames * kStep;
    }

    // Drive steps until `value` reaches `target`; the time it took.
    float RampTime(const float& value, float target)
    {
        int frames = 0;
        while (value != target && frames < 1000)
        {
            controller->DriveStep();
            ++frames;
        }
        return frames * kStep;
    }

    // A light renderer with one material, and its script wrapper.
    OE::Renderer* LightRenderer(const char* name, LineRenderer*& line)
    {
        GameObject* go = Node(name, car.body);
        line = AddTo<LineRenderer>(go, "LineRenderer");
        // The lamp material saves its glow, -1 until the controller writes it.
        Material* lamp = Material::NewFromShader(nullptr, 0);
        lamp->GetSavedProperties().GetFloat(GlowID()) = -1.0f;
        line->SetMaterialCount(1);
        line->SetMaterialAt(0, PPtr<Material>(lamp));
        return Script<OE::Renderer>(line);
    }
    static int32_t GlowID()
    {
        static const int32_t id = OE::Shader::PropertyToID(ScriptString::NewUtf8(Racing::C2CarController::kGlowProperty));
        return id;
    }
    static float Glow(LineRenderer* line)
    {
        return *PPtr<Material>::Resolve(line->GetMaterial(0).GetInstanceID())->GetSavedProperties().FindFloat(GlowID());
    }
    OE::Light* LightOn(const char* name, Light*& light)
    {
        light = AddTo<Light>(Node(name, car.body), "Light");
        return Script<OE::Light>(light);
    }

    Car car;
    TestController* controller = nullptr;
};

}  // namespace

TEST_F(C2CarControllerTest, SteeringSweepsTakeTheirTimesAndNeverOvershoot)
{
    StartedController();
    EXPECT_NEAR(SweepTime(1), 1.2f, 0.021f);
    // The return toward the centre is boosted by the distance from the
    // counter-steer angle (0 at rest); without the boost it takes its own time.
    EXPECT_LT(SweepTime(0), 0.6f);
    controller->counterSteerGain = 0;
    SweepTime(-1);
    EXPECT_NEAR(SweepTime(0), 0.6f, 0.021f);

    controller->counterSteerGain = 4;
    BodyOf(car.body)->SetVelocity({0, 0, 20});
    EXPECT_NEAR(SweepTime(-1), 3.2f, 0.021f);
    EXPECT_EQ(controller->steer, -1.0f);

    controller->smoothSteering = false;
    controller->targetSteer = 0.3f;
    controller->DriveStep();
    EXPECT_EQ(controller->steer, 0.3f);
    EXPECT_EQ(car.engine->steering, 0.3f);
}

TEST_F(C2CarControllerTest, PedalsRampByGripAndBothPressedLeaveOnlyTheBrake)
{
    StartedController();
    controller->throttlePressed = true;
    controller->brakePressed = true;
    controller->DriveStep();
    EXPECT_EQ(controller->throttle, 0.0f);
    EXPECT_FLOAT_EQ(controller->brake, kStep / 0.5f);
    controller->brakePressed = false;

    EXPECT_NEAR(RampTime(controller->throttle, 1), 0.5f, 0.021f);
    controller->throttlePressed = false;
    EXPECT_NEAR(RampTime(controller->throttle, 0), 0.5f, 0.021f);

    car.engine->averageSlipRatio = 0.5f;
    controller->throttlePressed = true;
    RampTime(controller->throttle, 1);
    controller->throttlePressed = false;
    EXPECT_NEAR(RampTime(controller->throttle, 0), 0.1f, 0.021f);
    controller->brakePressed = true;
    EXPECT_NEAR(RampTime(controller->brake, 1), 5.0f, 0.021f);
    EXPECT_EQ(car.engine->brake, 1.0f);

    controller->digitalInputs = false;
    controller->driveAxis = -0.4f;
    controller->DriveStep();
    EXPECT_EQ(controller->brake, 0.4f);
    EXPECT_EQ(controller->throttle, 0.0f);
}

TEST_F(C2CarControllerTest, LightsChangeOnTransitionsOnly)
{
    car = BuildCar("Car", {0, 0.62f, 0});
    LineRenderer* brakeGlow = nullptr;
    LineRenderer* reverseGlow = nullptr;
    Light* brakeLamp = nullptr;
    Racing::CarLightSettings* lights = car.setup->lights;
    lights->brakeLightRenderers = Array<OE::Renderer*>::New(2);
    (*lights->brakeLightRenderers)[0] = LightRenderer("Brake glow", brakeGlow);
    (*lights->brakeLightRenderers)[1] = nullptr;  // missing entries are skipped
    lights->brakeLights = Array<OE::Light*>::New(1);
    (*lights->brakeLights)[0] = LightOn("Brake lamp", brakeLamp);
    lights->reverseLightRenderers = Array<OE::Renderer*>::New(1);
    (*lights->reverseLightRenderers)[0] = LightRenderer("Reverse glow", reverseGlow);
    controller = AddScript<TestController>(car.body);
    controller->set_enabled(false);
    Step();
    controller->Start();

    controller->brakePressed = true;
    controller->DriveStep();
    EXPECT_EQ(Glow(brakeGlow), 3.0f);
    EXPECT_TRUE(brakeLamp->GetEnabled());
    EXPECT_EQ(Glow(reverseGlow), -1.0f) << "never written";

    // Written only on transitions: a value set in between stays.
    PPtr<Material>::Resolve(brakeGlow->GetMaterial(0).GetInstanceID())->SetFloatProperty(GlowID(), 42.0f);
    controller->DriveStep();
    EXPECT_EQ(Glow(brakeGlow), 42.0f);

    controller->headlightsOn = true;
    controller->brakePressed = false;
    RampTime(controller->brake, 0);
    EXPECT_FLOAT_EQ(Glow(brakeGlow), 0.7f);
    EXPECT_FALSE(brakeLamp->GetEnabled());
    EXPECT_TRUE(lights->headlightsOn);

    car.engine->gearNumber = -1;
    controller->UpdateLights();
    EXPECT_EQ(Glow(reverseGlow), 3.0f);
    car.engine->gearNumber = 1;
    controller->UpdateLights();
    EXPECT_EQ(Glow(reverseGlow), 0.0f);
}

TEST_F(C2CarControllerTest, MissingPartsFailTheStepWithScriptErrors)
{
    StartedController();
    controller->wheels = Array<Racing::CarWheel*>::New(0);
    EXPECT_EQ(RaisedBy([&] { controller->DriveStep(); }),
              "System.IndexOutOfRangeException:Index was outside the bounds of the array.");
    controller->wheels = car.setup->wheels;
    controller->engine = nullptr;
    EXPECT_EQ(RaisedBy([&] { controller->DriveStep(); }),
              "System.NullReferenceException:Object reference not set to an instance of an object");
}
