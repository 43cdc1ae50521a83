/*
 * Turns changes to a component's stored sizes and opt-out flag into layout rebuild requests. Every
 * setter goes through SetProperty, which calls RequestRelayout after a real change; enabling and
 * disabling the component call it too. The layout passes read the values back through the two
 * native tables registered below. Writing a public field directly makes no request by itself.
 */
#include "Scripts/EngineApi/CanvasUI/LayoutElement.h"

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
// One registration per interface, because each constructor overload files its table in a separate
// list. Both name the same class, so its class info ends up with a size source and an opt-out
// table.
const LayoutOperations::Registration kLayoutElementSizeSource{&ScriptClassOf<LayoutElement*>,
                                                 LayoutOperations::SizeSourceOf<LayoutElement>()};
const LayoutOperations::Registration kLayoutElementOptOut{&ScriptClassOf<LayoutElement*>,
                                             LayoutOperations::OptOutOf<LayoutElement>()};
}  // namespace

template <class T>
void LayoutElement::SetProperty(T& current, T value)
{
    // SetValue tells whether the value changed. Setting desiredWidth from -1 to 120 stores it and
    // asks for a rebuild; setting 120 again does neither.
    if (PropertyUpdate::SetValue(current, value))
        RequestRelayout();
}

void LayoutElement::set_optOut(bool value) { SetProperty(m_OptOut, value); }
void LayoutElement::set_smallestWidth(float value) { SetProperty(m_SmallestWidth, value); }
void LayoutElement::set_smallestHeight(float value) { SetProperty(m_SmallestHeight, value); }
void LayoutElement::set_desiredWidth(float value) { SetProperty(m_DesiredWidth, value); }
void LayoutElement::set_desiredHeight(float value) { SetProperty(m_DesiredHeight, value); }
void LayoutElement::set_stretchWidth(float value) { SetProperty(m_StretchWidth, value); }
void LayoutElement::set_stretchHeight(float value) { SetProperty(m_StretchHeight, value); }

void LayoutElement::RequestRelayout()
{
    // While this is false the request is dropped, not queued; OnEnable makes a new one, so values
    // set in the meantime still reach the layout.
    if (IsEnabledInHierarchy())
        LayoutRebuildRequest::RequestLayout(ScriptCasts::TestCast<RectTransform>(get_transform()));
}

void LayoutElement::OnEnable()
{
    CanvasBehaviour::OnEnable();
    RequestRelayout();
}

void LayoutElement::OnDisable()
{
    // The request goes out before the base class handles the disable, the reverse of OnEnable,
    // since RequestRelayout does nothing once IsEnabledInHierarchy is false.
    RequestRelayout();
    CanvasBehaviour::OnDisable();
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::LayoutElement, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Layout Element"),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutSizeSource),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutOptOut), FIELD(m_OptOut), FIELD(m_SmallestWidth),
                    FIELD(m_SmallestHeight), FIELD(m_DesiredWidth), FIELD(m_DesiredHeight), FIELD(m_StretchWidth),
                    FIELD(m_StretchHeight), METHOD(get_optOut), METHOD(set_optOut), METHOD(get_smallestWidth),
                    METHOD(set_smallestWidth), METHOD(get_smallestHeight), METHOD(set_smallestHeight),
                    METHOD(get_desiredWidth), METHOD(set_desiredWidth), METHOD(get_desiredHeight),
                    METHOD(set_desiredHeight), METHOD(get_stretchWidth), METHOD(set_stretchWidth),
                    METHOD(get_stretchHeight), METHOD(set_stretchHeight), METHOD(get_sizePriority),
                    METHOD(MeasureWidth), METHOD(MeasureHeight), METHOD(RequestRelayout), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnTransformParentChanged), METHOD(OnBeforeTransformParentChanged),
                    METHOD(OnDidApplyAnimationProperties));
