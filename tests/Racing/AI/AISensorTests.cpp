// orvane-test: game-scripts
// The AI sensor's neighbour scan: the adaptive scan period, head-on,
// crossing and parallel threats, the look-ahead window, and the human car
// seen through its awareness component.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Racing/AI/AITestSupport.h"
#include "Scripts/Racing/AI/AISensor.h"
#include "Scripts/Racing/AI/IAIDetectable.h"
#include "Scripts/Racing/AI/RacerAIAwareness.h"

namespace AISensorTests {

using Racing::AISensor;

class Sensor : public AIScene {
protected:
    // A detectable box car at the position, heading along the yaw (degrees),
    // at the speed (km/h), its sensor started.
    AISensor* SensorCar(const char* name, Vector3f position, float yaw, float speed)
    {
        GameObject* go = Node(name);
        go->GetTransform()->SetLocalPosition(position);
        Script<OE::GameObject>(go)->get_transform()->set_eulerAngles({0, yaw, 0});
        AddTo<BoxCollider>(go, "BoxCollider")->SetSize({1.6f, 1.0f, 4.0f});
        auto* sensor = AddScript<AISensor>(go);
        // Disabled so that scene frames do not update it; the tests call Start and UpdateSensor
        // themselves and so decide when a scan happens.
        sensor->set_enabled(false);
        sensor->Start();
        // A layer mask with only bit 0 set, so the scan looks at layer 0 alone.
        sensor->scanLayers.value = 1;
        sensor->drawDebugLines = false;
        sensor->SetSpeed(speed);
        return sensor;
    }

    // One sensor step of every sensor after the physics scene caught up.
    void Scan(const std::vector<AISensor*>& sensors)
    {
        // One step before any sensor runs, so newly placed colliders are where the scan looks and
        // all sensors in the list see the same positions.
        Step();
        for (AISensor* sensor : sensors)
        {
            // Zero is below the threshold, which forces a scan now whatever period the sensor
            // chose last time.
            sensor->scanTimer = 0;
            sensor->UpdateSensor();
        }
    }
};

TEST_F(Sensor, TheScanPeriodFollowsTheNumberOfCarsAround)
{
    AISensor* own = SensorCar("Own", {0, 1, 0}, 0, 0);
    Scan({own});
    EXPECT_FLOAT_EQ(own->scanPeriod, 0.4f);
    EXPECT_EQ(own->detectedCount, 0);
    EXPECT_FLOAT_EQ(own->avoidSteer, 0.0f);
    // The period does not simply shrink with the count: 0.4 s alone, 0.2 s with one car, 0.4 s
    // with two, and a third of 0.4 s with three or four.
    const float expected[] = {0.2f, 0.4f, 0.4f / 3.0f, 0.4f / 3.0f};
    for (int n = 1; n <= 4; ++n)
    {
        // Cars stay in the scene from round to round. Odd ones go 2.5 to the right and even ones
        // 2.5 to the left, each 2 further forward than the last.
        SensorCar("Other", {2.5f * (n % 2 ? 1.0f : -1.0f), 1, 2.0f * (n - 2)}, 0, 0);
        Scan({own});
        EXPECT_EQ(own->detectedCount, n);
        EXPECT_NEAR(own->scanPeriod, expected[n - 1], 1e-6f) << n << " cars";
    }
}

TEST_F(Sensor, TheNextScanWaitsForTheTimerToFallBelowATenthOfASecond)
{
    AISensor* own = SensorCar("Own", {0, 1, 0}, 0, 0);
    Step();
    own->scanTimer = 0.0f;
    own->UpdateSensor();  // scans, timer back to 0.4
    SensorCar("Other", {2, 1, 0}, 0, 0);
    Step();
    // Six frames of 0.05 s take the timer from 0.4 to about 0.1, which is not yet below the limit.
    // The seventh, after the loop, brings it to 0.05 and the scan runs.
    for (float t = 0.0f; t < 0.29f; t += 0.05f)
    {
        Frame(0.05f);
        own->UpdateSensor();
        EXPECT_EQ(own->detectedCount, 0) << "no scan before the timer falls below 0.1 s";
    }
    Frame(0.05f);
    own->UpdateSensor();
    EXPECT_EQ(own->detectedCount, 1);
}

TEST_F(Sensor, HeadOnCarsEachSteerAwayByTheAvoidAmount)
{
    AISensor* a = SensorCar("A", {0, 1, 0}, 0, 36);
    AISensor* b = SensorCar("B", {0.5f, 1, 3.5f}, 180, 36);
    Scan({a, b});
    EXPECT_FLOAT_EQ(a->avoidSteer, -0.02f) << "B lies to A's right: A steers left";
    EXPECT_FLOAT_EQ(b->avoidSteer, -0.02f) << "A lies to B's right too";
}

TEST_F(Sensor, AParallelCarCatchingUpBesideIsSteeredAwayFrom)
{
    AISensor* a = SensorCar("A", {0, 1, 0}, 0, 20);
    AISensor* b = SensorCar("B", {-2.0f, 1, -1.0f}, 0, 40);
    Scan({a, b});
    // Positive steering is to the right, the opposite sign to the head-on case.
    EXPECT_FLOAT_EQ(a->avoidSteer, 0.02f) << "B is on A's left";
}

TEST_F(Sensor, OnCrossingPathsAtEqualSpeedOnlyTheLowerInstanceIdSteersByFullLock)
{
    AISensor* a = SensorCar("A", {0, 1, 0}, 0, 36);
    // B heads along negative x. Both cars are 2 away from the point (0, 1, 2) at the same speed,
    // so they would meet there and speed cannot decide who gives way.
    AISensor* b = SensorCar("B", {2, 1, 2}, 270, 36);
    Scan({a, b});
    const bool aLower = a->get_gameObject()->GetObjectId() < b->get_gameObject()->GetObjectId();
    AISensor* steering = aLower ? a : b;
    AISensor* holding = aLower ? b : a;
    EXPECT_FLOAT_EQ(holding->avoidSteer, 0.0f);
    EXPECT_FLOAT_EQ(std::fabs(steering->avoidSteer), 1.0f);
    // Picks whichever car steers. The sign depends on which one it is: A turns right and B turns
    // left, so the expected value follows the id order.
    EXPECT_FLOAT_EQ(a->avoidSteer == 0 ? b->avoidSteer : a->avoidSteer, aLower ? 1.0f : -1.0f);
}

TEST_F(Sensor, ThreatsPastOrASecondOrMoreAwayAreIgnored)
{
    struct Case {
        const char* what;
        float ownYaw, otherYaw, speed;
    };
    // The cars stand 3 apart. In the second case each closes at speed 1, and 3 / (1 + 1) gives the
    // 1.5 of the label.
    const Case cases[] = {
        {"moving apart (t < 0)", 180, 0, 36},
        {"closing slowly (t = 1.5 s)", 0, 180, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AISensor* a = SensorCar("A", {0, 1, 100}, c.ownYaw, c.speed);
        AISensor* b = SensorCar("B", {0, 1, 103}, c.otherYaw, c.speed);
        Scan({a, b});
        // The other car was detected, so the zero steering comes from the time to contact and not
        // from a missed scan.
        EXPECT_EQ(a->detectedCount, 1);
        EXPECT_FLOAT_EQ(a->avoidSteer, 0.0f);
        // Destroyed at once, because the next case places its cars at the same spots and expects a
        // count of one.
        OE::Object::DestroyImmediate(a->get_gameObject());
        OE::Object::DestroyImmediate(b->get_gameObject());
    }
}

TEST_F(Sensor, TheHumanCarReportsItsSpeedButAVelocityOfItsHeadingTimesTheScale)
{
    Car human = BuildCar("Human", {0, 0.62f, 0});
    auto* awareness = AddScript<Racing::RacerAIAwareness>(human.body);
    awareness->set_enabled(false);
    BodyOf(human.body)->SetVelocity({0, 0, 12.5f});
    awareness->Update();
    auto* detectable = reinterpret_cast<Racing::IAIDetectable*>(awareness);
    // 12.5 m/s times 3.6 is 45 km/h.
    EXPECT_FLOAT_EQ(detectable->GetSpeed(), 45.0f);
    const OE::Vector3 velocity = detectable->GetVelocity();
    EXPECT_FLOAT_EQ(velocity.get_length(), 0.0f);
    awareness->velocityScale = 2.0f;
    // The heading is a unit vector along z, so a scale of 2 gives 2 and not the body's 12.5; the
    // scale left at its default gave zero above.
    EXPECT_NEAR(detectable->GetVelocity().z, 2.0f, 1e-5f);
    detectable->SetSpeed(99.0f);
    // The speed comes from the body, so setting 99 through the interface has no effect.
    EXPECT_FLOAT_EQ(detectable->GetSpeed(), 45.0f);
    EXPECT_EQ(detectable->GetAvoidSide(), 0);
}

}  // namespace AISensorTests
