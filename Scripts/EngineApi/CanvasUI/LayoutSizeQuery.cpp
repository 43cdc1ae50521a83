#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"

#include <algorithm>
#include <limits>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using ComponentList = System::Collections::Generic::List<Component*>;

float SmallestWidthOf(ILayoutSizeSource* source) { return source->get_smallestWidth(); }
float DesiredWidthOf(ILayoutSizeSource* source) { return source->get_desiredWidth(); }
float StretchWidthOf(ILayoutSizeSource* source) { return source->get_stretchWidth(); }
float SmallestHeightOf(ILayoutSizeSource* source) { return source->get_smallestHeight(); }
float DesiredHeightOf(ILayoutSizeSource* source) { return source->get_desiredHeight(); }
float StretchHeightOf(ILayoutSizeSource* source) { return source->get_stretchHeight(); }

}  // namespace

float LayoutSizeQuery::SmallestSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? SmallestWidth(rect) : SmallestHeight(rect);
}

float LayoutSizeQuery::DesiredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? DesiredWidth(rect) : DesiredHeight(rect);
}

float LayoutSizeQuery::StretchSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? StretchWidth(rect) : StretchHeight(rect);
}

float LayoutSizeQuery::SmallestWidth(RectTransform* rect) { return ResolveSizeProperty(rect, &SmallestWidthOf, 0); }

float LayoutSizeQuery::DesiredWidth(RectTransform* rect)
{
    return std::max(ResolveSizeProperty(rect, &SmallestWidthOf, 0), ResolveSizeProperty(rect, &DesiredWidthOf, 0));
}

float LayoutSizeQuery::StretchWidth(RectTransform* rect) { return ResolveSizeProperty(rect, &StretchWidthOf, 0); }

float LayoutSizeQuery::SmallestHeight(RectTransform* rect) { return ResolveSizeProperty(rect, &SmallestHeightOf, 0); }

float LayoutSizeQuery::DesiredHeight(RectTransform* rect)
{
    return std::max(ResolveSizeProperty(rect, &SmallestHeightOf, 0),
                    ResolveSizeProperty(rect, &DesiredHeightOf, 0));
}

float LayoutSizeQuery::StretchHeight(RectTransform* rect) { return ResolveSizeProperty(rect, &StretchHeightOf, 0); }

float LayoutSizeQuery::ResolveSizeProperty(RectTransform* rect, SizeProperty property, float defaultValue)
{
    Component* source = nullptr;
    return ResolveSizeProperty(rect, property, defaultValue, source);
}

float LayoutSizeQuery::ResolveSizeProperty(RectTransform* rect, SizeProperty property, float defaultValue,
                                           Component*& source)
{
    source = nullptr;
    if (Object::op_Equality(rect, nullptr))
        return 0;
    float best = defaultValue;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    ComponentList* components = PooledLists<Component*>::Take();
    rect->GetComponentsForListInternal(ScriptCasts::TypeOf<ILayoutSizeSource>(), ScriptCasts::TypeOf<Component>(),
                                       false, true, components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = (*components)[i];
        if (LayoutRebuildRequest::IsInactiveBehaviour(component))
            continue;
        auto* sizeSource = reinterpret_cast<ILayoutSizeSource*>(component);
        const int32_t priority = sizeSource->get_sizePriority();
        if (priority < bestPriority)
            continue;
        const float value = property(sizeSource);
        if (value < 0)
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = component;
        }
        else if (value > best)
        {
            best = value;
            source = component;
        }
    }
    PooledLists<Component*>::Return(components);
    return best;
}

}  // namespace OrvaneEngine::CanvasUI
