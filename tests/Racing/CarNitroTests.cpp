// orvane-test: game-scripts
// The car's boost: how long a full reserve lasts and how long it takes to
// refill, the push along the car, and strength 0 or an empty reserve.
#include <gtest/gtest.h>

#include "Racing/DriverTestSupport.h"
#include "Scripts/Racing/Car/CarNitro.h"

using Racing::CarNitro;

namespace {

class Nitro : public DriverScene {
protected:
    // A body high above the ground, without gravity, facing +x, with a started boost.
    void SetUp() override
    {
        DriverScene::SetUp();
        body = Body("Car", {0, 50, 0}, 1000);
        body->GetTransform()->SetLocalEulerDegrees({0, 90, 0});
        BodyOf(body)->SetUseGravity(false);
        nitro = AddScript<CarNitro>(body);
        Step();
        nitro->Start();
    }
    // Frames with the key held or not until `done` holds; how many it took.
    template <class Done>
    int FramesUntil(bool held, Done&& done)
    {
        held ? Press("n") : Release("n");
        int frames = 0;
        while (!done() && frames < 2000)
        {
            Frame([&] { nitro->Update(); });
            ++frames;
        }
        return frames;
    }

    GameObject* body = nullptr;
    CarNitro* nitro = nullptr;
};

}  // namespace

TEST_F(Nitro, AFullReserveLastsTwoAndAHalfSecondsAndRefillsInTen)
{
    EXPECT_EQ(nitro->reserve, 5.0f);
    const int boosting = FramesUntil(true, [&] { return !(nitro->reserve > 0.0f); });
    EXPECT_NEAR(boosting * kStep, 2.5f, kStep + 1e-4f);
    EXPECT_GT(nitro->reserve, -2 * kStep) << "at most one step below empty";

    // Held with an empty reserve: neither boost nor refill.
    const float empty = nitro->reserve;
    Step();  // the last push acts in the next physics step
    const Vector3f velocity = BodyOf(body)->GetVelocity();
    FramesUntil(true, [n = 0]() mutable { return ++n > 20; });
    EXPECT_EQ(nitro->reserve, empty);
    EXPECT_NEAR(BodyOf(body)->GetVelocity().x, velocity.x, 1e-4f);

    const int refilling = FramesUntil(false, [&] { return !(nitro->reserve < nitro->maxReserve); });
    // 10 s from 0; the refill starts from where the last boost left it.
    EXPECT_NEAR(refilling * kStep, (5.0f - empty) / 0.5f, kStep + 1e-4f);
    EXPECT_NEAR(refilling * kStep, 10.0f, 0.1f);
    EXPECT_LT(nitro->reserve, 5.0f + 0.5f * kStep + 1e-4f) << "at most one step above full";
}

TEST_F(Nitro, TheBoostPushesAlongTheCarAndStrengthZeroDoesNothing)
{
    Press("n");
    Frame([&] { nitro->Update(); });
    Step();  // the push acts in the next physics step
    EXPECT_NEAR(BodyOf(body)->GetVelocity().x, 25.0f * kStep, 1e-3f);
    EXPECT_NEAR(BodyOf(body)->GetVelocity().z, 0.0f, 1e-3f);

    nitro->strength = 0.0f;
    const float reserve = nitro->reserve;
    const Vector3f velocity = BodyOf(body)->GetVelocity();
    Frame([&] { nitro->Update(); });
    Step();
    EXPECT_EQ(nitro->reserve, reserve);
    EXPECT_NEAR(BodyOf(body)->GetVelocity().x, velocity.x, 1e-4f);
}
