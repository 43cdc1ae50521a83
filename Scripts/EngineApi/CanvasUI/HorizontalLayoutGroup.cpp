/*
 * Computes a row's widths and connects the class to the layout passes. Two static registrations
 * supply native tables for measuring and arranging, so the passes reach these methods without
 * going through script calls. Axis 0 is width and axis 1 is height.
 */
#include "Scripts/EngineApi/CanvasUI/HorizontalLayoutGroup.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

namespace OrvaneEngine::CanvasUI {

namespace {
const LayoutOperations::Registration kHorizontalLayoutGroupSizeSource{&ScriptClassOf<HorizontalLayoutGroup*>,
                                                 LayoutOperations::SizeSourceOf<HorizontalLayoutGroup>()};
const LayoutOperations::Registration kHorizontalLayoutGroupArranger{&ScriptClassOf<HorizontalLayoutGroup*>,
                                               LayoutOperations::ArrangerOf<HorizontalLayoutGroup>()};
}  // namespace

void HorizontalLayoutGroup::MeasureWidth()
{
    // MeasureHeight goes straight to ComputeAxisSizes, so this base step runs once per measure, in
    // the width pass that comes first.
    ChildLayoutBase::MeasureWidth();
    ComputeAxisSizes(0, false);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::HorizontalLayoutGroup, OrvaneEngine::CanvasUI::LinearLayoutGroup,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Horizontal Layout Group"),
                    METHOD(MeasureWidth), METHOD(MeasureHeight), METHOD(ArrangeWidth), METHOD(ArrangeHeight));
