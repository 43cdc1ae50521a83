// orvane-test: game-scripts
// The spring panel: arrival within 0.1 snaps and calls the finish callback
// once, the clip offset moves against the panel, Begin replaces the target
// and drops the earlier callback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/player/TimeManager.h"
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace PelkSpringPanelTests {

using namespace RaceTests;
using Pelk::PelkSpringPanel;
using OE::Vector3;

// What the finish callbacks saw: their tag and the arriving panel.
struct Arrival {
    // 1 for FirstArrived and 2 for SecondArrived, which lets a test check the order of the calls.
    int tag;
    // Copied during the call, because the static is expected to be null again once the advance
    // returns.
    PelkSpringPanel* arriving;
};
// Global because the handlers are plain functions without arguments. SetUp empties it, so no test
// sees the arrivals of the one before.
std::vector<Arrival> arrivals;

void FirstArrived() { arrivals.push_back({1, PelkSpringPanel::arriving}); }
void SecondArrived() { arrivals.push_back({2, PelkSpringPanel::arriving}); }

PelkSpringPanel::FinishedHandler* Handler(void (*f)()) { return PelkSpringPanel::FinishedHandler::New(f); }

class SpringPanel : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        arrivals.clear();
        panel = Add<Pelk::UIPanel>(NewObject("Scroll Panel"));
        TimeManagerInstance().ResetTime();
    }
    void TearDown() override
    {
        OE::Object::DestroyImmediate(panel->get_gameObject());
        Pelk::UIDrawCall::DestroyAll();
    }
    // A frame that took a few real milliseconds (the first two frames after
    // a reset keep the unscaled clock).
    static void RealFrame()
    {
        TimeManager& time = TimeManagerInstance();
        // A sleep lasts at least the 3 ms asked for, so the next frame measures more than the 2 ms
        // limit. The loop repeats while frames still report a smaller step, and does nothing if
        // the current one is long enough.
        while (time.GetUnscaledDeltaTime() < 0.002)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            time.AdvanceFrame();
        }
    }
    Pelk::UIPanel* panel = nullptr;
};

TEST_F(SpringPanel, ATargetWithinATenthSnapsAndArrivesOnce)
{
    panel->get_transform()->set_localPosition({0, 0, 0});
    // The distance is sqrt(0.05² + 0.05²), about 0.071, and so under the snap limit of 0.1 before
    // any time has passed.
    PelkSpringPanel* spring = PelkSpringPanel::Begin(panel->get_gameObject(), {0.05f, 0.05f, 0}, 10);
    ASSERT_NE(spring, nullptr);
    // Combine gives back the general delegate type, hence the cast. The field then holds both
    // handlers in the order they were passed.
    spring->whenArrived = static_cast<PelkSpringPanel::FinishedHandler*>(
        ScriptDelegate::Combine(Handler(&FirstArrived), Handler(&SecondArrived)));
    PelkSpringPanel::CallAdvance(spring);
    ExpectNear(panel->get_transform()->get_localPosition(), {0.05f, 0.05f, 0});
    EXPECT_FALSE(spring->get_enabled());
    // One entry for each handler: a second notification would make it four.
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].tag, 1) << "earlier-added targets run first";
    EXPECT_EQ(arrivals[0].arriving, spring);
    EXPECT_EQ(arrivals[1].tag, 2);
    EXPECT_EQ(PelkSpringPanel::arriving, nullptr);
}

TEST_F(SpringPanel, TheClipOffsetMovesAgainstThePanel)
{
    panel->get_transform()->set_localPosition({0, 0, 0});
    panel->SetClipOffset(3, 7);
    // Full strength: the spring closes the whole distance in one millisecond.
    PelkSpringPanel* spring = PelkSpringPanel::Begin(panel->get_gameObject(), {0, 20, 0}, 1000);
    // A strength of 1000 needs a frame of at least a millisecond to cover the distance. Without
    // this frame the clock has only just been reset.
    RealFrame();
    PelkSpringPanel::CallAdvance(spring);
    ExpectNear(panel->get_transform()->get_localPosition(), {0, 20, 0});
    EXPECT_FLOAT_EQ(panel->GetClipOffset().x, 3);
    // The panel moved up by 20, so the offset falls from 7 to 7 - 20 = -13. The x offset stays at
    // 3 because the panel did not move in x.
    EXPECT_FLOAT_EQ(panel->GetClipOffset().y, -13);
    EXPECT_FALSE(spring->get_enabled());
}

TEST_F(SpringPanel, ASlowSpringMovesPartWayAndKeepsRunning)
{
    panel->get_transform()->set_localPosition({0, 0, 0});
    PelkSpringPanel* spring = PelkSpringPanel::Begin(panel->get_gameObject(), {0, -500, 0}, 8);
    RealFrame();
    spring->Update();
    // The frame's length is real time and varies, so the test bounds the position instead of
    // naming it.
    const float y = panel->get_transform()->get_localPosition().y;
    EXPECT_LT(y, 0.0f);
    EXPECT_GT(y, -500.0f);
    // The offset of this panel starts at zero and takes the opposite of the whole movement: a
    // panel at y = -30 would have an offset of 30.
    EXPECT_NEAR(panel->GetClipOffset().y, -y, 1e-4f);
    EXPECT_TRUE(spring->get_enabled());
}

TEST_F(SpringPanel, BeginAgainReplacesTheTargetAndDropsTheCallback)
{
    OE::GameObject* go = panel->get_gameObject();
    PelkSpringPanel* spring = PelkSpringPanel::Begin(go, {0, 40, 0}, 5);
    spring->whenArrived = Handler(&FirstArrived);
    // Switched off by hand so that the check below shows Begin turning the spring on again.
    spring->set_enabled(false);
    PelkSpringPanel* again = PelkSpringPanel::Begin(go, {10, 0, 0}, 12);
    EXPECT_EQ(again, spring) << "one spring panel per object";
    EXPECT_EQ(again->whenArrived, nullptr);
    EXPECT_TRUE(again->get_enabled());
    ExpectNear(again->targetPosition, {10, 0, 0});
    EXPECT_FLOAT_EQ(again->stiffness, 12);
    // A null object gives a null spring and no exception, so callers have to check the result.
    EXPECT_EQ(PelkSpringPanel::Begin(nullptr, {}, 1), nullptr);
}

TEST_F(SpringPanel, WithoutAPanelOnlyTheObjectMoves)
{
    OE::GameObject* bare = NewObject("Bare");
    PelkSpringPanel* spring = PelkSpringPanel::Begin(bare, {0.01f, 0, 0}, 10);
    spring->whenArrived = Handler(&FirstArrived);
    PelkSpringPanel::CallAdvance(spring);
    ExpectNear(bare->get_transform()->get_localPosition(), {0.01f, 0, 0});
    EXPECT_EQ(arrivals.size(), 1u);
    // TearDown destroys only the fixture's panel object, so this one is removed here.
    OE::Object::DestroyImmediate(bare);
}

}  // namespace PelkSpringPanelTests
