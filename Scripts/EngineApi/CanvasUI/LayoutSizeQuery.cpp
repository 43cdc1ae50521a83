/*
 * Answers how small, how large and how stretchable a rect wants to be, by letting its active size
 * sources compete on priority and then on value. The smallest and stretch queries resolve one
 * property through ResolveSizeProperty, while the desired ones go through AxisSizesOf, because a
 * desired size also needs the smallest one as its floor. Both routes use Resolution to pick the
 * winner. Inside a rebuild AxisSizesOf reads the shared component cache; otherwise it collects the
 * components into a pooled list that is returned before the result is given.
 */
#include "Scripts/EngineApi/CanvasUI/LayoutSizeQuery.h"

#include <algorithm>
#include <limits>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/CanvasUI/LayoutComponentCache.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using ComponentList = System::Collections::Generic::List<Component*>;

// These give the getters the plain function pointer form of SizeProperty. Desired sizes need none,
// as AxisSizesOf resolves them.
float SmallestWidthOf(ILayoutSizeSource* source) { return source->get_smallestWidth(); }
float StretchWidthOf(ILayoutSizeSource* source) { return source->get_stretchWidth(); }
float SmallestHeightOf(ILayoutSizeSource* source) { return source->get_smallestHeight(); }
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

float LayoutSizeQuery::DesiredWidth(RectTransform* rect) { return AxisSizesOf(rect, 0).desired; }

float LayoutSizeQuery::StretchWidth(RectTransform* rect) { return ResolveSizeProperty(rect, &StretchWidthOf, 0); }

float LayoutSizeQuery::SmallestHeight(RectTransform* rect) { return ResolveSizeProperty(rect, &SmallestHeightOf, 0); }

float LayoutSizeQuery::DesiredHeight(RectTransform* rect) { return AxisSizesOf(rect, 1).desired; }

float LayoutSizeQuery::StretchHeight(RectTransform* rect) { return ResolveSizeProperty(rect, &StretchHeightOf, 0); }

float LayoutSizeQuery::ResolveSizeProperty(RectTransform* rect, SizeProperty property, float defaultValue)
{
    // For callers that do not care which component won; the name is dropped.
    Component* source = nullptr;
    return ResolveSizeProperty(rect, property, defaultValue, source);
}

namespace {

// The best value seen of one property: a higher priority wins whatever its
// value, an equal one by a larger value; negative values count as unset.
struct Resolution {
    float best;
    // Starts at the lowest integer, so the first non-negative value of any higher priority
    // replaces the starting value, even with a smaller one. A source of exactly this priority has
    // to exceed the starting value.
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    Component* source = nullptr;

    void Offer(Component* component, int32_t priority, float value)
    {
        // A negative value leaves bestPriority alone, so an unset property on a strong source does
        // not block weaker ones. Offered as priority and value, (1, 50), (2, -1), (1, 80) and (2,
        // 30) give 50, 50, 80 and finally 30.
        if (priority < bestPriority || value < 0)
            return;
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
};

// The rect's size sources, in a pooled list the caller returns.
ComponentList* SizeSourcesOf(RectTransform* rect)
{
    ComponentList* components = PooledLists<Component*>::Take();
    LayoutRebuildRequest::CollectComponents(rect, &LayoutOperations::ClassInfo::isSizeSource, components);
    return components;
}

}  // namespace

float LayoutSizeQuery::ResolveSizeProperty(RectTransform* rect, SizeProperty property, float defaultValue,
                                           Component*& source)
{
    source = nullptr;
    // A null rect gives 0 whatever the default is; a live rect without a usable source gives
    // defaultValue.
    if (Object::op_Equality(rect, nullptr))
        return 0;
    Resolution resolution{defaultValue};
    ComponentList* components = SizeSourcesOf(rect);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = (*components)[i];
        if (LayoutRebuildRequest::IsInactiveBehaviour(component))
            continue;
        auto* sizeSource = reinterpret_cast<ILayoutSizeSource*>(component);
        const int32_t priority = sizeSource->get_sizePriority();
        // Offer would refuse this source anyway; leaving here spares the call to its property
        // getter.
        if (priority < resolution.bestPriority)
            continue;
        resolution.Offer(component, priority, property(sizeSource));
    }
    PooledLists<Component*>::Return(components);
    source = resolution.source;
    return resolution.best;
}

namespace {

// The three resolutions of one axis, offered one size source at a time.
struct AxisResolution {
    // Each property has its own winner, so the smallest size may come from one component and the
    // desired size from another that left its smallest unset.
    int32_t axis;
    Resolution smallest{0};
    Resolution desired{0};
    Resolution stretch{0};

    void Offer(Component* component, const LayoutOperations::ClassInfo& info)
    {
        if (!info.isSizeSource)
            return;
        // Only behaviours can be switched off, so other components are offered without being
        // asked.
        if (info.isBehaviour && !static_cast<Behaviour*>(component)->get_isActiveAndEnabled())
            return;
        OfferInUse(component, info);
    }
    // A size source known to be in use.
    void OfferInUse(Component* component, const LayoutOperations::ClassInfo& info)
    {
        const LayoutSizeSourceOperations* ops = info.sizeSource;
        auto* sizeSource = reinterpret_cast<ILayoutSizeSource*>(component);
        // The priority is asked once and used for all three properties, through the class's table
        // when it has one and the interface otherwise.
        const int32_t priority = ops != nullptr ? ops->sizePriority(component) : sizeSource->get_sizePriority();
        if (ops != nullptr)
        {
            // The axis picks the function, which is then called on the component: for axis 1 this
            // is the table's smallestHeight.
            smallest.Offer(component, priority, (axis == 0 ? ops->smallestWidth : ops->smallestHeight)(component));
            desired.Offer(component, priority, (axis == 0 ? ops->desiredWidth : ops->desiredHeight)(component));
            stretch.Offer(component, priority, (axis == 0 ? ops->stretchWidth : ops->stretchHeight)(component));
        }
        else
        {
            smallest.Offer(component, priority,
                           axis == 0 ? sizeSource->get_smallestWidth() : sizeSource->get_smallestHeight());
            desired.Offer(component, priority,
                          axis == 0 ? sizeSource->get_desiredWidth() : sizeSource->get_desiredHeight());
            stretch.Offer(component, priority,
                          axis == 0 ? sizeSource->get_stretchWidth() : sizeSource->get_stretchHeight());
        }
    }
};

}  // namespace

LayoutSizeQuery::AxisSizes LayoutSizeQuery::AxisSizesOf(RectTransform* rect, int32_t axis)
{
    AxisResolution resolution{axis};
    if (LayoutComponentCache::IsActive())
    {
        // During a rebuild: the components looked up once for all passes (a
        // destroyed rect has none).
        if (rect == nullptr)
            return {0, 0, 0};
        const LayoutComponentCache::Node node = LayoutComponentCache::NodeOf(rect);
        if (!node.hasSizeSources)
            return {0, 0, 0};
        for (uint32_t i = 0; i < node.components.count; ++i)
        {
            const LayoutComponentCache::Entry& entry = LayoutComponentCache::At(node.components, i);
            // The cached range holds the rect's components of all kinds, switched off ones too, so
            // both conditions are needed before OfferInUse, which checks neither.
            if (!entry.info.isSizeSource || !LayoutComponentCache::InUse(node, i))
                continue;
            // Script code may move the entries: copy what the offer reads.
            const LayoutComponentCache::Entry taken = entry;
            resolution.OfferInUse(taken.component, taken.info);
        }
    }
    else
    {
        if (Object::op_Equality(rect, nullptr))
            return {0, 0, 0};
        // Outside a rebuild there is no cached node to rely on, so the components are collected
        // for this call and each behaviour is asked whether it is active.
        ComponentList* components = SizeSourcesOf(rect);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = (*components)[i];
            resolution.Offer(component, LayoutOperations::InfoFor(component->GetClass()));
        }
        PooledLists<Component*>::Return(components);
    }
    // The desired size is raised to the smallest: 50 smallest and 30 desired give 50 for both. The
    // stretch value is passed on as resolved.
    return {resolution.smallest.best, std::max(resolution.smallest.best, resolution.desired.best),
            resolution.stretch.best};
}

}  // namespace OrvaneEngine::CanvasUI
