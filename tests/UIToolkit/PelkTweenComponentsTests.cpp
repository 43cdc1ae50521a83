// orvane-test: game-scripts
// The eleven tween components over their targets: the begin operations
// (an instant begin jumps to the end without notifying, the volume tween
// ends on its next step instead), blends past the end by a curve, whole-
// pixel sizes rounded halves to even, the table asked to reposition after
// size and scale samples, lights switched off at black, per-axis
// and shortest-arc rotation, anchored widgets moved with their anchors, the
// lookup order of the alpha and colour targets, and bad input (missing or
// destroyed targets, NaN and infinite ends and durations).
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PelkTestQuad.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"
#include "Scripts/UIToolkit/Controls/PelkTweenColor.h"
#include "Scripts/UIToolkit/Controls/PelkTweenFieldOfView.h"
#include "Scripts/UIToolkit/Controls/PelkTweenHeight.h"
#include "Scripts/UIToolkit/Controls/PelkTweenOrthographicSize.h"
#include "Scripts/UIToolkit/Controls/PelkTweenPosition.h"
#include "Scripts/UIToolkit/Controls/PelkTweenRotation.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTransform.h"
#include "Scripts/UIToolkit/Controls/PelkTweenVolume.h"
#include "Scripts/UIToolkit/Controls/PelkTweenWidth.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "UIToolkit/PelkTweenScene.h"
#include "tests/LogRecorder.h"

namespace PelkTweenComponentsTests {

namespace OE = OrvaneEngine;
using namespace Pelk;
using OE::Color;
using OE::Quaternion;
using OE::Vector3;
using PelkTests::PelkTestQuad;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// These serve both as tween ends and as durations. The two signs of infinity are tried separately,
// because a negative infinite duration ends at once while a positive one never progresses.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Turns a colour into text so that one comparison covers all four channels and a failure prints
// both colours. std::to_string keeps six decimals, so differences smaller than that are not
// noticed.
std::string Text(Color c)
{
    return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a);
}

// A plain global counter, because the finish handler is built from a function pointer and has no
// fixture to write to. SetUp clears it, and tests that count more than once clear it again in
// between.
int s_Finished = 0;
void CountFinish() { ++s_Finished; }

// Adds a graphics device, quads, markers, a tintable material and an overshooting curve to the
// shared tween scene, whose Root, Tick, Frame and AddTween do the stepping and object making.
class TweenComponents : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        SetCurrentGfxDevice(&device);  // materials keep their properties
        s_Finished = 0;
    }
    void TearDown() override
    {
        // The scene is torn down while the device is still current. After that the global pointer
        // must be cleared, because the device is a member of this fixture and would otherwise be
        // left dangling when the fixture dies.
        TweenScene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    GfxDeviceNull device{GfxRenderer::None};

public:
    // The family table makes its targets through these.
    OE::GameObject* Made(const char* name) { return Root(name); }
    // The 100 by 100 size is the start value that the height and width rows of the family table
    // promise, so the two must change together.
    PelkTestQuad* QuadRoot(const char* name)
    {
        PelkTestQuad* quad = Root(name)->AddComponent<PelkTestQuad>();
        quad->SetSize(100, 100);
        return quad;
    }
    // Places a transform in world space for use as a tween end. The scale defaults to one, so a
    // blend towards a marker leaves an unscaled object's scale unchanged unless a test asks
    // otherwise.
    OE::Transform* Marker(const char* name, Vector3 position, Vector3 scale = {1.0f, 1.0f, 1.0f})
    {
        OE::Transform* t = Root(name)->get_transform();
        t->set_position(position);
        t->set_localScale(scale);
        return t;
    }
    // A material with a colour property.
    static OE::Material* TintedMaterial()
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(
            R"(Shader "Tinted" { Properties { _Color ("c", Color) = (1, 1, 1, 1) } SubShader { Pass { } } })");
        return Script<OE::Material>(::Material::NewFromShader(shader, 0));
    }
    // A curve that ends at 1.5: sampling 1 applies 1.5.
    static OE::AnimationCurve* Overshooting()
    {
        // Both keys have the slope 1.5 on either side, so the curve is a straight line from 0 to
        // 1.5: a factor of 0.5 gives 0.75 and a factor of 1 gives 1.5.
        Array<OE::Keyframe>* keys = Array<OE::Keyframe>::New(2);
        (*keys)[0] = OE::Keyframe(0.0f, 0.0f, 1.5f, 1.5f);
        (*keys)[1] = OE::Keyframe(1.0f, 1.5f, 1.5f, 1.5f);
        return OE::AnimationCurve::New(keys);
    }
};

// One member of the family seen through one number: its target made on a
// root holding `start`, a begin towards `end`, and the number read back.
struct Kind {
    const char* name;
    // `start` must equal what `make` leaves on the target; the first family test asserts this
    // before it begins a tween.
    float start, end;
    // A curve above 1 carries the value past `end`.
    bool overshoots;
    std::function<OE::GameObject*(TweenComponents&)> make;
    // Takes the end as a single float, which each row widens to its own type, and returns the base
    // tweener so that the loops can treat all rows alike.
    std::function<PelkTweener*(TweenComponents&, OE::GameObject*, float duration, float end)> begin;
    std::function<float(OE::GameObject*)> read;
};

// Builds the table that the family tests loop over. The helper lambdas are locals, so the rows
// capture them by value; a reference would dangle once this function returns.
std::vector<Kind> Family()
{
    auto quad = [](TweenComponents& s, const char* name) {
        return s.QuadRoot(name)->get_gameObject();
    };
    auto camera = [](TweenComponents& s, const char* name) {
        OE::GameObject* go = s.Made(name);
        OE::Camera* cam = go->AddComponent<OE::Camera>();
        // Both camera rows share this helper, so it sets both start values: 45 for the field of
        // view and 1 for the orthographic size.
        cam->set_fieldOfView(45.0f);
        cam->set_orthographicSize(1.0f);
        return go;
    };
    return {
        {"alpha", 1.0f, 0.5f, false, [=](TweenComponents& s) { return quad(s, "Alpha"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenAlpha::Begin(go, d, e); },
         [](OE::GameObject* go) { return go->GetComponent<PelkTestQuad>()->get_alpha(); }},
        {"colour", 1.0f, 0.5f, false, [=](TweenComponents& s) { return quad(s, "Colour"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenColor::Begin(go, d, Color(e, 1.0f, 1.0f, 1.0f)); },
         [](OE::GameObject* go) { return go->GetComponent<PelkTestQuad>()->get_color().r; }},
        {"field of view", 45.0f, 60.0f, true, [=](TweenComponents& s) { return camera(s, "Field of view"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenFieldOfView::Begin(go, d, e); },
         [](OE::GameObject* go) { return go->GetComponent<OE::Camera>()->get_fieldOfView(); }},
        {"height", 100.0f, 200.0f, true, [=](TweenComponents& s) { return quad(s, "Height"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) {
             // The conversion to a whole number is undefined for NaN and infinities, which is why
             // the test of such ends has to leave out height and width.
             return PelkTweenHeight::Begin(go->GetComponent<PelkTestQuad>(), d, static_cast<int32_t>(e));
         },
         [](OE::GameObject* go) { return static_cast<float>(go->GetComponent<PelkTestQuad>()->get_height()); }},
        {"orthographic size", 1.0f, 3.0f, true, [=](TweenComponents& s) { return camera(s, "Size"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenOrthographicSize::Begin(go, d, e); },
         [](OE::GameObject* go) { return go->GetComponent<OE::Camera>()->get_orthographicSize(); }},
        {"position", 0.0f, 10.0f, true,
         [](TweenComponents& s) { return s.Made("Position"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenPosition::Begin(go, d, Vector3(e, 0.0f, 0.0f)); },
         [](OE::GameObject* go) { return go->get_transform()->get_localPosition().x; }},
        {"rotation", 0.0f, 90.0f, false,
         [](TweenComponents& s) { return s.Made("Rotation"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) {
             // The number is the y angle in degrees. It is read back through Euler angles, where
             // 90 survives the trip through the quaternion.
             return PelkTweenRotation::Begin(go, d, Quaternion::FromEulerDegrees(0.0f, e, 0.0f));
         },
         [](OE::GameObject* go) { return go->get_transform()->get_localRotation().get_eulerAngles().y; }},
        {"scale", 1.0f, 2.0f, true, [](TweenComponents& s) { return s.Made("Scale"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenScale::Begin(go, d, Vector3(e, e, e)); },
         [](OE::GameObject* go) { return go->get_transform()->get_localScale().x; }},
        {"transform", 0.0f, 10.0f, true,
         [](TweenComponents& s) { return s.Made("Transform"); },
         [](TweenComponents& s, OE::GameObject* go, float d, float e) {
             // Every begin makes a fresh marker at the requested end, so the second begin of a
             // test gets its own target and does not move the first one.
             return PelkTweenTransform::Begin(go, d, s.Marker("Transform end", Vector3(e, 0.0f, 0.0f)));
         },
         [](OE::GameObject* go) { return go->get_transform()->get_position().x; }},
        {"volume", 0.2f, 0.6f, true,
         [](TweenComponents& s) {
             OE::GameObject* go = s.Made("Volume");
             // The volume has to be in place before the begin, which takes the tween's start from
             // the source. The overshoot of this row reaches 0.2 + 0.4 * 1.5 = 0.8, still below
             // full volume, so a limit at 1 cannot hide it.
             go->AddComponent<OE::AudioSource>()->set_volume(0.2f);
             return go;
         },
         [](TweenComponents&, OE::GameObject* go, float d, float e) { return PelkTweenVolume::Begin(go, d, e); },
         [](OE::GameObject* go) { return go->GetComponent<OE::AudioSource>()->get_volume(); }},
        {"width", 100.0f, 200.0f, true, [=](TweenComponents& s) { return quad(s, "Width"); },
         [](TweenComponents&, OE::GameObject* go, float d, float e) {
             return PelkTweenWidth::Begin(go->GetComponent<PelkTestQuad>(), d, static_cast<int32_t>(e));
         },
         [](OE::GameObject* go) { return static_cast<float>(go->GetComponent<PelkTestQuad>()->get_width()); }},
    };
}

// Runs each family member through a half-finished blend and then an instant begin on the same
// tween. The volume tween takes its own branch at the end, because it applies and notifies on its
// next step.
TEST_F(TweenComponents, EveryMemberBlendsFromItsStartAndAnInstantBeginJumpsWithoutNotifying)
{
    for (const Kind& kind : Family()) {
        SCOPED_TRACE(kind.name);
        OE::GameObject* go = kind.make(*this);
        // Stops here if the table's start and the made target disagree, since the midpoint
        // expected below would then be wrong for a reason unrelated to tweening.
        ASSERT_NEAR(kind.read(go), kind.start, 1e-4f);

        // Half way through a one-second begin.
        PelkTweener* tween = kind.begin(*this, go, 1.0f, kind.end);
        ASSERT_NE(tween, nullptr);
        EXPECT_TRUE(tween->get_enabled());
        tween->AddOnFinished(EventDelegate::Handler::New(&CountFinish));
        Tick(0.5);
        // Half of a one-second tween is the plain mean of the ends: 0.75 for alpha, 52.5 for the
        // field of view, 150 for the sizes and 0.4 for the volume.
        EXPECT_NEAR(kind.read(go), (kind.start + kind.end) * 0.5f, 1e-3f);

        // The same tween again, instant: at the end at once.
        s_Finished = 0;
        // The target now stands half way, so going back to the start value is a visible change; a
        // begin that did nothing would fail the checks that follow.
        PelkTweener* again = kind.begin(*this, go, 0.0f, kind.start);
        EXPECT_EQ(again, tween) << "begin reuses the group-0 tween";
        const bool volume = std::string(kind.name) == "volume";
        if (!volume) {
            EXPECT_NEAR(kind.read(go), kind.start, 1e-3f);
            EXPECT_FALSE(tween->get_enabled());
            EXPECT_EQ(s_Finished, 0) << "an instant begin runs no finish callbacks";
            // One more step rules out a notification that is merely late: a tween that has jumped
            // to its end is disabled and stays quiet.
            Tick(0.25);
            EXPECT_EQ(s_Finished, 0);
            continue;
        }
        EXPECT_TRUE(tween->get_enabled()) << "the volume tween waits for its next step";
        // The step that applies the end value also disables the tween and notifies exactly once,
        // although the duration is zero.
        Tick(0.25);
        EXPECT_NEAR(kind.read(go), kind.start, 1e-4f);
        EXPECT_FALSE(tween->get_enabled());
        EXPECT_EQ(s_Finished, 1) << "the volume tween notifies on its step";
    }
}

// Positions, sizes and volumes use the curve's value as it comes, while alpha, colour and rotation
// stop at the end.
TEST_F(TweenComponents, ACurveAboveOneOvershootsPositionsSizesAndVolumesButNotAlphaColourOrRotation)
{
    for (const Kind& kind : Family()) {
        SCOPED_TRACE(kind.name);
        OE::GameObject* go = kind.make(*this);
        PelkTweener* tween = kind.begin(*this, go, 1.0f, kind.end);
        tween->animationCurve = Overshooting();
        // Sampling directly with the factor 1 leaves timing out of it, so the result depends on
        // the curve alone.
        tween->Sample(1.0f, false);
        // With the curve at 1.5 the position goes from 0 past 10 to 15, and the height from 100
        // past 200 to 250. Alpha from 1 to 0.5 would reach 0.25 if it overshot, but is expected to
        // hold at 0.5.
        const float expected = kind.overshoots ? kind.start + (kind.end - kind.start) * 1.5f : kind.end;
        EXPECT_NEAR(kind.read(go), expected, 1e-3f);
    }
}

TEST_F(TweenComponents, EndsThatAreNotFiniteLeaveTheTargetAsItIs)
{
    // Each member's begin towards NaN and ±∞, stepped: the target keeps its
    // start (whole-pixel sizes cannot hold such an end at all).
    for (const Kind& kind : Family()) {
        std::string name(kind.name);
        // The transform row is left out as well, because its begin would put the marker itself at
        // a position that is not finite.
        if (name == "height" || name == "width" || name == "transform")
            continue;
        for (float end : {kNaN, kInfinity, -kInfinity}) {
            SCOPED_TRACE(name + " towards " + std::to_string(end));
            // A new target for each end keeps one bad value from influencing the next check.
            OE::GameObject* go = kind.make(*this);
            kind.begin(*this, go, 1.0f, end);
            Tick(0.5);
            const float read = kind.read(go);
            EXPECT_TRUE(std::isfinite(read));
            EXPECT_NEAR(read, kind.start, 1e-4f);
        }
    }
}

TEST_F(TweenComponents, DurationsThatAreNotFiniteOrNegativeEndAtOnce)
{
    struct Case {
        float duration;
    };
    // Positive infinity is missing from these cases on purpose: it behaves differently and is
    // checked after the loop.
    for (const Case c : {Case{kNaN}, Case{-1.0f}, Case{-kInfinity}}) {
        SCOPED_TRACE(c.duration);
        OE::GameObject* go = Root("Position");
        PelkTweenPosition* tween = PelkTweenPosition::Begin(go, c.duration, Vector3(5.0f, 6.0f, 7.0f));
        // Read without any step in between, so the jump has to happen inside the begin itself.
        EXPECT_EQ(go->get_transform()->get_localPosition(), Vector3(5.0f, 6.0f, 7.0f));
        EXPECT_FALSE(tween->get_enabled());
    }
    // An infinite duration never moves.
    OE::GameObject* go = Root("Forever");
    PelkTweenPosition* tween = PelkTweenPosition::Begin(go, kInfinity, Vector3(5.0f, 0.0f, 0.0f));
    // A finite step divided by an infinite duration is zero, so the factor stays at 0: the object
    // keeps its start and the tween keeps running instead of finishing.
    Tick(0.5);
    EXPECT_EQ(go->get_transform()->get_localPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(tween->get_enabled());
}

// A size exactly between two pixels goes to the even one. Ordinary rounding of halves upwards
// would fail the first case.
TEST_F(TweenComponents, WholePixelSizesRoundHalvesToEven)
{
    struct Case {
        int32_t from, to;
        float factor;
        int32_t written;
    };
    // 100.5 goes down to 100, while both 101.5 cases go up to 102; 125 needs no rounding. The last
    // case must come out exact, yet a float cannot hold INT32_MAX and turns it into 2147483648, so
    // the blend cannot simply run in float and be cast back.
    for (const Case c : {Case{100, 101, 0.5f, 100}, Case{101, 102, 0.5f, 102}, Case{100, 103, 0.5f, 102},
                         Case{100, 200, 0.25f, 125}, Case{100, INT32_MAX, 1.0f, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        PelkTestQuad* quad = QuadRoot("Sized");
        auto* height = AddTween<PelkTweenHeight>(quad->get_gameObject(), 1.0f);
        auto* width = AddTween<PelkTweenWidth>(quad->get_gameObject(), 1.0f);
        height->from = width->from = c.from;
        height->to = width->to = c.to;
        height->Sample(c.factor, false);
        width->Sample(c.factor, false);
        EXPECT_EQ(quad->get_height(), c.written);
        EXPECT_EQ(quad->get_width(), c.written);
    }
}

// The table's enabled state serves as the signal: a request to reposition enables it, so the test
// disables it before each sample and looks whether it came back on.
TEST_F(TweenComponents, SizeAndScaleTweensRepositionTheNearestTableOnEverySample)
{
    // A table above the widget (width, height) or on the object (scale).
    OE::GameObject* top = Root("Table");
    PelkTable* table = top->AddComponent<PelkTable>();
    PelkTestQuad* cell = PelkTools::AddChildWidget<PelkTestQuad>(top);
    struct Case {
        const char* name;
        PelkTweener* tween;
        // Points at the flag of the concrete tween, which lets one loop switch it for three
        // different types.
        bool* repositionTable;
    };
    auto* width = AddTween<PelkTweenWidth>(cell->get_gameObject(), 1.0f);
    auto* height = AddTween<PelkTweenHeight>(cell->get_gameObject(), 1.0f);
    // This tween sits on the table's own object, whereas the size tweens sit on the cell and have
    // to find the table above them.
    auto* scale = AddTween<PelkTweenScale>(top, 1.0f);
    for (const Case c : {Case{"width", width, &width->repositionTable}, Case{"height", height, &height->repositionTable},
                         Case{"scale", scale, &scale->repositionTable}}) {
        SCOPED_TRACE(c.name);
        *c.repositionTable = true;
        // Two samples show that the request is repeated, and that finding a table leaves the flag
        // set.
        for (float f : {0.25f, 0.5f}) {
            table->set_enabled(false);
            c.tween->Sample(f, false);
            EXPECT_TRUE(table->get_enabled()) << "asked to reposition";
        }
        *c.repositionTable = false;
        // With the flag off the same sample must leave the table disabled, which also shows that
        // the size or scale change alone does not wake it.
        table->set_enabled(false);
        c.tween->Sample(1.0f, false);
        EXPECT_FALSE(table->get_enabled());
    }

    // Without a table the flag clears itself.
    PelkTestQuad* loose = QuadRoot("Loose");
    auto* alone = AddTween<PelkTweenWidth>(loose->get_gameObject(), 1.0f);
    alone->repositionTable = true;
    alone->from = 100;
    alone->to = 200;
    alone->Sample(0.5f, false);
    // The width is still written, 100 to 200 at one half being 150, so a missing table costs the
    // reposition and not the blend. Clearing the flag also spares later samples the request.
    EXPECT_EQ(loose->get_width(), 150);
    EXPECT_FALSE(alone->repositionTable);
}

TEST_F(TweenComponents, AColourTweenToBlackSwitchesALightOffAndBackOn)
{
    OE::GameObject* go = Root("Lamp");
    OE::Light* light = go->AddComponent<OE::Light>();
    light->set_color(Color(1.0f, 0.5f, 0.25f, 1.0f));
    PelkTweenColor* tween = PelkTweenColor::Begin(go, 1.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    // Begin takes the start from the light's present colour, so the light's colour has to be set
    // before it.
    EXPECT_EQ(Text(tween->from), Text(Color(1.0f, 0.5f, 0.25f, 1.0f)));
    Tick(0.5);
    // Half way the light is at (0.5, 0.25, 0.125), whose sum is well above the switching
    // threshold.
    EXPECT_TRUE(light->get_enabled());
    Tick(0.5);
    // A further step beyond the full second, so that finishing does not depend on the two halves
    // adding up to exactly 1.
    Tick(0.25);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(Text(light->get_color()), Text(Color(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(light->get_enabled()) << "black switches the light off";
    // No single channel is above 0.01 here, but red and blue add up to 0.02, which shows that the
    // sum decides.
    PelkTweenColor::Begin(go, 0.0f, Color(0.01f, 0.0f, 0.01f, 1.0f));
    EXPECT_TRUE(light->get_enabled()) << "a sum above 0.01 switches it on";
}

TEST_F(TweenComponents, ColourAndAlphaFindTheirTargetInOrder)
{
    // A widget wins over a light; a sprite-less object's renderer material;
    // a plain object falls back to the first widget below it.
    OE::GameObject* lit = QuadRoot("Lit quad")->get_gameObject();
    OE::Light* light = lit->AddComponent<OE::Light>();
    light->set_color(Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Zero durations are used throughout this test so that the result can be read right after the
    // begin. The light must keep its grey, since only the first target found is written.
    PelkTweenColor::Begin(lit, 0.0f, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Text(lit->GetComponent<PelkTestQuad>()->get_color()), Text(Color(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(Text(light->get_color()), Text(Color(0.5f, 0.5f, 0.5f, 1.0f)));

    OE::GameObject* mesh = Root("Mesh");
    mesh->AddComponent<OE::MeshRenderer>()->set_material(TintedMaterial());
    PelkTweenColor::Begin(mesh, 0.0f, Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(Text(mesh->GetComponent<OE::MeshRenderer>()->get_material()->get_color()), Text(Color(0.25f, 0.5f, 0.75f, 1.0f)));
    // The same material now takes an alpha tween, so the renderer is a target for both kinds.
    PelkTweenAlpha::Begin(mesh, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(mesh->GetComponent<OE::MeshRenderer>()->get_material()->get_color().a, 0.5f);

    OE::GameObject* parent = Root("Parent");
    PelkTestQuad* child = PelkTools::AddChildWidget<PelkTestQuad>(parent);
    // The parent itself has no widget, light or renderer, so the search goes on to its children.
    PelkTweenColor::Begin(parent, 0.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Text(child->get_color()), Text(Color(1.0f, 0.0f, 0.0f, 1.0f)));
    PelkTweenAlpha::Begin(parent, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(child->get_alpha(), 0.25f);
}

TEST_F(TweenComponents, WithoutATargetAlphaReadsOneColourReadsBlackAndWritesNothing)
{
    // No target at all, or the target found first destroyed later (the two
    // look up once and do not find another).
    struct Case {
        const char* name;
        // Each case returns an object that has no usable target left by the time the checks begin.
        std::function<OE::GameObject*(TweenComponents&)> make;
    };
    const Case cases[] = {
        {"bare", [](TweenComponents& s) { return s.Made("Bare"); }},
        {"destroyed widget",
         [](TweenComponents& s) {
             PelkTestQuad* quad = s.QuadRoot("Gone");
             OE::GameObject* go = quad->get_gameObject();
             // The tweens begin while the quad still exists, so they hold on to it as their
             // target. The later begins reuse these same tweens and meet the destroyed quad
             // instead of making a new search.
             PelkTweenAlpha::Begin(go, 1.0f, 0.5f);
             PelkTweenColor::Begin(go, 1.0f, Color(0.5f, 0.5f, 0.5f, 1.0f));
             OE::Object::DestroyImmediate(quad);
             return go;
         }},
        {"destroyed light",
         [](TweenComponents& s) {
             OE::GameObject* go = s.Made("Dark");
             OE::Light* light = go->AddComponent<OE::Light>();
             // No alpha tween is started here, so the one begun below searches for the first time
             // and finds nothing.
             PelkTweenColor::Begin(go, 1.0f, Color(0.5f, 0.5f, 0.5f, 1.0f));
             OE::Object::DestroyImmediate(light);
             return go;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OE::GameObject* go = c.make(*this);
        PelkTweenAlpha* alpha = PelkTweenAlpha::Begin(go, 1.0f, 0.0f);
        // With no target, alpha reads as 1 and colour as opaque black, and those fallbacks become
        // the captured start values.
        EXPECT_FLOAT_EQ(alpha->from, 1.0f);
        PelkTweenColor* colour = PelkTweenColor::Begin(go, 1.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(Text(colour->from), Text(Color(0.0f, 0.0f, 0.0f, 1.0f)));
        Tick(0.5);
        // A real target would stand at 0.5 by now. The value read is still the fallback, so the
        // step had nothing to write to.
        EXPECT_FLOAT_EQ(alpha->get_value(), 1.0f);
        EXPECT_EQ(Text(colour->get_value()), Text(Color(0.0f, 0.0f, 0.0f, 1.0f)));
        // A colour tween without a target keeps running, unlike the volume tween, which disables
        // itself when its source is missing.
        EXPECT_TRUE(colour->get_enabled());
    }
}

TEST_F(TweenComponents, RotationTurnsPerAxisOrAlongTheShorterArc)
{
    struct Case {
        bool useSlerp;
        float quarterAngle;  // the y angle a quarter of the way
    };
    // Per axis, a quarter of 270 is 67.5. Along the shorter arc, 270 is the same as -90, a quarter
    // of which is -22.5, read back as 337.5.
    for (const Case c : {Case{false, 67.5f}, Case{true, 337.5f}}) {
        SCOPED_TRACE(c.useSlerp ? "slerp" : "per axis");
        OE::GameObject* go = Root("Turning");
        auto* tween = AddTween<PelkTweenRotation>(go, 1.0f);
        tween->from = Vector3(0.0f, 0.0f, 0.0f);
        tween->to = Vector3(0.0f, 270.0f, 0.0f);
        tween->useSlerp = c.useSlerp;
        tween->Sample(0.25f, false);
        EXPECT_NEAR(go->get_transform()->get_localEulerAngles().y, c.quarterAngle, 1e-2f);
        // The two ways differ only between the ends; both must finish at 270.
        tween->Sample(1.0f, true);
        EXPECT_NEAR(go->get_transform()->get_localEulerAngles().y, 270.0f, 1e-2f);
    }
}

TEST_F(TweenComponents, ALocalPositionTweenMovesAnAnchoredWidgetWithItsAnchors)
{
    PelkTestQuad* frame = QuadRoot("Frame");
    frame->SetSize(400, 400);
    PelkTestQuad* w = PelkTools::AddChildWidget<PelkTestQuad>(frame->get_gameObject());
    // All four sides use the same relative value, so the offsets alone set the size: 110 - 10
    // makes the widget 100 by 100.
    w->leftSide->Set(frame->get_transform(), 0.0f, 10.0f);
    w->rightSide->Set(frame->get_transform(), 0.0f, 110.0f);
    w->bottomSide->Set(frame->get_transform(), 0.0f, 10.0f);
    w->topSide->Set(frame->get_transform(), 0.0f, 110.0f);
    // The anchors need a frame to place the widget; a start read before that would be the position
    // it had when it was created.
    Frame();
    const Vector3 start = w->get_transform()->get_localPosition();
    PelkTweenPosition::Begin(w->get_gameObject(), 0.0f, start + Vector3(30.0f, -20.0f, 0.0f));
    // The move of (30, -20) is added to the offsets: left 10 to 40, right 110 to 140, bottom 10 to
    // -10 and top 110 to 90. Opposite sides shift alike, so the size stays 100.
    EXPECT_EQ(w->leftSide->offset, 40);
    EXPECT_EQ(w->rightSide->offset, 140);
    EXPECT_EQ(w->bottomSide->offset, -10);
    EXPECT_EQ(w->topSide->offset, 90);
    // Runs the anchors again. With the old offsets they would pull the widget back to its earlier
    // place.
    Frame();
    EXPECT_EQ(w->get_transform()->get_localPosition(), start + Vector3(30.0f, -20.0f, 0.0f))
        << "the anchors hold the moved place";

    // In world space the position is set directly; the anchors stay.
    PelkTweenPosition::Begin(w->get_gameObject(), 0.0f, Vector3(1.0f, 2.0f, 3.0f), true);
    // Checked without another frame, because the anchors have not followed this move and still
    // describe the earlier place.
    EXPECT_EQ(w->get_transform()->get_position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(w->leftSide->offset, 40);
}

TEST_F(TweenComponents, ATransformTweenWithoutAnEndDoesNothing)
{
    // The start marker differs from the mover in both position and scale, so writing even the
    // start pose would show up.
    OE::Transform* from = Marker("From", {1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 2.0f});
    OE::GameObject* go = Root("Mover");
    go->get_transform()->set_position(Vector3(7.0f, 8.0f, 9.0f));
    PelkTweenTransform* tween = PelkTweenTransform::Begin(go, 1.0f, from, nullptr);
    Tick(0.5);
    // The finishing sample is tried as well as an ordinary step, since both have to cope with the
    // missing end.
    tween->Sample(1.0f, true);
    EXPECT_EQ(go->get_transform()->get_position(), Vector3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(go->get_transform()->get_localScale(), Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(TweenComponents, ATransformTweenBlendsPosesAndKeepsItsFirstStartPose)
{
    OE::Transform* from = Marker("From", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    OE::Transform* to = Marker("To", {10.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f});
    to->set_rotation(Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f));
    OE::GameObject* go = Root("Mover");
    auto* tween = AddTween<PelkTweenTransform>(go, 1.0f);
    tween->from = from;
    tween->to = to;
    // This first sample also stores the mover's pose, still at the origin, although `from` is set
    // and supplies the start. The check without `from` depends on that stored pose.
    tween->Sample(0.5f, false);
    EXPECT_EQ(go->get_transform()->get_position(), Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(go->get_transform()->get_localScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_NEAR(go->get_transform()->get_eulerAngles().y, 45.0f, 1e-3f);

    // Without `from` the start is the pose cached on the first sample
    // (the origin here), not where the object stands now.
    tween->from = nullptr;
    // From the stored origin, half way to 10 is 5; starting from where the object stands now would
    // give 55.
    go->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    tween->Sample(0.5f, false);
    EXPECT_NEAR(go->get_transform()->get_position().x, 5.0f, 1e-4f) << "the cached start is the first sample's";

    // A factor that is not a number writes nothing, the rotation included.
    const Quaternion before = go->get_transform()->get_rotation();
    // The rotation needs its own check, because a quaternion that has become NaN would spoil the
    // transform for all later reads.
    tween->Sample(std::numeric_limits<float>::quiet_NaN(), false);
    const Quaternion after = go->get_transform()->get_rotation();
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z) && std::isfinite(after.w));
    EXPECT_EQ(after.y, before.y);

    tween->reparentAtEnd = true;
    // The second argument says whether the tween is finished, and the new parent is taken only
    // then: half way the mover still has none, at the end it belongs to `to`.
    tween->Sample(0.5f, false);
    EXPECT_EQ(go->get_transform()->get_parent(), nullptr);
    tween->Sample(1.0f, true);
    EXPECT_EQ(go->get_transform()->get_parent(), to);
}

TEST_F(TweenComponents, AVolumeTweenSwitchesItsSourceByVolume)
{
    OE::GameObject* go = Root("Sound");
    OE::AudioSource* source = go->AddComponent<OE::AudioSource>();
    source->set_volume(1.0f);
    // The source is switched off once the volume has faded to nothing, but stays on during the
    // fade: at half time it is at 0.5.
    PelkTweenVolume* tween = PelkTweenVolume::Begin(go, 1.0f, 0.0f);
    Tick(0.5);
    EXPECT_TRUE(source->get_enabled());
    Tick(0.5);
    Tick(0.25);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.0f);
    EXPECT_FALSE(source->get_enabled()) << "silent: switched off";
    tween->from = 0.0f;
    tween->to = 0.5f;
    // Raising the volume to 0.5 must also enable the source again, or a sound faded out once would
    // stay silent.
    tween->Sample(1.0f, true);
    EXPECT_TRUE(source->get_enabled());
}

TEST_F(TweenComponents, AVolumeTweenWithoutASourceLogsEachLookupAndDisablesItself)
{
    OE::GameObject* go = Root("Silent");
    // The recorder has to exist before the begin, because the message is logged inside it.
    LogRecorder log;
    PelkTweenVolume* tween = PelkTweenVolume::Begin(go, 1.0f, 0.5f);
    // An assertion that stops the test, as the checks below index the first entry.
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find(PelkTweenVolume::kNoSourceText), std::string::npos);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("Silent"), std::string::npos);
    // The entry's context is the tween and not the object's name alone, so the message can be
    // traced to the component that raised it.
    EXPECT_EQ(LogRecorder::Entries()[0].context, tween->instanceId);
    EXPECT_FLOAT_EQ(tween->from, 0.0f);
    EXPECT_FALSE(tween->get_enabled());
    // Playing enables the tween again and repeats the lookup, which fails anew: a second entry
    // appears and the tween ends up disabled once more. A missing source is therefore not
    // remembered.
    tween->PlayForward();
    EXPECT_EQ(LogRecorder::Entries().size(), 2u) << "the next lookup logs again";
    EXPECT_FALSE(tween->get_enabled());
}

// These tweens raise where alpha and colour fall back to defaults, so callers must make sure the
// camera, object or widget exists first.
TEST_F(TweenComponents, MissingOrDestroyedCamerasAndWidgetsRaiseANullReference)
{
    struct Case {
        const char* name;
        std::function<void(OE::GameObject*)> begin;
    };
    const Case cases[] = {
        {"field of view", [](OE::GameObject* go) { PelkTweenFieldOfView::Begin(go, 1.0f, 60.0f); }},
        {"orthographic size", [](OE::GameObject* go) { PelkTweenOrthographicSize::Begin(go, 1.0f, 2.0f); }},
        {"position on no object", [](OE::GameObject*) { PelkTweenPosition::Begin(nullptr, 1.0f, Vector3()); }},
        {"width of no widget", [](OE::GameObject*) { PelkTweenWidth::Begin(nullptr, 1.0f, 10); }},
        {"height of no widget", [](OE::GameObject*) { PelkTweenHeight::Begin(nullptr, 1.0f, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own bare object. The null cases ignore it, and the camera cases fail
        // because it has no camera.
        EXPECT_THROW(c.begin(Root("Bare")), ScriptException);
    }

    // A camera destroyed under a running tween: its next sample raises.
    OE::GameObject* go = Root("Camera");
    OE::Camera* camera = go->AddComponent<OE::Camera>();
    PelkTweenFieldOfView* tween = PelkTweenFieldOfView::Begin(go, 1.0f, 60.0f);
    // Destroyed at once, so the tween is left holding a camera that is gone when it is next
    // sampled.
    OE::Object::DestroyImmediate(camera);
    EXPECT_THROW(tween->Sample(0.5f, false), ScriptException);
    // A destroyed widget likewise.
    PelkTestQuad* quad = QuadRoot("Quad");
    PelkTweenWidth* width = PelkTweenWidth::Begin(quad, 1.0f, 300);
    OE::Object::DestroyImmediate(quad);
    EXPECT_THROW(width->Sample(0.5f, false), ScriptException);
}

// The capture operations read the target into `from` and `to`; the assume operations write them
// back onto the target.
TEST_F(TweenComponents, ValueOperationsCaptureAndAssumeTheEnds)
{
    OE::GameObject* go = Root("Captured");
    auto* tween = AddTween<PelkTweenPosition>(go, 1.0f);
    go->get_transform()->set_localPosition(Vector3(1.0f, 2.0f, 3.0f));
    tween->SetStartToCurrentValue();
    // Moving between the two captures gives the ends different values, so a mix-up of start and
    // end would be caught.
    go->get_transform()->set_localPosition(Vector3(4.0f, 5.0f, 6.0f));
    tween->SetEndToCurrentValue();
    EXPECT_EQ(tween->from, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(tween->to, Vector3(4.0f, 5.0f, 6.0f));
    tween->SetCurrentValueToStart();
    EXPECT_EQ(go->get_transform()->get_localPosition(), Vector3(1.0f, 2.0f, 3.0f));
    tween->SetCurrentValueToEnd();
    EXPECT_EQ(tween->get_legacyValueAlias(), Vector3(4.0f, 5.0f, 6.0f));
    // The base's reset reaches the captures through the script virtuals.
    auto* scale = AddTween<PelkTweenScale>(go, 1.0f);
    go->get_transform()->set_localScale(Vector3(2.0f, 3.0f, 4.0f));
    // Called through the base, yet both ends pick up the current scale, so a reset tween neither
    // jumps nor moves until one end is edited.
    scale->Reset();
    EXPECT_EQ(scale->from, Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(scale->to, Vector3(2.0f, 3.0f, 4.0f));
}

}  // namespace PelkTweenComponentsTests
