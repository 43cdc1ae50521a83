// orvane-test: own-program (links the application layer)
#include <gtest/gtest.h>

#include <vector>

#include "Classes/ScriptedTouches.h"

namespace ScriptedTouchesTests {

// Feeds made-up touch events to a ScriptedTouches and checks the touches it gives back frame by
// frame. Events go in through Apply, and ExpectFrame takes a frame with TakeFrame and compares it.
// Taking a frame changes the state: a lifted finger is given once with down false and is then
// gone, so the order and number of the frame checks matter.
TouchEventData Touch(int finger, double x, double y, bool down) { return {finger, x, y, down}; }

// Of the position only x is kept; the y passed to Touch is not compared.
struct Seen {
    int finger;
    float x;
    bool down;
};

std::vector<Seen> Frame(ScriptedTouches& touches)
{
    std::vector<Seen> seen;
    for (const HeadlessInputSource::Touch& touch : touches.TakeFrame())
        seen.push_back({touch.finger, touch.position.x, touch.down});
    return seen;
}

void ExpectFrame(ScriptedTouches& touches, const std::vector<Seen>& expected, const char* what)
{
    const std::vector<Seen> seen = Frame(touches);
    // A size mismatch leaves this function before the loop could index past the end of expected.
    // The calling test goes on.
    ASSERT_EQ(seen.size(), expected.size()) << what;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].finger, expected[i].finger) << what;
        EXPECT_FLOAT_EQ(seen[i].x, expected[i].x) << what;
        EXPECT_EQ(seen[i].down, expected[i].down) << what;
    }
}

}  // namespace ScriptedTouchesTests

using namespace ScriptedTouchesTests;

TEST(ScriptedFingers, AFingerStaysDownUntilLiftedThenEndsOnce)
{
    ScriptedTouches touches;
    EXPECT_TRUE(touches.Empty());
    touches.Apply(Touch(0, 10, 20, true));
    ExpectFrame(touches, {{0, 10, true}}, "put down");
    ExpectFrame(touches, {{0, 10, true}}, "held without a new touch");
    touches.Apply(Touch(0, 30, 20, true));
    ExpectFrame(touches, {{0, 30, true}}, "moved");
    // The lift has its own x, 35 after 30, which shows that the ended touch takes the place of the
    // lift and not of the last move.
    touches.Apply(Touch(0, 35, 20, false));
    ExpectFrame(touches, {{0, 35, false}}, "lifted where the lift says");
    EXPECT_TRUE(touches.Empty());
    ExpectFrame(touches, {}, "gone after its end");
}

TEST(ScriptedFingers, LiftingAFingerThatIsNotDownDoesNothing)
{
    ScriptedTouches touches;
    touches.Apply(Touch(3, 10, 20, false));
    EXPECT_TRUE(touches.Empty()) << "never down";
    touches.Apply(Touch(1, 10, 20, true));
    touches.Apply(Touch(1, 10, 20, false));
    // 99 differs from the 10 of the first lift, so a second lift that took effect would show.
    touches.Apply(Touch(1, 99, 20, false));
    ExpectFrame(touches, {{1, 10, false}}, "the second lift changes nothing");
    touches.Apply(Touch(1, 10, 20, false));
    EXPECT_TRUE(touches.Empty()) << "lifted again in a later frame";
}

TEST(ScriptedFingers, FingersComeInFingerOrderAndOffScreenPlacesAreKept)
{
    ScriptedTouches touches;
    touches.Apply(Touch(4, -50, -50, true));
    touches.Apply(Touch(1, 5000, 20, true));
    touches.Apply(Touch(2, 7, 20, true));
    // The fingers went down as 4, 1, 2 and are expected as 1, 2, 4.
    ExpectFrame(touches, {{1, 5000, true}, {2, 7, true}, {4, -50, true}}, "three fingers");
    touches.Apply(Touch(2, 7, 20, false));
    ExpectFrame(touches, {{1, 5000, true}, {2, 7, false}, {4, -50, true}}, "one lifted");
    ExpectFrame(touches, {{1, 5000, true}, {4, -50, true}}, "the others stay");
}
