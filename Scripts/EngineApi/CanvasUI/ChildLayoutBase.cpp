#include "Scripts/EngineApi/CanvasUI/ChildLayoutBase.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/LayoutComponentCache.h"
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"
#include "Scripts/EngineApi/CanvasUI/LayoutRebuildRequest.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The first component of the rect's cached ones that can opt out decides.
bool IsOptedOutIn(LayoutComponentCache::Range components)
{
    for (uint32_t i = 0; i < components.count; ++i)
    {
        const LayoutComponentCache::Entry& entry = LayoutComponentCache::At(components, i);
        if (!entry.info.isOptOut)
            continue;
        const LayoutOptOutOperations* ops = entry.info.optOut;
        Component* component = entry.component;
        return ops != nullptr ? ops->optOut(component) : reinterpret_cast<ILayoutOptOut*>(component)->get_optOut();
    }
    return false;
}

}  // namespace

ChildLayoutBase::ChildLayoutBase()
{
    if (m_Inset == nullptr)
        m_Inset = RectOffset::New(0, 0, 0, 0);
    m_Arranged = NewScriptObject<RectList>();
}

RectOffset* ChildLayoutBase::get_inset()
{
    if (m_Inset == nullptr)
        m_Inset = RectOffset::New(0, 0, 0, 0);
    return m_Inset;
}

void ChildLayoutBase::set_inset(RectOffset* value) { SetProperty(m_Inset, value); }

void ChildLayoutBase::set_anchoring(int32_t value) { SetProperty(m_Anchoring, value); }

RectTransform* ChildLayoutBase::get_ownRect()
{
    if (m_OwnRect == nullptr)
        m_OwnRect = GetComponent<RectTransform>();
    return m_OwnRect;
}

bool ChildLayoutBase::IsOptedOut(RectTransform* child)
{
    // The first component that can opt out decides.
    if (LayoutComponentCache::IsActive())
        return IsOptedOutIn(LayoutComponentCache::RangeOf(child));
    auto* components = PooledLists<Component*>::Take();
    LayoutRebuildRequest::CollectComponents(child, &LayoutOperations::ClassInfo::isOptOut, components);
    const bool optedOut =
        components->get_Count() > 0 && reinterpret_cast<ILayoutOptOut*>((*components)[0])->get_optOut();
    PooledLists<Component*>::Return(components);
    return optedOut;
}

bool ChildLayoutBase::TakesPart(RectTransform* child)
{
    return child != nullptr && child->get_gameObject()->get_activeInHierarchy() && !IsOptedOut(child);
}

void ChildLayoutBase::MeasureWidth()
{
    if (m_Arranged == nullptr)
        m_Arranged = NewScriptObject<RectList>();
    m_Arranged->Clear();
    RectTransform* own = get_ownRect();
    if (LayoutComponentCache::IsActive())
    {
        // During a rebuild: the children the passes walk, listed once, with
        // whether each is active (a destroyed one is not).
        const LayoutComponentCache::Range children = LayoutComponentCache::NodeOf(own).children;
        for (uint32_t i = 0; i < children.count; ++i)
        {
            RectTransform* child = LayoutComponentCache::ChildAt(children, i);
            const LayoutComponentCache::Node node = LayoutComponentCache::NodeOf(child);
            if (node.activeInHierarchy && !IsOptedOutIn(node.components))
                m_Arranged->Add(child);
        }
        return;
    }
    const int32_t count = own->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        auto* child = ScriptCasts::TestCast<RectTransform>(own->GetChild(i));
        if (TakesPart(child))
            m_Arranged->Add(child);
    }
}

float ChildLayoutBase::OwnSize(int32_t axis)
{
    const Rect rect = get_ownRect()->get_rect();
    return axis == 0 ? rect.width : rect.height;
}

float ChildLayoutBase::PaddingSum(int32_t axis)
{
    RectOffset* inset = get_inset();
    return static_cast<float>(axis == 0 ? inset->get_horizontal() : inset->get_vertical());
}

float ChildLayoutBase::PaddingStart(int32_t axis)
{
    RectOffset* inset = get_inset();
    return static_cast<float>(axis == 0 ? inset->get_left() : inset->get_top());
}

float ChildLayoutBase::AlignFraction(int32_t axis) const
{
    return axis == 0 ? static_cast<float>(m_Anchoring % 3) * 0.5f : static_cast<float>(m_Anchoring / 3) * 0.5f;
}

float ChildLayoutBase::LeadingOffset(int32_t axis, float contentSpan)
{
    const float needed = contentSpan + PaddingSum(axis);
    const float spare = OwnSize(axis) - needed;
    return PaddingStart(axis) + spare * AlignFraction(axis);
}

void ChildLayoutBase::StoreAxisSums(float minTotal, float prefTotal, float flexTotal, int32_t axis)
{
    float* smallest = axis == 0 ? &m_SumSmallest.x : &m_SumSmallest.y;
    float* desired = axis == 0 ? &m_SumDesired.x : &m_SumDesired.y;
    float* stretch = axis == 0 ? &m_SumStretch.x : &m_SumStretch.y;
    *smallest = minTotal;
    *desired = prefTotal;
    *stretch = flexTotal;
}

void ChildLayoutBase::PlaceChild(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (rect == nullptr)
        return;
    rect->PlaceAgainstParentEdge(axis == 0 ? RectTransform::ParentEdge::Left : RectTransform::ParentEdge::Top, pos,
                                 size);
}

void ChildLayoutBase::RequestRelayout()
{
    if (IsEnabledInHierarchy())
        LayoutRebuildRequest::RequestLayout(get_ownRect());
}

bool ChildLayoutBase::get_isOutermost()
{
    Transform* parent = get_transform()->get_parent();
    return parent == nullptr || parent->GetComponent(ScriptCasts::TypeOf<IChildArranger>()) == nullptr;
}

void ChildLayoutBase::OnEnable()
{
    CanvasBehaviour::OnEnable();
    RequestRelayout();
}

void ChildLayoutBase::OnDisable()
{
    LayoutRebuildRequest::RequestLayout(get_ownRect());
    CanvasBehaviour::OnDisable();
}

void ChildLayoutBase::OnRectTransformDimensionsChange()
{
    CanvasBehaviour::OnRectTransformDimensionsChange();
    if (get_isOutermost())
        RequestRelayout();
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ChildLayoutBase, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_FLAGS(kClassAbstract),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutSizeSource),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IChildArranger), FIELD(m_Inset),
                    FIELD(m_Anchoring, ATTRIBUTE(FormerlySerializedAsAttribute, "m_Alignment")),
                    PRIVATE_FIELD(m_OwnRect), PRIVATE_FIELD(m_SumSmallest), PRIVATE_FIELD(m_SumDesired),
                    PRIVATE_FIELD(m_SumStretch), PRIVATE_FIELD(m_Arranged), METHOD(get_inset), METHOD(set_inset),
                    METHOD(get_anchoring), METHOD(set_anchoring), METHOD(get_ownRect), METHOD(get_arrangedChildren),
                    METHOD(get_smallestWidth), METHOD(get_desiredWidth), METHOD(get_stretchWidth),
                    METHOD(get_smallestHeight), METHOD(get_desiredHeight), METHOD(get_stretchHeight),
                    METHOD(get_sizePriority), METHOD(MeasureWidth), METHOD(RequestRelayout),
                    METHOD(get_isOutermost), METHOD(OnEnable), METHOD(OnDisable),
                    METHOD(OnDidApplyAnimationProperties), METHOD(OnRectTransformDimensionsChange),
                    METHOD(OnTransformChildrenChanged));
