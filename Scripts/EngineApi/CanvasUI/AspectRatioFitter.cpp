/*
 * Resizes a rect to a width-to-height ratio as soon as the rule, the ratio, the enabled state or
 * the rect's dimensions change. The setters and OnEnable go through RequestRelayout, while a
 * dimension change calls ApplyRatio directly. ApplyRatio either derives one side from the other or
 * leaves the work to FillParent, which sizes the rect against its parent. All of them share the
 * rect that get_ownRect looks up and keeps.
 */
#include "Scripts/EngineApi/CanvasUI/AspectRatioFitter.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

namespace {
// Ties the class to its arranger operations. Both arrange methods are empty, so being called
// through them resizes nothing.
const LayoutOperations::Registration kAspectRatioFitterArranger{&ScriptClassOf<AspectRatioFitter*>,
                                               LayoutOperations::ArrangerOf<AspectRatioFitter>()};
}  // namespace

void AspectRatioFitter::set_ratioRule(int32_t value)
{
    if (PropertyUpdate::SetValue(m_RatioRule, value))
        RequestRelayout();
}

void AspectRatioFitter::set_widthPerHeight(float value)
{
    if (PropertyUpdate::SetValue(m_WidthPerHeight, value))
        RequestRelayout();
}

RectTransform* AspectRatioFitter::get_ownRect()
{
    // Looked up on first use and kept. While nothing is found the field stays null and the next
    // call searches again.
    if (m_OwnRect == nullptr)
        m_OwnRect = GetComponent<RectTransform>();
    return m_OwnRect;
}

void AspectRatioFitter::RequestRelayout()
{
    if (IsEnabledInHierarchy())
        ApplyRatio();
}

void AspectRatioFitter::OnEnable()
{
    CanvasBehaviour::OnEnable();
    RequestRelayout();
}

void AspectRatioFitter::OnDisable()
{
    // The size applied last is not put back; a layout is requested for the rect instead.
    LayoutRebuildRequest::RequestLayout(get_ownRect());
    CanvasBehaviour::OnDisable();
}

void AspectRatioFitter::ApplyRatio()
{
    // Needed here too, because OnRectTransformDimensionsChange does not pass through
    // RequestRelayout.
    if (!IsEnabledInHierarchy())
        return;
    // Written so that NaN fails as well.
    if (m_RatioRule == kNone || !(m_WidthPerHeight > 0))
        return;
    RectTransform* rect = get_ownRect();
    const Rect own = rect->get_rect();
    switch (m_RatioRule)
    {
    case kWidthControlsHeight:
        // A width of 320 at ratio 1.6 gives a height of 200. Should the resize lead back here, the
        // width is unchanged and the same height results.
        rect->ResizeKeepingAnchors(RectTransform::LayoutAxis::Vertical, own.width / m_WidthPerHeight);
        break;
    case kHeightControlsWidth:
        rect->ResizeKeepingAnchors(RectTransform::LayoutAxis::Horizontal, own.height * m_WidthPerHeight);
        break;
    case kFitInParent:
    case kEnvelopeParent:
        FillParent(rect);
        break;
    default:
        break;
    }
}

void AspectRatioFitter::FillParent(RectTransform* rect)
{
    // The anchors go to the parent's corners first, since the size delta computed below is right
    // only for a fully stretched rect.
    rect->set_anchorMin(Vector2{0, 0});
    rect->set_anchorMax(Vector2{1, 1});
    rect->set_anchoredPosition(Vector2{0, 0});
    // Without a parent rect the extent stays 0 by 0, and either branch below then gives a zero
    // delta.
    Vector2 parentExtent{0, 0};
    if (auto* parent = ScriptCasts::TestCast<RectTransform>(rect->get_parent()))
    {
        const Rect parentRect = parent->get_rect();
        parentExtent = Vector2{parentRect.width, parentRect.height};
    }
    // The anchors span the whole parent: the size delta is the size beyond it.
    Vector2 sizeDelta{0, 0};
    // The left test is true when the parent is wider than the ratio. For a 400 by 200 parent at
    // ratio 1 it is true: fitting sets x to 200 - 400 = -200, a 200 by 200 rect, and enveloping
    // sets y to 400 - 200 = 200, a 400 by 400 rect. Only one axis is changed; the other keeps the
    // parent's size.
    if ((parentExtent.y * m_WidthPerHeight < parentExtent.x) != (m_RatioRule == kFitInParent))
        sizeDelta.y = parentExtent.x / m_WidthPerHeight - parentExtent.y;
    else
        sizeDelta.x = parentExtent.y * m_WidthPerHeight - parentExtent.x;
    rect->set_sizeDelta(sizeDelta);
}

}  // namespace OrvaneEngine::CanvasUI

// ISelfSizer is attached here; the C++ class does not have it as a base.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::AspectRatioFitter, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Aspect Ratio Fitter"),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelfSizer), FIELD(m_RatioRule), FIELD(m_WidthPerHeight),
                    PRIVATE_FIELD(m_OwnRect), METHOD(get_ratioRule), METHOD(set_ratioRule),
                    METHOD(get_widthPerHeight), METHOD(set_widthPerHeight), METHOD(ArrangeWidth),
                    METHOD(ArrangeHeight), METHOD(RequestRelayout), METHOD(get_ownRect), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnRectTransformDimensionsChange));
