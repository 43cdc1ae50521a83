/*
 * Hooks the vertical group into the layout system as both a size source and an arranger, and
 * measures its width; the other three passes are one-line calls in the header.
 */
#include "Scripts/EngineApi/CanvasUI/VerticalLayoutGroup.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

namespace OrvaneEngine::CanvasUI {

namespace {
// Both registrations take the address of ScriptClassOf, so the script class is not looked up while
// these statics are being constructed.
const LayoutOperations::Registration kVerticalLayoutGroupSizeSource{&ScriptClassOf<VerticalLayoutGroup*>,
                                                 LayoutOperations::SizeSourceOf<VerticalLayoutGroup>()};
const LayoutOperations::Registration kVerticalLayoutGroupArranger{&ScriptClassOf<VerticalLayoutGroup*>,
                                               LayoutOperations::ArrangerOf<VerticalLayoutGroup>()};
}  // namespace

void VerticalLayoutGroup::MeasureWidth()
{
    // MeasureHeight makes no such base call, so whatever the base sets up for a measurement is set
    // up here, before the sizes are computed.
    ChildLayoutBase::MeasureWidth();
    ComputeAxisSizes(0, true);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::VerticalLayoutGroup, OrvaneEngine::CanvasUI::LinearLayoutGroup,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Vertical Layout Group"),
                    METHOD(MeasureWidth), METHOD(MeasureHeight), METHOD(ArrangeWidth), METHOD(ArrangeHeight));
