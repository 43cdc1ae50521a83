#include "Scripts/EngineApi/CanvasUI/ContentSizeFitter.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

namespace {
const LayoutOperations::Registration kContentSizeFitterArranger{&ScriptClassOf<ContentSizeFitter*>,
                                               LayoutOperations::ArrangerOf<ContentSizeFitter>()};
}  // namespace

void ContentSizeFitter::set_widthRule(int32_t value)
{
    if (PropertyUpdate::SetValue(m_WidthRule, value))
        RequestRelayout();
}

void ContentSizeFitter::set_heightRule(int32_t value)
{
    if (PropertyUpdate::SetValue(m_HeightRule, value))
        RequestRelayout();
}

RectTransform* ContentSizeFitter::get_ownRect()
{
    if (m_OwnRect == nullptr)
        m_OwnRect = GetComponent<RectTransform>();
    return m_OwnRect;
}

void ContentSizeFitter::RequestRelayout()
{
    if (IsEnabledInHierarchy())
        LayoutRebuildRequest::RequestLayout(get_ownRect());
}

void ContentSizeFitter::OnEnable()
{
    CanvasBehaviour::OnEnable();
    RequestRelayout();
}

void ContentSizeFitter::OnDisable()
{
    LayoutRebuildRequest::RequestLayout(get_ownRect());
    CanvasBehaviour::OnDisable();
}

void ContentSizeFitter::FitAxis(int32_t axis)
{
    const int32_t fitting = axis == 0 ? m_WidthRule : m_HeightRule;
    if (fitting == kUnconstrained)
        return;
    RectTransform* rect = get_ownRect();
    const float size =
        fitting == kMinSize ? LayoutSizeQuery::SmallestSize(rect, axis) : LayoutSizeQuery::DesiredSize(rect, axis);
    rect->ResizeKeepingAnchors(static_cast<RectTransform::LayoutAxis>(axis), size);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ContentSizeFitter, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Content Size Fitter"),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelfSizer), FIELD(m_WidthRule), FIELD(m_HeightRule),
                    PRIVATE_FIELD(m_OwnRect), METHOD(get_widthRule), METHOD(set_widthRule), METHOD(get_heightRule),
                    METHOD(set_heightRule), METHOD(ArrangeWidth), METHOD(ArrangeHeight), METHOD(RequestRelayout),
                    METHOD(get_ownRect), METHOD(OnEnable), METHOD(OnDisable),
                    METHOD(OnRectTransformDimensionsChange));
