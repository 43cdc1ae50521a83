// orvane-test: game-scripts
// Toolkit rects: anchors applied once per frame with their targets first,
// the refresh modes, the choice of the closest side, the root cached on the
// top of a chain, invalidation of a subtree, and scene data that anchors a
// rect to itself or to a destroyed object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PelkTestScene.h"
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
    int32_t anchorPasses = 0;
    void ApplyAnchors()
    {
        ++anchorPasses;
        PelkWidget::ApplyAnchors();
    }
};

class RectScene : public PelkTestScene::Scene {
protected:
    template <class T = CountingQuad>
    T* Quad(const char* name, OE::GameObject* parent, Refresh refresh = Refresh::EveryFrame)
    {
        T* quad = Add<T>(NewObject(name, parent));
        quad->anchorRefresh = refresh;
        return quad;
    }
    static void AnchorAll(PelkRect* rect, OE::Transform* target, int32_t inset)
    {
        rect->leftSide->Set(target, 0.0f, static_cast<float>(inset));
        rect->rightSide->Set(target, 1.0f, static_cast<float>(-inset));
        rect->bottomSide->Set(target, 0.0f, static_cast<float>(inset));
        rect->topSide->Set(target, 1.0f, static_cast<float>(-inset));
    }

};

}  // namespace PelkRectTests

ORVANE_SCRIPT_CLASS(PelkRectTests::CountingQuad, PelkTests::PelkTestQuad, FIELD(anchorPasses),
                    VIRTUAL_METHOD(ApplyAnchors));

namespace PelkRectTests {

TEST_F(RectScene, TwoRectsAnchoredToEachOtherUpdateOncePerFrame)
{
    OE::GameObject* top = Root("Top");
    CountingQuad* a = Quad("A", top);
    CountingQuad* b = Quad("B", top);
    AnchorAll(a, b->get_transform(), 10);
    AnchorAll(b, a->get_transform(), -10);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame();
        EXPECT_EQ(a->anchorPasses, frame);
        EXPECT_EQ(b->anchorPasses, frame);
    }
}

TEST_F(RectScene, RefreshModesApplyAnchorsOncePerEnablingOrOnceAfterStart)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* target = Quad<PelkTestQuad>("Target", top);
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
    side->PickClosest(-10.0f, 10.0f, 40.0f);
    EXPECT_EQ(side->factor, 1.0f);
    EXPECT_EQ(side->offset, 40);
    side->PickClosest(-3.0f, 10.0f, 40.0f);
    EXPECT_EQ(side->factor, 0.0f);
    EXPECT_EQ(side->offset, -3);
    side->PickClosest(12.0f, -2.4f, 40.0f);
    EXPECT_EQ(side->factor, 0.5f);
    EXPECT_EQ(side->offset, -2);

    const struct {
        float x;
        int32_t offset;
    } rounding[] = {{2.5f, 2}, {-2.5f, -2}, {3.5f, 4}, {0.49f, 0}, {NAN, 0}, {1e30f, INT32_MAX}};
    for (const auto& r : rounding)
    {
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
    EXPECT_EQ(inner->GetRoot(), nullptr);
    EXPECT_TRUE(outer->rootCached) << "cached on the top rect of the chain";
    EXPECT_FALSE(inner->rootCached);

    auto* root = Add<Pelk::PelkRoot>(top);
    EXPECT_EQ(inner->GetRoot(), nullptr) << "no second search while the flag stands";
    outer->rootCached = false;
    EXPECT_EQ(inner->GetRoot(), root);
}

TEST_F(RectScene, InvalidatingWithChildrenReachesTheWholeSubtree)
{
    auto* panel = Add<Pelk::UIPanel>(Root("Panel"));
    PelkTestQuad* outer = Quad<PelkTestQuad>("Outer", panel->get_gameObject());
    PelkTestQuad* middle = Quad<PelkTestQuad>("Middle", outer->get_gameObject());
    PelkTestQuad* inner = Quad<PelkTestQuad>("Inner", middle->get_gameObject());
    Frame();
    ASSERT_TRUE(outer->childRects->Contains(middle));
    ASSERT_TRUE(middle->childRects->Contains(inner));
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
    EXPECT_FLOAT_EQ(inner->effectiveAlpha, 0.5f);
}

// Scene data whose references cannot be followed: nothing recurses, nothing
// turns NaN, and the rect keeps working.
TEST_F(RectScene, AnchorsToItselfOrToADestroyedObjectAreHarmless)
{
    OE::GameObject* top = Root("Top");
    const struct {
        const char* name;
        bool self;
    } cases[] = {{"anchored to itself", true}, {"anchored to a destroyed object", false}};
    for (const auto& c : cases)
    {
        CountingQuad* quad = Quad(c.name, top);
        OE::Transform* target = quad->get_transform();
        if (!c.self)
        {
            OE::GameObject* gone = NewObject("Gone", top);
            target = gone->get_transform();
            AnchorAll(quad, target, 3);
            OE::Object::DestroyImmediate(gone);
        }
        else
            AnchorAll(quad, target, 3);
        Frame();
        Frame();
        const OE::Vector3 p = quad->get_transform()->get_localPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
        EXPECT_GE(quad->width, 2) << c.name;
        EXPECT_GE(quad->height, 2) << c.name;
        EXPECT_FALSE(quad->IsAnchored() && !c.self) << "a destroyed target anchors nothing";
    }
}

}  // namespace PelkRectTests
