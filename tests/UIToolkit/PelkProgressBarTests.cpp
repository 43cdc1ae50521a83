// orvane-test: game-scripts
// Progress bars, sliders and scroll bars: stepped values, when a change
// refreshes and notifies, the draw regions and handle positions of the four
// directions, filled sprites, the hidden fill, the key steps, the legacy
// formats, alpha and colliders, the scroll bar's thumb, the event
// listeners the slider hooks and real touches dragging the value, and scene
// data and calls with bad values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "Scripts/EngineApi/Collider.h"
#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkTestSprite.h"
#include "UIToolkit/UICameraTestScene.h"

namespace PelkProgressBarTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Direction = Pelk::PelkProgressBar::FillDirection;
using OE::KeyCode;
using OE::Vector2;
using OE::Vector3;
using OE::Vector4;
using Pelk::PelkProgressBar;
using Pelk::PelkScrollBar;
using Pelk::PelkSlider;
using PelkTests::PelkTestQuad;
using PelkTests::PelkTestSprite;

// NaN compares false with everything, so a clamp built only from "less than" and "greater than"
// tests would let it through; the rows in the bad-input test rely on that.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the bars' callbacks saw.
struct Heard {
    // Counts onChange calls from whichever bars NewBar made, so a test with two bars has to work
    // out which one notified from current.
    int changes = 0;
    int dragEnds = 0;
    // A copy of PelkProgressBar::current taken during the callback, because the static is null
    // again once set_value returns.
    PelkProgressBar* current = nullptr;
    // Set by the first bar's callback while it runs, when given.
    PelkProgressBar* other = nullptr;
    float otherValue = 0.0f;
};
// The handlers are plain functions without a context argument, so what they record has to live in
// a global. SetUp and TearDown both reset it, otherwise counts and bar pointers would carry over
// between tests.
Heard s_Heard;

void CountChange()
{
    ++s_Heard.changes;
    // Recorded before the nested set below. If the other bar did notify from inside this call, it
    // would raise the count again and overwrite current, which is how the nesting test would
    // notice.
    s_Heard.current = PelkProgressBar::current;
    if (s_Heard.other != nullptr)
        s_Heard.other->set_value(s_Heard.otherValue);
}
void CountDragEnd() { ++s_Heard.dragEnds; }

std::string Text(Vector4 v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ", " +
           std::to_string(v.w) + ")";
}

// Compares the four components with an absolute tolerance of 1e-5 and prints both regions on
// failure. A NaN component fails as well, since its comparison is false.
void ExpectRegion(Pelk::PelkWidget* w, Vector4 expected)
{
    const Vector4 r = w->get_drawRegion();
    EXPECT_TRUE(std::fabs(r.x - expected.x) < 1e-5f && std::fabs(r.y - expected.y) < 1e-5f &&
                std::fabs(r.z - expected.z) < 1e-5f && std::fabs(r.w - expected.w) < 1e-5f)
        << Text(r) << " expected " << Text(expected);
}

// A bar at the world origin (the camera's screen centre, 200, 150) with a
// fill quad of 200 × 40 on a child and a handle child of the bar.
class ProgressBarScene : public UICameraTestScene::Scene {
protected:
    void SetUp() override
    {
        UICameraTestScene::Scene::SetUp();
        s_Heard = Heard();
    }
    void TearDown() override
    {
        // A test can leave the static set, for example when it assigns it by hand to imitate a
        // running notification. A stale value would silence bars in later tests and point to a
        // destroyed bar.
        PelkProgressBar::current = nullptr;
        s_Heard = Heard();
        UICameraTestScene::Scene::TearDown();
    }

    // Builds a bar by writing its fields directly instead of calling the setters, so nothing is
    // refreshed or notified yet. The bar has not started either: that happens in the first
    // Frame(), so a test can still swap widgets, add colliders or write scene data before it.
    template <class T = PelkProgressBar>
    T* NewBar(Direction direction = Direction::LeftToRight, bool withHandle = true)
    {
        // The bar's own panel: no toolkit root (with its camera) is made.
        OE::GameObject* go = Root("Bar");
        Add<Pelk::UIPanel>(go);
        auto* bar = Add<T>(go);
        // Overwritten by every call, so fill belongs to the newest bar. A test that needs an
        // earlier bar's fill must save the pointer first.
        fill = Add<PelkTestQuad>(NewObject("Fill", go));
        // Centred on the bar, this spans x -100 to 100 and y -20 to 20, so a left-to-right value v
        // has its edge at -100 + 200 × v. The expected positions in the tests below build on these
        // numbers.
        fill->SetSize(200, 40);
        bar->fillWidget = fill;
        bar->fillDirection = direction;
        if (withHandle)
            bar->handle = NewObject("Handle", go)->get_transform();
        Pelk::EventDelegate::Add(bar->onChange, Pelk::EventDelegate::Handler::New(&CountChange));
        bar->dragEnded = PelkProgressBar::DragEndedHandler::New(&CountDragEnd);
        return bar;
    }
    static Vector3 HandleAt(PelkProgressBar* bar) { return bar->handle->get_localPosition(); }

    PelkTestQuad* fill = nullptr;
};

// ---- Stepped values, refreshes and notifications ----

TEST_F(ProgressBarScene, SteppedValuesRoundHalvesToEven)
{
    struct Row {
        int32_t steps;
        float raw;
        float read;
    };
    // N steps make N - 1 intervals: with 5 steps 0.375 × 4 = 1.5 rounds to 2 and reads 0.5, 0.625
    // × 4 = 2.5 also rounds to 2, and 0.125 × 4 = 0.5 rounds to 0. Counts of 1 or less leave the
    // value unstepped. The INT_MIN row matters because subtracting 1 before checking the count
    // would overflow.
    const Row rows[] = {
        {5, 0.375f, 0.5f},  {5, 0.625f, 0.5f},  {5, 0.125f, 0.0f},   {5, 0.13f, 0.25f}, {0, 0.3f, 0.3f},
        {1, 0.3f, 0.3f},    {2, 0.5f, 0.0f},    {2, 0.51f, 1.0f},    {3, 0.75f, 1.0f},  {21, 0.5f, 0.5f},
        {-4, 0.3f, 0.3f},   {INT_MIN, 0.3f, 0.3f}, {INT_MAX, 0.3f, 0.3f},
    };
    auto* bar = NewBar();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.steps) + " steps, raw " + std::to_string(row.raw));
        bar->stepCount = row.steps;
        // Written straight to the field, since the stepping happens when the value is read and not
        // when it is stored.
        bar->value = row.raw;
        EXPECT_NEAR(bar->get_value(), row.read, 1e-6f);
    }
}

TEST_F(ProgressBarScene, ASetThatKeepsTheSteppedValueNeitherRefreshesNorNotifies)
{
    auto* bar = NewBar();
    bar->stepCount = 5;
    // A new bar holds 1, so this is a real change and notifies even though no frame has run.
    bar->set_value(0.5f);
    EXPECT_EQ(s_Heard.changes, 1);
    EXPECT_EQ(s_Heard.current, bar);
    EXPECT_EQ(PelkProgressBar::current, nullptr);
    ExpectRegion(fill, {0, 0, 0.5f, 1});

    fill->set_drawRegion(Vector4(0, 0, 0.9f, 1));  // a refresh would undo it
    // 0.55 × 4 = 2.2 rounds to 2, which is still 0.5. The comparison is between stepped values, so
    // the altered region above must survive.
    bar->set_value(0.55f);
    EXPECT_EQ(bar->value, 0.55f) << "the raw value is stored";
    EXPECT_EQ(bar->get_value(), 0.5f);
    EXPECT_EQ(s_Heard.changes, 1);
    ExpectRegion(fill, {0, 0, 0.9f, 1});

    // 0.7 × 4 = 2.8 rounds to 3, so the stepped value moves to 0.75 and the region is drawn from
    // that and not from the raw 0.7.
    bar->set_value(0.7f);
    EXPECT_EQ(s_Heard.changes, 2);
    ExpectRegion(fill, {0, 0, 0.75f, 1});
}

TEST_F(ProgressBarScene, StartNotifiesOnceForAValueThatNeverChanged)
{
    auto* bar = NewBar();
    // The first frame runs Start, which draws and announces the initial value of 1. The second
    // frame below shows that this is not repeated.
    Frame();
    EXPECT_EQ(s_Heard.changes, 1);
    EXPECT_EQ(s_Heard.current, bar);
    Frame();
    EXPECT_EQ(s_Heard.changes, 1);
    ExpectRegion(fill, {0, 0, 1, 1});
}

TEST_F(ProgressBarScene, ABarSetInAnotherBarsNotificationUpdatesButIsSilent)
{
    auto* first = NewBar();
    // Kept because the next NewBar call replaces fill.
    PelkTestQuad* firstFill = fill;
    auto* second = NewBar();
    Frame();  // both start and notify once
    ASSERT_EQ(s_Heard.changes, 2);
    s_Heard.other = second;
    s_Heard.otherValue = 0.25f;
    // The first bar's notification runs CountChange, which sets the second bar while current still
    // points to the first. A bar that finds current already set refreshes its widgets but does not
    // call its own handlers, so two linked bars cannot notify each other endlessly.
    first->set_value(0.5f);
    EXPECT_EQ(s_Heard.changes, 3) << "only the first bar notified";
    EXPECT_EQ(s_Heard.current, first);
    EXPECT_EQ(second->get_value(), 0.25f);
    ExpectRegion(fill, {0, 0, 0.25f, 1});
    ExpectRegion(firstFill, {0, 0, 0.5f, 1});
    EXPECT_EQ(PelkProgressBar::current, nullptr);
}

TEST_F(ProgressBarScene, AnInactiveBarRefreshesWithoutNotifying)
{
    auto* bar = NewBar();
    // Disabled before the set, so the drawing below comes from set_value itself and not from a
    // frame update.
    bar->set_enabled(false);
    bar->set_value(0.25f);
    ExpectRegion(fill, {0, 0, 0.25f, 1});
    EXPECT_EQ(s_Heard.changes, 0);
}

// ---- Drawing: directions, filled sprites, the hidden fill ----

TEST_F(ProgressBarScene, EachDirectionSetsItsDrawRegionAndPlacesTheHandle)
{
    struct Row {
        Direction direction;
        Vector4 region;
        Vector3 handle;
    };
    // Fill corners (-100, -20) .. (100, 20); value 0.25.
    const Row rows[] = {
        {Direction::LeftToRight, {0, 0, 0.25f, 1}, {-50, 0, 0}},
        {Direction::RightToLeft, {0.75f, 0, 1, 1}, {50, 0, 0}},
        {Direction::BottomToTop, {0, 0, 1, 0.25f}, {0, -10, 0}},
        {Direction::TopToBottom, {0, 0.75f, 1, 1}, {0, 10, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.direction));
        auto* bar = NewBar(row.direction);
        bar->set_value(0.25f);
        ExpectRegion(fill, row.region);
        ExpectNear(HandleAt(bar), row.handle);
        // Relies on the two horizontal directions having the enum values 0 and 1.
        EXPECT_EQ(bar->get_isHorizontal(), static_cast<int>(row.direction) < 2);
    }
}

TEST_F(ProgressBarScene, TheHandleLandsOnWholeUnitsInsideTheBorderAndMovesOnlyPastATolerance)
{
    auto* bar = NewBar();
    // The edge is at -12.5 and the next one at -37.5. Both are halves and go to the even
    // neighbour, -12 and -38, so the handle rounds the same way as the stepped values.
    bar->set_value(0.4375f);  // -100 + 87.5
    ExpectNear(HandleAt(bar), {-12, 0, 0});
    bar->set_value(0.3125f);  // -37.5
    ExpectNear(HandleAt(bar), {-38, 0, 0});

    // A sprite with borders 10 left, 4 bottom, 20 right, 8 top: the edge runs
    // from x -90 to 80 at y (-16 + 12) / 2.
    auto* sprite = Add<PelkTestSprite>(NewObject("Bordered", bar->get_gameObject()));
    sprite->SetSize(200, 40);
    // The usable area is x -100 + 10 = -90 to 100 - 20 = 80 and y -20 + 4 = -16 to 20 - 8 = 12.
    // The value is still 0.3125 from above.
    sprite->spriteBorder = Vector4(10, 4, 20, 8);
    // Changing the widget only marks the bar dirty; the handle moves when the next frame refreshes
    // it and clears the mark.
    bar->set_fillWidget(sprite);
    EXPECT_TRUE(bar->dirty);
    Frame();
    EXPECT_FALSE(bar->dirty);
    ExpectNear(HandleAt(bar), {-37, -2, 0});  // -90 + 170 × 0.3125 = -36.875

    // Without a parent the handle takes the world position itself.
    bar->handle->SetParent(nullptr);
    bar->handle->set_position(Vector3(5, 5, 5));
    bar->PlaceHandle(Vector3(5, 5, 5.000001f));
    ExpectNear(bar->handle->get_position(), {5, 5, 5});
    // No rounding happens on this path: the halves come back as given, unlike a position worked
    // out from the fill.
    bar->PlaceHandle(Vector3(1.5f, 2.5f, 3));
    ExpectNear(bar->handle->get_position(), {1.5f, 2.5f, 3});
    // Once detached, the handle is no longer destroyed together with the bar's object, so the test
    // removes it itself.
    OE::Object::DestroyImmediate(bar->handle->get_gameObject());
}

TEST_F(ProgressBarScene, AValueBelowAThousandthHidesAPlainFillAfterPlacingTheHandle)
{
    auto* bar = NewBar();
    // The edge is at -100 + 200 × 0.0005 = -99.9, which rounds to -100. The handle has to be
    // placed even though the fill is hidden, or it would stay where the last visible value left
    // it.
    bar->set_value(0.0005f);
    EXPECT_FALSE(fill->get_enabled());
    ExpectNear(HandleAt(bar), {-100, 0, 0});
    bar->set_value(0.5f);
    EXPECT_TRUE(fill->get_enabled());
}

TEST_F(ProgressBarScene, AFilledSpriteFollowsTheValueByItsFillAmount)
{
    struct Row {
        Pelk::FillSweep sweep;
        Direction direction;
        Pelk::FillSweep sweepAfter;
        bool invertAfter;
    };
    // A straight sweep is turned to match the bar's axis and inverted for the two reversed
    // directions. An arc sweep has no axis to match, so both its direction and its invert flag
    // stay untouched.
    const Row rows[] = {
        {Pelk::FillSweep::AlongX, Direction::TopToBottom, Pelk::FillSweep::AlongY, true},
        {Pelk::FillSweep::AlongY, Direction::LeftToRight, Pelk::FillSweep::AlongX, false},
        {Pelk::FillSweep::AlongX, Direction::RightToLeft, Pelk::FillSweep::AlongX, true},
        {Pelk::FillSweep::Arc360, Direction::TopToBottom, Pelk::FillSweep::Arc360, false},
        {Pelk::FillSweep::Arc90, Direction::RightToLeft, Pelk::FillSweep::Arc90, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.sweep));
        auto* bar = NewBar(row.direction);
        auto* sprite = Add<PelkTestSprite>(NewObject("Filled", bar->get_gameObject()));
        sprite->spriteType = Pelk::SpriteType::Partial;
        sprite->fillDirection = row.sweep;
        bar->fillWidget = sprite;
        // Below the 0.001 limit that hides a plain fill. A filled sprite shows the value through
        // fillAmount alone, so it stays enabled and its draw region stays whole; cropping both
        // would apply the value twice.
        bar->set_value(0.0002f);
        EXPECT_EQ(sprite->fillDirection, row.sweepAfter);
        EXPECT_EQ(sprite->invertFill, row.invertAfter);
        EXPECT_FLOAT_EQ(sprite->fillAmount, 0.0002f);
        EXPECT_TRUE(sprite->get_enabled()) << "a filled sprite is never hidden";
        ExpectRegion(sprite, {0, 0, 1, 1});
    }
}

TEST_F(ProgressBarScene, ADirectionChangeRefreshesAtOnce)
{
    auto* bar = NewBar();
    bar->set_value(0.25f);
    // No Frame() follows, so the new region must come from the setter itself.
    bar->set_fillDirection(Direction::BottomToTop);
    ExpectRegion(fill, {0, 0, 1, 0.25f});
}

// ---- Points to values ----

TEST_F(ProgressBarScene, LocalPointsMapAlongTheFill)
{
    struct Row {
        Direction direction;
        Vector2 point;
        float value;
    };
    // The point's distance along the fill is divided by its length: (-50 + 100) / 200 = 0.25, or 1
    // - 0.25 for the reverse direction, and (10 + 20) / 40 = 0.75 going up. The other coordinate
    // is ignored. The last row gives (300 + 100) / 200 = 2, so this mapping does not clamp;
    // set_value does that when it stores the result.
    const Row rows[] = {
        {Direction::LeftToRight, {-50, 7}, 0.25f}, {Direction::RightToLeft, {-50, 7}, 0.75f},
        {Direction::BottomToTop, {30, 10}, 0.75f}, {Direction::TopToBottom, {30, 10}, 0.25f},
        {Direction::LeftToRight, {300, 0}, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.direction));
        auto* bar = NewBar(row.direction);
        EXPECT_FLOAT_EQ(PelkProgressBar::CallValueAtLocalPoint(bar, row.point), row.value);
    }
    auto* bare = NewBar();
    bare->fillWidget = nullptr;
    bare->set_value(0.3f);
    EXPECT_FLOAT_EQ(PelkProgressBar::CallValueAtLocalPoint(bare, {50, 0}), 0.3f) << "no fill: the value";
}

TEST_F(ProgressBarScene, ScreenPointsMapThroughTheBarsPlane)
{
    auto* bar = NewBar();
    bar->get_transform()->set_position(Vector3(20, 0, 0));
    // The bar's centre is now at screen x 220, so x 270 is 50 units right of it: (50 + 100) / 200
    // = 0.75. Without taking the bar's position into account the answer would be 0.85.
    EXPECT_FLOAT_EQ(bar->ValueAtScreenPoint(Vector2(220 + 50, 150)), 0.75f);
    // Behind the camera the ray misses the bar's plane: the value.
    bar->set_value(0.4f);
    bar->get_transform()->set_position(Vector3(0, 0, -200));
    EXPECT_FLOAT_EQ(bar->ValueAtScreenPoint(Vector2(300, 150)), 0.4f);
}

// ---- Keys ----

TEST_F(ProgressBarScene, ArrowKeysStepAlongTheDirection)
{
    struct Row {
        Direction direction;
        int32_t steps;
        KeyCode key;
        float after;  // from 0.5
    };
    // A bar without steps moves by 0.125, and a count of 1 is treated the same. Otherwise a key
    // moves one interval of 1 / (steps - 1): 0.25 for 5 steps and 0.5 for 3. Arrows across the
    // bar's axis, other keys and a direction outside the enum change nothing.
    const Row rows[] = {
        {Direction::LeftToRight, 0, KeyCode::RightArrow, 0.625f},
        {Direction::LeftToRight, 1, KeyCode::LeftArrow, 0.375f},
        {Direction::RightToLeft, 0, KeyCode::LeftArrow, 0.625f},
        {Direction::RightToLeft, 0, KeyCode::RightArrow, 0.375f},
        {Direction::BottomToTop, 0, KeyCode::UpArrow, 0.625f},
        {Direction::BottomToTop, 0, KeyCode::DownArrow, 0.375f},
        {Direction::TopToBottom, 0, KeyCode::DownArrow, 0.625f},
        {Direction::TopToBottom, 0, KeyCode::UpArrow, 0.375f},
        {Direction::LeftToRight, 5, KeyCode::RightArrow, 0.75f},
        {Direction::LeftToRight, 3, KeyCode::LeftArrow, 0.0f},
        {Direction::LeftToRight, 0, KeyCode::UpArrow, 0.5f},
        {Direction::BottomToTop, 0, KeyCode::RightArrow, 0.5f},
        {Direction::LeftToRight, 0, KeyCode::Space, 0.5f},
        {static_cast<Direction>(7), 0, KeyCode::RightArrow, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.direction)) + " key " +
                     std::to_string(static_cast<int>(row.key)));
        auto* slider = NewBar<PelkSlider>(row.direction);
        slider->stepCount = row.steps;
        slider->value = 0.5f;
        slider->OnKey(row.key);
        EXPECT_FLOAT_EQ(slider->get_value(), row.after);
    }
    auto* off = NewBar<PelkSlider>();
    off->value = 0.5f;
    off->set_enabled(false);
    off->OnKey(KeyCode::RightArrow);
    EXPECT_EQ(off->get_value(), 0.5f) << "a disabled slider ignores keys";
}

// ---- Legacy formats ----

TEST_F(ProgressBarScene, LegacyDirectionsConvertOnceAtStart)
{
    struct Row {
        bool scrollBar;
        int32_t direction;
        bool inverted;
        Direction converted;
    };
    // The old format held an axis and an inverted flag. Horizontal converts alike for both types,
    // but vertical is opposite: a plain vertical slider fills from the bottom while a plain
    // vertical scroll bar runs from the top.
    const Row rows[] = {
        {false, 0, false, Direction::LeftToRight}, {false, 0, true, Direction::RightToLeft},
        {false, 1, false, Direction::BottomToTop}, {false, 1, true, Direction::TopToBottom},
        {true, 0, false, Direction::LeftToRight},  {true, 0, true, Direction::RightToLeft},
        {true, 1, false, Direction::TopToBottom},  {true, 1, true, Direction::BottomToTop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scrollBar ? "scroll bar " : "slider ") + std::to_string(row.direction) +
                     (row.inverted ? " inverted" : ""));
        PelkSlider* bar = row.scrollBar ? NewBar<PelkScrollBar>() : NewBar<PelkSlider>();
        bar->legacyInverted = row.inverted;
        // A scroll bar reads its direction and value from legacy fields of its own, so each type
        // is given its data where its conversion looks for it.
        if (auto* scroll = ScriptCasts::TestCast<PelkScrollBar>(bar)) {
            scroll->legacyScrollDirection = row.direction;
            scroll->legacyScroll = 0.25f;
        } else {
            bar->legacyDirection = row.direction;
            bar->legacyValue = 0.25f;
            // Cleared so that the conversion has to find the fill again through the legacy
            // foreground transform.
            bar->fillWidget = nullptr;
            bar->legacyForeground = fill->get_transform();
        }
        // The conversion runs in Start. It also overwrites the legacy direction with a marker,
        // which is what stops it from running again.
        Frame();
        EXPECT_EQ(bar->fillDirection, row.converted);
        EXPECT_EQ(bar->value, 0.25f);
        EXPECT_EQ(bar->fillWidget, fill);
        EXPECT_EQ(bar->legacyDirection, PelkSlider::kLegacyConverted);
        if (auto* scroll = ScriptCasts::TestCast<PelkScrollBar>(bar))
            EXPECT_EQ(scroll->legacyScrollDirection, PelkSlider::kLegacyConverted);
        // If the marker were ignored, OnValidate would convert again and replace the current value
        // with 0.9.
        bar->legacyValue = 0.9f;
        bar->OnValidate();
        EXPECT_EQ(bar->value, 0.25f) << "converted once";
    }
}

// ---- Alpha and colliders ----

TEST_F(ProgressBarScene, AlphaReachesEveryWidgetAndSwitchesTheirColliders)
{
    auto* bar = NewBar();
    auto* fillBox = fill->get_gameObject()->AddComponent<OE::BoxCollider>();
    auto* track = Add<PelkTestQuad>(NewObject("Track", bar->get_gameObject()));
    auto* trackBox = track->get_gameObject()->AddComponent<OE::BoxCollider>();
    bar->trackWidget = track;
    // The handle is known to the bar only as a transform, so this widget must be found on its
    // object when the alpha is set.
    auto* handleWidget = Add<PelkTestQuad>(bar->handle->get_gameObject());
    auto* handleBox = bar->handle->get_gameObject()->AddComponent<OE::BoxCollider>();
    struct Row {
        float alpha;
        float stored;
        bool colliders;
    };
    // Colliders are on only above 0.001, and 0.001 itself counts as invisible. The rows alternate
    // so that switching off and switching back on are both covered.
    const Row rows[] = {{0.0f, 0.0f, false}, {0.5f, 0.5f, true}, {0.001f, 0.001f, false}, {1.0f, 1.0f, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alpha);
        bar->set_alpha(row.alpha);
        for (Pelk::PelkWidget* w : {static_cast<Pelk::PelkWidget*>(fill), static_cast<Pelk::PelkWidget*>(track),
                                    static_cast<Pelk::PelkWidget*>(handleWidget)})
            EXPECT_FLOAT_EQ(w->get_alpha(), row.stored);
        EXPECT_EQ(fillBox->get_enabled(), row.colliders);
        EXPECT_EQ(trackBox->get_enabled(), row.colliders);
        EXPECT_EQ(handleBox->get_enabled(), row.colliders);
        EXPECT_FLOAT_EQ(bar->get_alpha(), row.stored);
    }
    // The bar keeps no alpha of its own. It reads the fill's, then the track's, and answers 1 when
    // it has neither.
    bar->fillWidget = nullptr;
    track->set_alpha(0.25f);
    EXPECT_FLOAT_EQ(bar->get_alpha(), 0.25f) << "the track's without a fill";
    bar->trackWidget = nullptr;
    EXPECT_FLOAT_EQ(bar->get_alpha(), 1.0f);
}

// ---- The scroll bar's thumb ----

TEST_F(ProgressBarScene, TheThumbCoversBarSizeAndSlidesWithTheValue)
{
    struct Row {
        Direction direction;
        float size;
        float value;
        Vector4 region;
        Vector3 handle;
    };
    // The thumb starts at value × (1 - size) and is size long, mirrored for the reversed
    // directions. For size 0.5 and value 1 it covers 0.5 to 1, and the handle goes to its centre:
    // -100 + 0.75 × 200 = 50. For size 0.25 at the top it covers 0.75 to 1 with its centre at -20
    // + 0.875 × 40 = 15. A size of 1 fills the track whatever the value is.
    const Row rows[] = {
        {Direction::LeftToRight, 0.5f, 0.0f, {0, 0, 0.5f, 1}, {-50, 0, 0}},
        {Direction::LeftToRight, 0.5f, 1.0f, {0.5f, 0, 1, 1}, {50, 0, 0}},
        {Direction::RightToLeft, 0.5f, 0.0f, {0.5f, 0, 1, 1}, {50, 0, 0}},
        {Direction::BottomToTop, 0.5f, 0.5f, {0, 0.25f, 1, 0.75f}, {0, 0, 0}},
        {Direction::TopToBottom, 0.25f, 0.0f, {0, 0.75f, 1, 1}, {0, 15, 0}},
        {Direction::LeftToRight, 1.0f, 0.7f, {0, 0, 1, 1}, {0, 0, 0}},
        {Direction::LeftToRight, 0.0f, 0.25f, {0.25f, 0, 0.25f, 1}, {-50, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.direction)) + " size " + std::to_string(row.size));
        auto* bar = NewBar<PelkScrollBar>(row.direction);
        bar->barSize = row.size;
        bar->value = row.value;
        // The fields above were written directly, so the refresh has to be asked for.
        PelkProgressBar::CallRefresh(bar);
        ExpectRegion(fill, row.region);
        ExpectNear(HandleAt(bar), row.handle);
    }
}

TEST_F(ProgressBarScene, AThumbAsLongAsTheTrackMapsEveryPointToTheValue)
{
    auto* bar = NewBar<PelkScrollBar>();
    // A new scroll bar has size 1, which leaves the thumb 1 - 1 = 0 of travel. Dividing by that
    // would give infinity or NaN, so the mapping returns the present value instead.
    bar->value = 0.3f;
    for (float x : {-500.0f, -100.0f, 0.0f, 60.0f, 100.0f})
        EXPECT_FLOAT_EQ(PelkProgressBar::CallValueAtLocalPoint(bar, {x, 0}), 0.3f);
    struct Row {
        Direction direction;
        Vector2 point;
        float value;
    };
    // Size 0.5: the thumb's centre runs from -50 to 50 (y -10 to 10).
    const Row rows[] = {
        {Direction::LeftToRight, {-50, 0}, 0.0f},  {Direction::LeftToRight, {25, 0}, 0.75f},
        {Direction::RightToLeft, {-50, 0}, 1.0f},  {Direction::BottomToTop, {0, 5}, 0.75f},
        {Direction::TopToBottom, {0, 5}, 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.direction));
        auto* half = NewBar<PelkScrollBar>(row.direction);
        half->barSize = 0.5f;
        EXPECT_FLOAT_EQ(PelkProgressBar::CallValueAtLocalPoint(half, row.point), row.value);
    }
}

TEST_F(ProgressBarScene, ASizeChangeNotifiesALiveBarOnly)
{
    auto* bar = NewBar<PelkScrollBar>();
    // Written to the field so that the size change below is the first thing that can notify.
    bar->value = 0.0f;
    bar->set_barSize(0.5f);
    EXPECT_EQ(s_Heard.changes, 1);
    ExpectRegion(fill, {0, 0, 0.5f, 1});
    bar->set_barSize(0.5f);
    EXPECT_EQ(s_Heard.changes, 1) << "unchanged";

    bar->set_enabled(false);
    // A disabled scroll bar stores the size and marks itself dirty but leaves the drawing as it
    // was, whereas set_value redraws a disabled bar at once.
    bar->set_barSize(0.25f);
    EXPECT_EQ(bar->barSize, 0.25f);
    EXPECT_TRUE(bar->dirty);
    EXPECT_EQ(s_Heard.changes, 1);
    ExpectRegion(fill, {0, 0, 0.5f, 1});
    bar->set_enabled(true);
    Frame();  // Start's notification and refresh
    ExpectRegion(fill, {0, 0, 0.25f, 1});

    // Inside another bar's notification: refreshed, silent.
    PelkProgressBar::current = bar;
    bar->set_barSize(0.75f);
    PelkProgressBar::current = nullptr;
    ExpectRegion(fill, {0, 0, 0.75f, 1});
    EXPECT_EQ(s_Heard.changes, 2);
}

// ---- Hooked listeners and real touches ----

TEST_F(ProgressBarScene, StartHooksTheTrackAndTheHandleListeners)
{
    // A slider with a collider-less track listens on its own object; the
    // handle with a collider gets the fill handlers.
    auto* slider = NewBar<PelkSlider>();
    slider->trackWidget = Add<PelkTestQuad>(NewObject("Track", slider->get_gameObject()));
    // Added before the first frame, since Start decides where to listen from the colliders it
    // finds then.
    slider->handle->get_gameObject()->AddComponent<OE::BoxCollider>();
    Frame();
    auto* own = slider->get_gameObject()->GetComponent<Pelk::PelkEventListener>();
    ASSERT_TRUE(IsAlive(own));
    EXPECT_NE(own->onPress, nullptr);
    EXPECT_NE(own->onDrag, nullptr);
    EXPECT_TRUE(slider->trackWidget->keepColliderSized);
    auto* onHandle = slider->handle->get_gameObject()->GetComponent<Pelk::PelkEventListener>();
    ASSERT_TRUE(IsAlive(onHandle));
    EXPECT_NE(onHandle->onPress, nullptr);

    // A scroll bar's thumb with a collider on its own object listens too.
    auto* scroll = NewBar<PelkScrollBar>(Direction::LeftToRight, false);
    // Here fill is the scroll bar's thumb, because the latest NewBar call replaced the slider's.
    fill->get_gameObject()->AddComponent<OE::BoxCollider>();
    Frame();
    auto* onThumb = fill->get_gameObject()->GetComponent<Pelk::PelkEventListener>();
    ASSERT_TRUE(IsAlive(onThumb));
    EXPECT_NE(onThumb->onDrag, nullptr);
    EXPECT_TRUE(fill->keepColliderSized);
    EXPECT_TRUE(IsAlive(scroll->get_gameObject()->GetComponent<Pelk::PelkEventListener>()));

    // A plain progress bar hooks nothing.
    auto* plain = NewBar();
    Frame();
    // The listener is added by PelkSlider and its subclasses, so a plain bar can show progress
    // without reacting to input.
    EXPECT_FALSE(IsAlive(plain->get_gameObject()->GetComponent<Pelk::PelkEventListener>()));
}

TEST_F(ProgressBarScene, ATouchOnTheTrackSetsAndDragsTheValue)
{
    auto* slider = NewBar<PelkSlider>(Direction::LeftToRight, false);
    OE::GameObject* trackObject = Button("Track", 200, 150, 200, 40);
    // Passing true keeps the world position, so the track stays under screen point (200, 150),
    // where the touches expect it.
    trackObject->get_transform()->SetParent(slider->get_transform(), true);
    slider->trackWidget = Add<PelkTestQuad>(trackObject);
    slider->trackWidget->SetSize(200, 40);
    Frame();
    // Drops Start's own notification so that only the touches are counted.
    s_Heard.changes = 0;
    // Screen x 250 is local x 50, so the value is (50 + 100) / 200 = 0.75. The drag to 190 gives
    // (-10 + 100) / 200 = 0.45.
    Touch(250, 150, true);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);
    Touch(190, 150, true);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.45f);
    EXPECT_EQ(s_Heard.dragEnds, 0);
    // Releasing ends the drag once. The pointer has not moved, so the value and the count of
    // changes stay the same.
    Touch(190, 150, false);
    EXPECT_EQ(s_Heard.dragEnds, 1);
    EXPECT_EQ(s_Heard.changes, 2);
}

TEST_F(ProgressBarScene, DraggingTheHandleKeepsTheGrabOffset)
{
    auto* slider = NewBar<PelkSlider>();
    slider->value = 0.5f;
    // NewBar's handle has nothing a touch could hit. The replacement must be in place before
    // Frame(), because Start hooks the listener on whatever handle it finds.
    OE::Object::DestroyImmediate(slider->handle->get_gameObject());
    OE::GameObject* knob = Button("Knob", 200, 150, 20, 20);
    knob->get_transform()->SetParent(slider->get_transform(), true);
    slider->handle = knob->get_transform();
    Frame();
    // The touch alone would map to 0.525. The offset stores 0.5 - 0.525 = -0.025, so the value
    // does not jump when the handle is grabbed.
    Touch(205, 150, true);  // grabbed 5 right of the edge: offset -0.025
    EXPECT_NEAR(slider->dragOffset, -0.025f, 1e-6f);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
    // This point maps to (45 + 100) / 200 = 0.725, and adding the offset gives 0.7.
    Touch(245, 150, true);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.7f);
    Touch(245, 150, false);
    EXPECT_EQ(s_Heard.dragEnds, 1);
}

TEST_F(ProgressBarScene, PointerHandlersIgnoreTheControllerScheme)
{
    auto* slider = NewBar<PelkSlider>();
    slider->value = 0.5f;
    // The scheme is static and shared with the other tests, so it is saved here and put back at
    // the end.
    const auto scheme = Pelk::UICamera::activeScheme;
    Pelk::UICamera::activeScheme = Pelk::UICamera::InputScheme::ControllerInput;
    // This is the fill's right end and maps to 1, so a handler that did act would visibly move the
    // value from 0.5.
    Pelk::UICamera::lastPointerPosition = Vector2(300, 150);
    slider->PressTrack(nullptr, false);
    slider->DragTrack(nullptr, Vector2());
    slider->PressFill(nullptr, false);
    slider->DragFill(nullptr, Vector2());
    EXPECT_EQ(slider->get_value(), 0.5f);
    EXPECT_EQ(s_Heard.dragEnds, 0);
    Pelk::UICamera::activeScheme = Pelk::UICamera::InputScheme::TouchInput;
    // With touch as the scheme, the same release call sets the value from the last pointer
    // position and also reports the end of the drag.
    slider->PressTrack(nullptr, false);
    EXPECT_FLOAT_EQ(slider->get_value(), 1.0f);
    EXPECT_EQ(s_Heard.dragEnds, 1);
    Pelk::UICamera::activeScheme = scheme;
}

// ---- Bad input ----

TEST_F(ProgressBarScene, BadValuesAreClampedAndNeverReachATransform)
{
    struct Row {
        float in;
        float stored;
    };
    // NaN has no nearest bound and is stored as 0, while the infinities go to the end on their
    // side. The value and the size take the same rule.
    const Row rows[] = {{kNaN, 0.0f}, {kInf, 1.0f}, {-kInf, 0.0f}, {7.0f, 1.0f}, {-3.0f, 0.0f}};
    auto* bar = NewBar<PelkScrollBar>();
    bar->value = 0.5f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        bar->set_value(row.in);
        EXPECT_EQ(bar->value, row.stored);
        bar->set_barSize(row.in);
        EXPECT_EQ(bar->barSize, row.stored);
        bar->set_alpha(row.in);
        // Read after all three setters have run, so a bad number that slipped through any of them
        // into the handle's position would show here.
        const Vector3 at = bar->handle->get_position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    }
    // Scene data out of range, corrected by validation.
    bar->value = kNaN;
    bar->stepCount = -7;
    bar->OnValidate();
    EXPECT_EQ(bar->value, 0.0f);
    EXPECT_EQ(bar->stepCount, 0);
    bar->value = kInf;
    bar->stepCount = INT_MAX;
    bar->OnValidate();
    EXPECT_EQ(bar->value, 1.0f);
    EXPECT_EQ(bar->stepCount, PelkProgressBar::kMaxStepCount);
}

TEST_F(ProgressBarScene, BarsWithoutWidgetsOrOfNoSizeDoNothingHarmful)
{
    auto* slider = NewBar<PelkSlider>();
    slider->fillWidget = nullptr;
    slider->handle = nullptr;
    // Direction 1 without the inverted flag means bottom to top. The missing foreground must not
    // stop the direction from being converted.
    slider->legacyDirection = 1;  // legacy data without its foreground
    Frame();
    EXPECT_EQ(slider->fillDirection, Direction::BottomToTop);
    slider->set_value(0.2f);
    slider->OnKey(KeyCode::UpArrow);
    // The key still adds 0.125 to 0.2 although there is nothing to draw.
    EXPECT_FLOAT_EQ(slider->get_value(), 0.325f);
    slider->set_alpha(0.5f);
    // With no widget to hold it, the 0.5 set above is not kept.
    EXPECT_EQ(slider->get_alpha(), 1.0f);

    // A fill of no width maps points to the current value, not to NaN.
    auto* flat = NewBar<PelkSlider>();
    flat->value = 0.6f;
    fill->width = 0;
    for (Direction direction : {Direction::LeftToRight, Direction::BottomToTop}) {
        flat->fillDirection = direction;
        // Each pass makes the length along the tested axis zero, which would otherwise be the
        // divisor in the mapping.
        fill->height = direction == Direction::BottomToTop ? 0 : 40;
        EXPECT_FLOAT_EQ(PelkProgressBar::CallValueAtLocalPoint(flat, {3, 3}), 0.6f);
    }
    PelkProgressBar::CallRefresh(flat);
    const Vector3 at = flat->handle->get_position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));

    // A scroll bar whose thumb was destroyed falls back to the plain rules.
    auto* scroll = NewBar<PelkScrollBar>();
    // The bar still refers to the thumb after this, so its methods must check that the widget is
    // alive and not only that the field is set.
    OE::Object::DestroyImmediate(fill->get_gameObject());
    scroll->set_value(0.4f);
    EXPECT_FLOAT_EQ(PelkProgressBar::CallValueAtLocalPoint(scroll, {0, 0}), 0.4f);
    // Runs Start on the scroll bar with its thumb already destroyed, and on the flat slider too,
    // as neither has had a frame yet.
    Frame();
}

}  // namespace PelkProgressBarTests
