// orvane-test: game-scripts
// Toolkit rects: anchors applied once per frame with their targets first,
// the refresh modes, the choice of the closest side, the root cached on the
// top of a chain, invalidation of a subtree, and scene data that anchors a
// rect to itself or to a destroyed object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LogRecorder.h"
#include "PelkTestScene.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

namespace PelkRectTests {

using namespace RaceTests;
using Pelk::PelkRect;
using PelkTests::PelkTestQuad;
using Refresh = Pelk::PelkRect::AnchorRefresh;

// A quad that counts how often its anchors are applied.
class CountingQuad : public PelkTestQuad {
public:
    // Raised once for each call of ApplyAnchors. It is never reset, so the tests compare running
    // totals.
    int32_t anchorPasses = 0;
    // Counts first and then lets PelkWidget do the real work, so the tests can check sizes as well
    // as the number of passes.
    void ApplyAnchors()
    {
        ++anchorPasses;
        PelkWidget::ApplyAnchors();
    }
};

class RectScene : public PelkTestScene::Scene {
protected:
    // Tests that count passes take the default type; the others ask for the plain PelkTestQuad.
    // The refresh mode is set before any frame runs, so the quad's first update already sees it.
    template <class T = CountingQuad>
    T* Quad(const char* name, OE::GameObject* parent, Refresh refresh = Refresh::EveryFrame)
    {
        T* quad = Add<T>(NewObject(name, parent));
        quad->anchorRefresh = refresh;
        return quad;
    }
    // The left and bottom sides sit at factor 0 and the right and top sides at factor 1, each
    // moved inwards by the inset. A 100-pixel target with an inset of 10 gives 80 pixels; a
    // negative inset of -10 gives 120.
    static void AnchorAll(PelkRect* rect, OE::Transform* target, int32_t inset)
    {
        rect->leftSide->Set(target, 0.0f, static_cast<float>(inset));
        rect->rightSide->Set(target, 1.0f, static_cast<float>(-inset));
        rect->bottomSide->Set(target, 0.0f, static_cast<float>(inset));
        rect->topSide->Set(target, 1.0f, static_cast<float>(-inset));
    }

};

}  // namespace PelkRectTests

// ApplyAnchors is registered as virtual: the tests depend on the toolkit's own calls arriving at
// the counting version.
ORVANE_SCRIPT_CLASS(PelkRectTests::CountingQuad, PelkTests::PelkTestQuad, FIELD(anchorPasses),
                    VIRTUAL_METHOD(ApplyAnchors));

namespace PelkRectTests {

TEST_F(RectScene, TwoRectsAnchoredToEachOtherUpdateOncePerFrame)
{
    OE::GameObject* top = Root("Top");
    CountingQuad* a = Quad("A", top);
    CountingQuad* b = Quad("B", top);
    // The insets of 10 and -10 agree with each other: A is 20 smaller than B, and B is 20 larger
    // than A. The sizes can therefore settle although each rect needs the other one first.
    AnchorAll(a, b->get_transform(), 10);
    AnchorAll(b, a->get_transform(), -10);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame();
        // Each rect is asked for twice in a frame, by its own update and as the other's target.
        // The total equals the frame number only if the second request is recognised and skipped;
        // without that the pair would call each other endlessly.
        EXPECT_EQ(a->anchorPasses, frame);
        EXPECT_EQ(b->anchorPasses, frame);
    }
}

TEST_F(RectScene, RefreshModesApplyAnchorsOncePerEnablingOrOnceAfterStart)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* target = Quad<PelkTestQuad>("Target", top);
    // Both numbers are running totals. EveryFrame has 3 after three frames, then one pass at
    // re-enabling and two more frames make 6. WhenEnabled adds one pass for the second enabling,
    // and AtStart adds none.
    const struct {
        Refresh mode;
        int32_t afterFrames, afterReenabling;
    } cases[] = {{Refresh::WhenEnabled, 1, 2}, {Refresh::AtStart, 1, 1}, {Refresh::EveryFrame, 3, 6}};
    // Re-enabling a started rect runs its update at once, then each frame.
    for (const auto& c : cases)
    {
        CountingQuad* quad = Quad("Anchored", top, c.mode);
        AnchorAll(quad, target->get_transform(), 5);
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(quad->anchorPasses, c.afterFrames) << static_cast<int>(c.mode);
        // Off and on again with no frame between, so the passes that follow come from the enabling
        // itself and the two frames after it.
        quad->set_enabled(false);
        quad->set_enabled(true);
        for (int i = 0; i < 2; ++i)
            Frame();
        EXPECT_EQ(quad->anchorPasses, c.afterReenabling) << static_cast<int>(c.mode);
        // The anchors held: a 100-pixel target inset by 5 on every side.
        EXPECT_EQ(quad->width, 90);
        EXPECT_EQ(quad->height, 90);
    }
}

TEST_F(RectScene, SideOffsetsRoundHalvesToEvenAndTiesPickTheLastCandidate)
{
    auto* side = PelkRect::SideAnchor::New();
    // The arguments are the distances for the factors 0, 0.5 and 1, compared by size without their
    // sign. -10 and 10 are equally close, so neither of them wins and the call falls through to
    // the last candidate, 40 with factor 1, although that one is farther away.
    side->PickClosest(-10.0f, 10.0f, 40.0f);
    EXPECT_EQ(side->factor, 1.0f);
    EXPECT_EQ(side->offset, 40);
    side->PickClosest(-3.0f, 10.0f, 40.0f);
    EXPECT_EQ(side->factor, 0.0f);
    EXPECT_EQ(side->offset, -3);
    // The middle candidate is closest at 2.4, which gives factor 0.5 and an offset rounded from
    // -2.4 to -2.
    side->PickClosest(12.0f, -2.4f, 40.0f);
    EXPECT_EQ(side->factor, 0.5f);
    EXPECT_EQ(side->offset, -2);

    const struct {
        float x;
        int32_t offset;
    } rounding[] = {{2.5f, 2}, {-2.5f, -2}, {3.5f, 4}, {0.49f, 0}, {NAN, 0}, {1e30f, INT32_MAX}};
    for (const auto& r : rounding)
    {
        // This overload takes no target: it stores the factor as given and rounds only the offset.
        // NaN becomes 0 and a value beyond the integer range stops at its end.
        side->Set(0.5f, r.x);
        EXPECT_EQ(side->offset, r.offset) << r.x;
        EXPECT_EQ(side->factor, 0.5f);
    }
}

TEST_F(RectScene, TheRootIsSearchedOnceOnTheTopRectUntilItsFlagClears)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* outer = Quad<PelkTestQuad>("Outer", top);
    PelkTestQuad* inner = Quad<PelkTestQuad>("Inner", outer->get_gameObject());
    EXPECT_EQ(inner->GetParentRect(), outer);
    // Finding nothing is a result too, and it is remembered just like a root that was found.
    EXPECT_EQ(inner->GetRoot(), nullptr);
    EXPECT_TRUE(outer->rootCached) << "cached on the top rect of the chain";
    // The inner rect passes the question up to its parent, so its own flag stays clear. Code that
    // wants a new search has to clear the flag on the top rect.
    EXPECT_FALSE(inner->rootCached);

    auto* root = Add<Pelk::PelkRoot>(top);
    EXPECT_EQ(inner->GetRoot(), nullptr) << "no second search while the flag stands";
    // This stands for the invalidation that normally follows a change of the hierarchy. The next
    // call on the inner rect searches again and finds the root added above.
    outer->rootCached = false;
    EXPECT_EQ(inner->GetRoot(), root);
}

TEST_F(RectScene, InvalidatingWithChildrenReachesTheWholeSubtree)
{
    auto* panel = Add<Pelk::UIPanel>(Root("Panel"));
    PelkTestQuad* outer = Quad<PelkTestQuad>("Outer", panel->get_gameObject());
    PelkTestQuad* middle = Quad<PelkTestQuad>("Middle", outer->get_gameObject());
    PelkTestQuad* inner = Quad<PelkTestQuad>("Inner", middle->get_gameObject());
    // The frame lets the rects enter themselves in their parents' child lists. Invalidation walks
    // those lists, so without it the call would stop at the outer rect; the two assertions guard
    // this.
    Frame();
    ASSERT_TRUE(outer->childRects->Contains(middle));
    ASSERT_TRUE(middle->childRects->Contains(inner));
    // Clears all three flags, so that each check sees the effect of its own call and nothing left
    // from the one before.
    const auto settle = [&] {
        for (PelkTestQuad* q : {outer, middle, inner})
            q->changed = false;
    };

    settle();
    PelkRect::CallInvalidate(outer, true);
    EXPECT_TRUE(outer->changed);
    EXPECT_TRUE(middle->changed);
    EXPECT_TRUE(inner->changed);

    // A colour change without alpha stays on the widget; alpha reaches the children.
    settle();
    outer->set_color({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(outer->changed);
    EXPECT_FALSE(middle->changed);
    settle();
    outer->set_color({1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(middle->changed);
    EXPECT_TRUE(inner->changed);
    // No frame ran since the colour was set, so the inner alpha was already recomputed from the
    // outer 0.5 during the invalidation.
    EXPECT_FLOAT_EQ(inner->effectiveAlpha, 0.5f);
}

TEST_F(RectScene, AnchorsToACameraFollowItsViewSides)
{
    OE::GameObject* eye = Root("Eye");
    auto* camera = static_cast<OE::Camera*>(eye->AddComponent(TypeOf<OE::Camera>()));
    camera->set_orthographic(true);
    // The orthographic size is half the view's height, so the view is 200 units high.
    camera->set_orthographicSize(100.0f);
    camera->set_cullingMask(0);  // sees nothing: the widget has no anchor camera
    CountingQuad* quad = Quad("Full screen", Root("Top"));
    quad->anchorRefresh = Refresh::EveryFrame;
    quad->leftSide->Set(eye->get_transform(), 0.0f, 10.0f);
    quad->rightSide->Set(eye->get_transform(), 1.0f, -10.0f);
    quad->bottomSide->Set(eye->get_transform(), 0.0f, 0.0f);
    quad->topSide->Set(eye->get_transform(), 1.0f, 0.0f);
    Frame();
    // The screen size is not set by this test, so the expected width is derived from it. Without
    // the casts the integer division would drop the fraction.
    const float aspect = static_cast<float>(OE::Screen::get_width()) / static_cast<float>(OE::Screen::get_height());
    // The view is 200 times the aspect wide, less 10 on each side: an aspect of 2 would give 400 -
    // 20 = 380.
    EXPECT_EQ(quad->width, OE::Mathf::RoundAsInt(200.0f * aspect) - 20);
    EXPECT_EQ(quad->height, 200);
    EXPECT_EQ(quad->bottomSide->targetCamera, nullptr) << "the target has no rect but is a camera itself";
}

TEST_F(RectScene, AWidgetAnchoredToAnObjectBehindTheWorldCameraHidesWhenAsked)
{
    OE::GameObject* world = Root("World camera");
    auto* worldCamera = static_cast<OE::Camera*>(world->AddComponent(TypeOf<OE::Camera>()));
    // The layers separate the two cameras: the world camera sees only layer 0, where the target
    // stays, and the interface camera only layer 5, where the quads go.
    worldCamera->set_cullingMask(1 << 0);
    OE::GameObject* ui = Root("Interface camera");
    ui->set_layer(5);
    auto* uiCamera = static_cast<OE::Camera*>(ui->AddComponent(TypeOf<OE::Camera>()));
    uiCamera->set_orthographic(true);
    uiCamera->set_cullingMask(1 << 5);

    // The z of -10 puts the target behind the world camera.
    OE::GameObject* target = NewObject("Target", Root("Scene"), {0.0f, 0.0f, -10.0f});
    OE::GameObject* top = Root("Top");
    top->set_layer(5);
    const struct {
        bool hide, drawn;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases)
    {
        CountingQuad* quad = Quad("Follower", top);
        quad->get_gameObject()->set_layer(5);
        quad->hideWhenOutside = c.hide;
        AnchorAll(quad, target->get_transform(), 0);
        Frame();
        // The interface camera: the one of the root the widget's panel was made
        // under, or the one above when that sees the layer first.
        ASSERT_NE(quad->GetAnchorCamera(), nullptr);
        EXPECT_TRUE(quad->GetAnchorCamera()->get_orthographic());
        // The side looks up the camera for its target's layer, not for the quad's own, so it finds
        // the world camera.
        EXPECT_EQ(quad->leftSide->targetCamera, worldCamera);
        // The target is behind the camera in both rows. The flag drops only when hiding was asked
        // for, so without it the widget stays drawn.
        EXPECT_EQ(quad->inFront, !c.hide) << c.hide;
        // Recomputes the alpha from the flag that the frame's anchor pass has set: a widget that
        // is not in front gets 0.
        quad->UpdateEffectiveAlpha(0);
        EXPECT_EQ(quad->effectiveAlpha > 0.0f, c.drawn) << c.hide;
    }
}

TEST_F(RectScene, PlacingAnAnchoredRectRefitsItsOffsetsToTheTargetRect)
{
    OE::GameObject* top = Root("Top");
    CountingQuad* frame = Quad("Frame", top);
    frame->SetSize(200, 100);
    CountingQuad* quad = Quad("Placed", frame->get_gameObject());
    AnchorAll(quad, frame->get_transform(), 10);
    // The anchors must have been applied once before the rect is placed; the 180 is 200 less 10 on
    // both sides.
    Frame();
    ASSERT_EQ(quad->width, 180);
    quad->PlaceRect(-50.0f, -30.0f, 60.0f, 40.0f);
    // The frame reaches from -100 to 100 and from -50 to 50. The placed rect starts at (-50, -30)
    // and ends at (10, 10), so the offsets are -50 + 100 = 50, 10 - 100 = -90, -30 + 50 = 20 and
    // 10 - 50 = -40.
    EXPECT_EQ(quad->leftSide->offset, 50);
    EXPECT_EQ(quad->rightSide->offset, -90);
    EXPECT_EQ(quad->bottomSide->offset, 20);
    EXPECT_EQ(quad->topSide->offset, -40);
    // The next pass applies the anchors again. With the old offsets it would pull the rect back to
    // a width of 180.
    Frame();
    EXPECT_EQ(quad->width, 60) << "the anchors hold the placed rectangle";
    EXPECT_EQ(quad->height, 40);
}

// Scene data whose references cannot be followed: one error naming the
// object, the side unanchored, nothing recursing, drifting or turning NaN.
TEST_F(RectScene, AnchorsToItselfOrToADestroyedObjectAreDroppedWithOneError)
{
    OE::GameObject* top = Root("Top");
    const struct {
        const char* name;
        bool self;
    } cases[] = {{"Anchored to itself", true}, {"Anchored to a destroyed object", false}};
    for (const auto& c : cases)
    {
        LogRecorder log;
        CountingQuad* quad = Quad(c.name, top);
        if (c.self)
            AnchorAll(quad, quad->get_transform(), 3);
        else
        {
            OE::GameObject* gone = NewObject("Gone", top);
            AnchorAll(quad, gone->get_transform(), 3);
            // Destroyed before the first frame, so the very first anchor pass already meets the
            // dead target.
            OE::Object::DestroyImmediate(gone);
        }
        for (int i = 0; i < 3; ++i)
            Frame();
        size_t errors = 0;
        for (const LoggedEntry& entry : LogRecorder::Entries())
            errors += entry.message.find(PelkRect::kUnusableAnchorText + std::string(c.name)) != std::string::npos;
        EXPECT_EQ(errors, 1u) << c.name;
        EXPECT_FALSE(quad->IsAnchored()) << c.name;
        EXPECT_EQ(quad->width, 100) << c.name << ": no drift";
        const OE::Vector3 p = quad->get_transform()->get_localPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
    }
}

// Anchors are stored with their rect: a copy made through the engine's
// serialization follows the same target.
TEST_F(RectScene, ACopiedRectKeepsItsAnchors)
{
    OE::GameObject* top = Root("Top");
    // A plain object without a rect, outside the part that is copied; the copy's sides must
    // therefore point to this same object and not to a duplicate.
    OE::GameObject* target = NewObject("Target", top);
    CountingQuad* quad = Quad("Anchored", top);
    AnchorAll(quad, target->get_transform(), 3);
    auto* copy = static_cast<OE::GameObject*>(OE::Object::Instantiate(quad->get_gameObject()));
    copy->get_transform()->SetParent(top->get_transform(), false);
    auto* copied = copy->GetComponent<CountingQuad>();
    ASSERT_NE(copied, nullptr);
    // The copy owns its side anchors. If the two rects shared them, moving one would change the
    // offsets of the other.
    EXPECT_NE(copied->leftSide, quad->leftSide);
    for (PelkRect::SideAnchor* side : {copied->leftSide, copied->rightSide, copied->bottomSide, copied->topSide})
        EXPECT_EQ(side->target, target->get_transform());
    EXPECT_EQ(copied->rightSide->offset, -3);
    EXPECT_EQ(copied->topSide->factor, 1.0f);
}

}  // namespace PelkRectTests
