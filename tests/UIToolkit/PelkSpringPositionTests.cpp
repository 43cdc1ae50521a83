// orvane-test: game-scripts
// The spring position: its millisecond steps towards the target, the snap
// distance fixed at the start (local and world space), the finish callback
// and message under `current` (not guarded against nesting), Begin's
// retargeting, a paused clock, and targets or strengths that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkSpringPositionTests {

namespace OE = OrvaneEngine;
using OE::Vector3;
using Pelk::PelkSpringPosition;

// Drives the spring by hand: a test places an object, gets a spring from Begin, calls Start, then
// ticks the scene clock and calls Update once a frame. Finish callbacks and messages append short
// texts to one shared list, so comparing the list checks both which notifications came and in what
// order. The static `current` is the other shared state; the recorders look at it while they run,
// and the tests look at it again afterwards. Both are reset before each test.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void RecordFinish()
{
    // The text depends on `current`, so a test that expects "finished" also checks that the spring
    // was published during the callback.
    Calls().push_back(PelkSpringPosition::current != nullptr ? "finished" : "finished without current");
}

// Receives the finish message.
class SpringReceiver : public OE::ScriptBehaviour {
public:
    void SpringDone(PelkSpringPosition* spring)
    {
        // "message" is recorded only if `current` still names the sending spring, which means it
        // may not be cleared between the callback and the message.
        Calls().push_back(spring == PelkSpringPosition::current ? "message" : "message without current");
    }
};

class SpringPosition : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        Calls().clear();
        // A static outlives the fixture, so a value left by a failed test would otherwise reach
        // the next one.
        PelkSpringPosition::current = nullptr;
    }
    // A started spring on a new object at the local position.
    PelkSpringPosition* NewSpring(Vector3 from, Vector3 target, float strength, OE::GameObject* parent = nullptr)
    {
        OE::GameObject* go = parent == nullptr ? Root("Spring") : RaceTests::NewObject("Spring", parent);
        // The position is set before Begin and Start, because the snap distance comes from how far
        // the spring has to go.
        go->get_transform()->set_localPosition(from);
        PelkSpringPosition* spring = PelkSpringPosition::Begin(go, target, strength);
        spring->Start();
        return spring;
    }
    // One frame of the given time with the spring's update.
    void Step(PelkSpringPosition* spring, double seconds)
    {
        // The clock moves first, so that Update sees the new frame's time step.
        Tick(seconds);
        spring->Update();
    }
    static Vector3 Local(PelkSpringPosition* spring) { return spring->get_transform()->get_localPosition(); }
    static Vector3 World(PelkSpringPosition* spring) { return spring->get_transform()->get_position(); }
};

TEST_F(SpringPosition, SnapsOnceWithinTheDistanceFixedAtItsStart)
{
    struct Case {
        bool worldSpace;
        float snapDistance;  // 100 × sqrt(0.00001) or sqrt(0.001)
    };
    for (const Case c : {Case{false, 0.316228f}, Case{true, 3.16228f}})
    {
        OE::GameObject* parent = Root("Parent");
        // The offset of 50 keeps local and world positions apart. Both cases still start 100 units
        // from their target: 0 to 100 in local space, 50 to 150 in world space.
        parent->get_transform()->set_position(Vector3(50, 0, 0));
        PelkSpringPosition* spring = NewSpring({0, 0, 0}, c.worldSpace ? Vector3(150, 0, 0) : Vector3(100, 0, 0), 10.0f, parent);
        // NewSpring has already called Start with this flag unset. The expected world distance of
        // 3.16 is 100 × sqrt(0.001), measured in world space, so the flag has to count when the
        // first Update runs.
        spring->worldSpace = c.worldSpace;
        int frames = 0;
        // The frame limit ends the loop if the spring never arrives; the check after the loop then
        // fails.
        while (spring->get_enabled() && frames < 1000)
        {
            const Vector3 before = c.worldSpace ? World(spring) : Local(spring);
            // Worked out before the step with the same helper, strength and time step, so it is
            // where the spring would stand without a snap.
            const Vector3 expected = Pelk::PelkMathUtil::SpringApproach(before, spring->target, 10.0f, 0.02f);
            const float remaining = std::fabs(spring->target.x - expected.x);
            Step(spring, 0.02);
            ++frames;
            const Vector3 now = c.worldSpace ? World(spring) : Local(spring);
            // A band of 0.1 percent on either side of the limit is left unchecked, since rounding
            // may decide it either way. In local space it runs from about 0.3159 to 0.3165. Below
            // it the spring must sit exactly on the target and be off; above it the spring must be
            // running at the computed position.
            if (remaining <= c.snapDistance * 0.999f)
            {
                EXPECT_FALSE(spring->get_enabled()) << "world " << c.worldSpace << " at " << remaining;
                EXPECT_EQ(now, spring->target);
            }
            else if (remaining > c.snapDistance * 1.001f)
            {
                EXPECT_TRUE(spring->get_enabled()) << "world " << c.worldSpace << " at " << remaining;
                EXPECT_NEAR(now.x, expected.x, 1e-3f);
            }
        }
        EXPECT_FALSE(spring->get_enabled()) << "world " << c.worldSpace;
        // Guards against a spring that jumps to its target early, which would leave the loop with
        // hardly anything to compare.
        EXPECT_GT(frames, 10) << "a spring of strength 10 takes a while";
    }
}

TEST_F(SpringPosition, StartedOnItsTargetEndsAtOnceWithItsCallback)
{
    PelkSpringPosition* spring = NewSpring({5, 5, 0}, {5, 5, 0}, 10.0f);
    spring->onFinished = PelkSpringPosition::OnFinished::New(&RecordFinish);
    // The distance at the start is zero and so is the snap distance. The spring still has to
    // finish, which needs a comparison that accepts equality.
    Step(spring, 0.02);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_EQ(Local(spring), Vector3(5, 5, 0));
    EXPECT_EQ(Calls(), std::vector<std::string>{"finished"});
    EXPECT_EQ(PelkSpringPosition::current, nullptr);
}

TEST_F(SpringPosition, AStrengthOfAThousandOrMoreArrivesInTheFirstFrame)
{
    for (float strength : {1000.0f, 5000.0f})
    {
        PelkSpringPosition* spring = NewSpring({0, 0, 0}, {300, -40, 2}, strength);
        // The comparison below is exact on all three axes, so the spring must be set to the target
        // and not merely come near it.
        Step(spring, 0.016);
        EXPECT_FALSE(spring->get_enabled()) << strength;
        EXPECT_EQ(Local(spring), Vector3(300, -40, 2)) << strength;
    }
}

TEST_F(SpringPosition, APausedClockWaitsUnlessTheSpringIgnoresTheTimeScale)
{
    PelkSpringPosition* paused = NewSpring({0, 0, 0}, {100, 0, 0}, 10.0f);
    PelkSpringPosition* unscaled = NewSpring({0, 0, 0}, {100, 0, 0}, 10.0f);
    unscaled->ignoreTimeScale = true;
    time->SetTimeScale(0.0f);
    // Step ticks the shared clock once with a scale of zero. The second spring is then updated in
    // the same frame without another tick, so the two differ only in their flag.
    Step(paused, 0.02);
    unscaled->Update();
    EXPECT_EQ(Local(paused), Vector3(0, 0, 0));
    EXPECT_TRUE(paused->get_enabled());
    EXPECT_GT(Local(unscaled).x, 0.0f);
}

TEST_F(SpringPosition, BeginOnAMovingSpringRetargetsWithoutTheOldCallback)
{
    PelkSpringPosition* spring = NewSpring({0, 0, 0}, {100, 0, 0}, 10.0f);
    spring->onFinished = PelkSpringPosition::OnFinished::New(&RecordFinish);
    // One frame at strength 10 leaves the spring under way, so the second Begin meets a spring
    // that is still moving.
    Step(spring, 0.02);
    ASSERT_TRUE(spring->get_enabled());
    PelkSpringPosition* again = PelkSpringPosition::Begin(spring->get_gameObject(), Vector3(0, 50, 0), 20.0f);
    EXPECT_EQ(again, spring);
    EXPECT_EQ(spring->onFinished, nullptr);
    EXPECT_EQ(spring->strength, 20.0f);
    // At most 500 frames of 0.02, ten seconds of clock time, so a spring that never arrives fails
    // the test without hanging it.
    for (int i = 0; i < 500 && spring->get_enabled(); ++i)
        Step(spring, 0.02);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_EQ(Local(spring), Vector3(0, 50, 0));
    // The spring did arrive, so an empty list shows that the old callback was dropped and not just
    // delayed.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SpringPosition, BeginKeepsTheFlagsAndAddsASpringWhereThereIsNone)
{
    OE::GameObject* go = Root("Plain");
    PelkSpringPosition* spring = PelkSpringPosition::Begin(go, Vector3(1, 2, 3), 7.0f);
    ASSERT_TRUE(OE::Object::op_Implicit(spring));
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_EQ(spring->target, Vector3(1, 2, 3));
    spring->worldSpace = true;
    spring->ignoreTimeScale = true;
    // Switched off so that the next Begin has to turn it on again; the other two flags are set to
    // non-default values to show they are kept.
    spring->set_enabled(false);
    PelkSpringPosition::Begin(go, Vector3(4, 5, 6), 8.0f);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_TRUE(spring->worldSpace);
    EXPECT_TRUE(spring->ignoreTimeScale);
    // The null object raises a script exception here, whereas PelkSpringPanel::Begin answers it
    // with null.
    EXPECT_THROW(PelkSpringPosition::Begin(nullptr, Vector3(0, 0, 0), 1.0f), ScriptException);
}

TEST_F(SpringPosition, TheFinishMessageGoesToItsTargetAfterTheCallback)
{
    SpringReceiver* receiver = RaceTests::Add<SpringReceiver>(Root("Receiver"));
    // Start and target are the same, so a single step finishes the spring and sends both
    // notifications.
    PelkSpringPosition* spring = NewSpring({0, 0, 0}, {0, 0, 0}, 10.0f);
    spring->onFinished = PelkSpringPosition::OnFinished::New(&RecordFinish);
    spring->finishMessageTarget = receiver->get_gameObject();
    spring->finishMessageName = ScriptString::NewUtf8("SpringDone");
    Step(spring, 0.02);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"finished", "message"}));

    // An empty message name or a method nobody has sends nothing and raises nothing.
    for (const char* name : {"", "NoSuchMethod"})
    {
        Calls().clear();
        // Begin turns the finished spring on again and drops the callback set above, while the
        // message target stays. Whatever reached the list now could only be a message.
        PelkSpringPosition::Begin(spring->get_gameObject(), Vector3(0, 0, 0), 10.0f);
        spring->finishMessageName = ScriptString::NewUtf8(name);
        Step(spring, 0.02);
        EXPECT_TRUE(Calls().empty()) << name;
        EXPECT_FALSE(spring->get_enabled()) << name;
    }
}

// A spring finishing inside another spring's callback notifies too: the
// springs do not guard against nesting, and current is cleared after each.
PelkSpringPosition* inner = nullptr;
void FinishInner()
{
    Calls().push_back("outer");
    // Runs the inner spring's whole finish while the outer one is still inside its callback, with
    // `current` set to the outer spring.
    inner->Update();
    Calls().push_back(PelkSpringPosition::current == nullptr ? "current cleared" : "current kept");
}

TEST_F(SpringPosition, AFinishInsideAnotherFinishStillNotifies)
{
    PelkSpringPosition* outer = NewSpring({0, 0, 0}, {0, 0, 0}, 10.0f);
    inner = NewSpring({1, 0, 0}, {1, 0, 0}, 10.0f);
    outer->onFinished = PelkSpringPosition::OnFinished::New(&FinishInner);
    inner->onFinished = PelkSpringPosition::OnFinished::New(&RecordFinish);
    // Only the outer spring is stepped; the callback updates the inner one. The inner finish
    // clears `current`, so the outer callback sees null after it instead of its own spring.
    Step(outer, 0.02);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"outer", "finished", "current cleared"}));
    EXPECT_FALSE(inner->get_enabled());
}

// Global so that the callback, which takes no arguments, can reach the spring that is calling it.
PelkSpringPosition* doomed = nullptr;
void DestroyDoomed() { OE::Object::DestroyImmediate(doomed->get_gameObject()); }

TEST_F(SpringPosition, AFinishCallbackMayDestroyTheSpringsObject)
{
    OE::GameObject* go = RaceTests::NewObject("Doomed");
    go->get_transform()->set_localPosition(Vector3(2, 0, 0));
    doomed = PelkSpringPosition::Begin(go, Vector3(2, 0, 0), 10.0f);
    doomed->Start();
    doomed->onFinished = PelkSpringPosition::OnFinished::New(&DestroyDoomed);
    LogRecorder log;
    Tick(0.02);
    // The object is gone when the callback returns, so Update must not use the engine object after
    // notifying.
    EXPECT_NO_THROW(doomed->Update());
    // The script pointer can still be tested after the destroy: op_Implicit turns false although
    // the pointer itself is not null.
    EXPECT_FALSE(OE::Object::op_Implicit(doomed));
    EXPECT_TRUE(LogRecorder::Entries().empty());
}

TEST_F(SpringPosition, ATargetOrStrengthThatIsNotFiniteStopsTheSpringWithAnError)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* what;
        Vector3 target;
        float strength;
    };
    for (const Case& c : {Case{"NaN target", {nan, 0, 0}, 10.0f}, Case{"infinite target", {0, -inf, 0}, 10.0f},
                          Case{"NaN strength", {10, 0, 0}, nan}, Case{"infinite strength", {10, 0, 0}, inf}})
    {
        PelkSpringPosition* spring = NewSpring({3, 4, 0}, c.target, c.strength);
        // Renamed so that the check below can find the object's name in the logged message.
        spring->get_gameObject()->set_name(ScriptString::NewUtf8("Broken spring"));
        // Created after the setup, so that the single expected entry comes from the step.
        LogRecorder log;
        Step(spring, 0.02);
        // The position has to be exactly the old one: one NaN written to the transform would fail
        // this comparison.
        EXPECT_EQ(Local(spring), Vector3(3, 4, 0)) << c.what;
        EXPECT_FALSE(spring->get_enabled()) << c.what;
        ASSERT_EQ(LogRecorder::Entries().size(), 1u) << c.what;
        EXPECT_NE(LogRecorder::Entries()[0].message.find("Broken spring"), std::string::npos) << c.what;
    }
    // A negative strength does not move.
    PelkSpringPosition* negative = NewSpring({0, 0, 0}, {10, 0, 0}, -5.0f);
    Step(negative, 0.02);
    EXPECT_EQ(Local(negative), Vector3(0, 0, 0));
    // Unlike the values above, a negative strength is not an error: the spring stands still and
    // keeps running.
    EXPECT_TRUE(negative->get_enabled());
}

}  // namespace PelkSpringPositionTests

// Registers SpringDone by name, since the finish message picks its method by a string.
ORVANE_SCRIPT_CLASS(PelkSpringPositionTests::SpringReceiver, OrvaneEngine::ScriptBehaviour, METHOD(SpringDone));
