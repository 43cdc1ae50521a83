/*
 * Lays out a row or column of GUI items. Measuring works up from the children's size ranges to the
 * group's own, and placing hands the group's rectangle back down to them. Both are written once
 * against a table of member pointers, so widths and heights share the code. Placing reads the
 * child totals, stretch weights and own margin that measuring stored, so an axis has to be
 * measured before it is placed. Children are reached through the item's Call functions, which lets
 * nested groups recurse and script overrides take part.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

using Item = GUIAutoLayoutItem;
using Group = GUIAutoLayoutGroup;

}  // namespace

// What measuring and placing read and write along one axis; the width pass
// and the height pass run the same code over the two axes.
struct GUIAutoLayoutGroup::Axis {
    // Compared with m_IsVertical: equal means the children lie side by side across this axis, as
    // with widths in a column or heights in a row.
    bool horizontal;
    float Item::*minSize;
    float Item::*maxSize;
    // A weight rather than a flag: along the group, a child of weight 3 takes three shares of the
    // leftover space.
    int32_t Item::*stretch;
    float Group::*childMin;
    float Group::*childMax;
    int32_t Group::*stretchableCount;
    // When set, a group with the empty style keeps its children's outer margins inside as padding
    // instead of passing them outward.
    bool Group::*pinned;
    float Rect::*position;
    float Rect::*size;
    int32_t (RectOffset::*nearMargin)();
    int32_t (RectOffset::*farMargin)();
    void (RectOffset::*setNearMargin)(int32_t);
    void (RectOffset::*setFarMargin)(int32_t);
    float (GUIStyle::*fixedSize)();
    bool (GUIStyle::*stretchFlag)();
    // Static dispatchers rather than member functions, so that a child's override runs whatever
    // its class.
    void (*measure)(Item*);
    void (*place)(Item*, float, float);
};

namespace {

using Axis = GUIAutoLayoutGroup::Axis;

// The initializers are positional and have to follow the field order of Axis; neighbours often
// share a type, so a swapped pair would still compile.
constexpr Axis kWidthAxis{true,
                          &Item::m_MinWidth,
                          &Item::m_MaxWidth,
                          &Item::m_StretchWidth,
                          &Group::m_ChildMinWidth,
                          &Group::m_ChildMaxWidth,
                          &Group::m_StretchableCountX,
                          &Group::m_WidthPinned,
                          &Rect::x,
                          &Rect::width,
                          &RectOffset::get_left,
                          &RectOffset::get_right,
                          &RectOffset::set_left,
                          &RectOffset::set_right,
                          &GUIStyle::get_fixedWidth,
                          &GUIStyle::get_stretchWidth,
                          &Item::CallMeasureWidth,
                          &Item::CallPlaceHorizontally};

constexpr Axis kHeightAxis{false,
                           &Item::m_MinHeight,
                           &Item::m_MaxHeight,
                           &Item::m_StretchHeight,
                           &Group::m_ChildMinHeight,
                           &Group::m_ChildMaxHeight,
                           &Group::m_StretchableCountY,
                           &Group::m_HeightPinned,
                           &Rect::y,
                           &Rect::height,
                           &RectOffset::get_top,
                           &RectOffset::get_bottom,
                           &RectOffset::set_top,
                           &RectOffset::set_bottom,
                           &GUIStyle::get_fixedHeight,
                           &GUIStyle::get_stretchHeight,
                           &Item::CallMeasureHeight,
                           &Item::CallPlaceVertically};

// These hold until Measure clears the totals to add children up. A group without children keeps
// them, and placing does not read them then.
constexpr float kInitialChildExtent = 100;
constexpr int32_t kInitialStretchableCount = 100;

// A child that does not stretch gets what is available limited to its range.
float Fitted(const Item* item, const Axis& axis, float available)
{
    // Any non-zero weight takes all the room, even outside the range. Without stretch, a range of
    // 50 to 80 turns 30 into 50, leaves 65 alone and turns 200 into 80.
    if (item->*axis.stretch != 0)
        return available;
    if (available < item->*axis.minSize)
        return item->*axis.minSize;
    return available > item->*axis.maxSize ? item->*axis.maxSize : available;
}

int32_t RawEventType()
{
    Event* current = Event::get_current();
    return current != nullptr ? current->get_rawType() : -1;
}

}  // namespace

GUIAutoLayoutGroup::GUIAutoLayoutGroup()
{
    m_Items = NewScriptObject<System::Collections::Generic::List<GUIAutoLayoutItem*>>();
    m_IsVertical = true;
    m_WindowId = -1;
    m_StretchableCountX = m_StretchableCountY = kInitialStretchableCount;
    m_ChildMinWidth = m_ChildMaxWidth = m_ChildMinHeight = m_ChildMaxHeight = kInitialChildExtent;
    // Has to exist before ApplyStyle runs, which writes into it. The group owns it, so measuring
    // can change it without touching a style's margin.
    m_OwnMargin = RectOffset::New(0, 0, 0, 0);
    m_Style = GUIStyle::get_none();
    // The group's own style handling: the object's class is not settled
    // while it is being constructed.
    GUIAutoLayoutGroup::ApplyStyle(m_Style);
}

GUIAutoLayoutGroup* GUIAutoLayoutGroup::New() { return NewOfClass(ScriptClassOf<GUIAutoLayoutGroup*>()); }

// Runs the constructor of the class passed in, so a derived group gets its own set-up. That class
// has to be GUIAutoLayoutGroup or derived from it, since the cast is unchecked.
GUIAutoLayoutGroup* GUIAutoLayoutGroup::NewOfClass(ScriptClass* groupClass)
{
    ScriptObject* group = ScriptRuntime::Get().NewObject(groupClass);
    groupClass->Constructor()(group);
    return static_cast<GUIAutoLayoutGroup*>(group);
}

GUIAutoLayoutItem* GUIAutoLayoutGroup::NextItem()
{
    // The cursor moves only on success, so the message below names the position asked for: with 3
    // items recorded, the fourth request reports item 3.
    if (m_Cursor < m_Items->get_Count())
        return (*m_Items)[m_Cursor++];
    ScriptApi::RaiseArgumentException(
        "GUI layout: item %d was asked for in a group that recorded %d, in event type %d; the GUI code must make "
        "the same layout calls in every event of a frame as in its layout event",
        m_Cursor, m_Items->get_Count(), RawEventType());
}

void GUIAutoLayoutGroup::ApplyStyle(GUIStyle* style)
{
    GUIAutoLayoutItem::ApplyStyle(style);
    RectOffset* margin = style->get_margin();
    // The values are copied because FinishMeasure may overwrite the group's margin later; sharing
    // the style's object would change the margin for everything else that uses the style.
    m_OwnMargin->set_left(margin->get_left());
    m_OwnMargin->set_right(margin->get_right());
    m_OwnMargin->set_top(margin->get_top());
    m_OwnMargin->set_bottom(margin->get_bottom());
}

void GUIAutoLayoutGroup::ApplyOptions(Options* options)
{
    // The base takes the size and stretch options; the loop below goes over the same array for the
    // pins and the spacing.
    GUIAutoLayoutItem::ApplyOptions(options);
    if (options == nullptr)
        return;
    for (uintptr_t index = 0; index < options->Length(); ++index)
    {
        GUIAutoLayoutOption* option = (*options)[index];
        if (option == nullptr)
            continue;
        switch (option->m_Kind)
        {
        case GUIAutoLayoutOption::kFixedWidth:
        case GUIAutoLayoutOption::kMinWidth:
        case GUIAutoLayoutOption::kMaxWidth:
            m_HeightPinned = true;
            break;
        case GUIAutoLayoutOption::kFixedHeight:
        case GUIAutoLayoutOption::kMinHeight:
        case GUIAutoLayoutOption::kMaxHeight:
            m_WidthPinned = true;
            break;
        case GUIAutoLayoutOption::kSpacing:
            m_Spacing = static_cast<float>(option->IntValue());
            break;
        default:
            break;
        }
    }
}

// ---- Measuring ----

void GUIAutoLayoutGroup::MeasureWidth() { Measure(kWidthAxis); }

void GUIAutoLayoutGroup::MeasureHeight() { Measure(kHeightAxis); }

void GUIAutoLayoutGroup::Measure(const Axis& axis)
{
    if (m_Items->get_Count() == 0)
    {
        RectOffset* padding = m_Style->get_padding();
        this->*axis.minSize = this->*axis.maxSize =
            static_cast<float>((padding->*axis.nearMargin)() + (padding->*axis.farMargin)());
        return;
    }
    this->*axis.childMin = this->*axis.childMax = 0;
    this->*axis.stretchableCount = 0;
    if (axis.horizontal == m_IsVertical)
        MeasureAcross(axis);
    else
        MeasureAlong(axis);
}

// Children side by side across the axis: the widest child counts.
void GUIAutoLayoutGroup::MeasureAcross(const Axis& axis)
{
    GUIStyle* gapStyle = GUILayoutUtility::get_gapStyle();
    int32_t nearMargin = 0;
    int32_t farMargin = 0;
    bool first = true;
    // Widths count the children's margins; heights do not.
    const bool withMargins = axis.horizontal;
    for (int32_t index = 0; index < m_Items->get_Count(); ++index)
    {
        Item* item = (*m_Items)[index];
        // Measured before its margin is read, because a nested group with the empty style sets its
        // own margin while being measured.
        axis.measure(item);
        RectOffset* margin = Item::CallMargin(item);
        if (item->m_Style != gapStyle)
        {
            const int32_t itemNear = (margin->*axis.nearMargin)();
            const int32_t itemFar = (margin->*axis.farMargin)();
            nearMargin = first ? itemNear : std::min(nearMargin, itemNear);
            farMargin = first ? itemFar : std::min(farMargin, itemFar);
            first = false;
            const float margins = withMargins ? static_cast<float>(itemNear + itemFar) : 0;
            this->*axis.childMin = std::max(item->*axis.minSize + margins, this->*axis.childMin);
            this->*axis.childMax = std::max(item->*axis.maxSize + margins, this->*axis.childMax);
        }
        this->*axis.stretchableCount += item->*axis.stretch;
    }
    if (withMargins)
    {
        // The smallest margins move out of the total and are handed to FinishMeasure. Widths 100
        // with margins 4+4 and 80 with margins 10+10 come to 108 and 100; 108 less 4+4 leaves 100.
        this->*axis.childMin -= static_cast<float>(nearMargin + farMargin);
        this->*axis.childMax -= static_cast<float>(nearMargin + farMargin);
    }
    FinishMeasure(axis, nearMargin, farMargin);
}

// Children one after another along the axis: their extents, the gaps their
// margins make and the spacing add up.
void GUIAutoLayoutGroup::MeasureAlong(const Axis& axis)
{
    GUIStyle* gapStyle = GUILayoutUtility::get_gapStyle();
    int32_t nearMargin = 0;
    int32_t lastFar = 0;
    bool first = true;
    for (int32_t index = 0; index < m_Items->get_Count(); ++index)
    {
        Item* item = (*m_Items)[index];
        axis.measure(item);
        RectOffset* margin = Item::CallMargin(item);
        if (index == 0)
            nearMargin = (margin->*axis.nearMargin)();
        if (item->m_Style != gapStyle)
        {
            // Facing margins overlap, so the larger one counts. A gap leaves lastFar alone, so the
            // margins on its two sides still merge into one.
            const float before = first ? 0 : static_cast<float>(std::max(lastFar, (margin->*axis.nearMargin)()));
            // Minimum 50 with far margin 4, then minimum 30 with near margin 6, at spacing 2: 52,
            // then 6 + 30 + 2 more makes 90, and one spacing taken off after the loop leaves 88.
            this->*axis.childMin += before + item->*axis.minSize + m_Spacing;
            this->*axis.childMax += before + item->*axis.maxSize + m_Spacing;
            lastFar = (margin->*axis.farMargin)();
            first = false;
        }
        else
        {
            this->*axis.childMin += item->*axis.minSize;
            this->*axis.childMax += item->*axis.maxSize;
        }
        this->*axis.stretchableCount += item->*axis.stretch;
    }
    this->*axis.childMin -= m_Spacing;
    this->*axis.childMax -= m_Spacing;
    FinishMeasure(axis, nearMargin, lastFar);
}

// The group's own range from its children's, its padding and its style.
void GUIAutoLayoutGroup::FinishMeasure(const Axis& axis, int32_t nearMargin, int32_t farMargin)
{
    float nearPad = 0;
    float farPad = 0;
    // With a real style or a pin the margins stay inside and overlap with the padding, the larger
    // counting: padding 5 and margin 8 give 8. Otherwise no padding is added and the margins
    // become the group's own, for its parent to use.
    if (m_Style != GUIStyle::get_none() || this->*axis.pinned)
    {
        RectOffset* padding = m_Style->get_padding();
        nearPad = static_cast<float>(std::max((padding->*axis.nearMargin)(), nearMargin));
        farPad = static_cast<float>(std::max((padding->*axis.farMargin)(), farMargin));
    }
    else
    {
        (m_OwnMargin->*axis.setNearMargin)(nearMargin);
        (m_OwnMargin->*axis.setFarMargin)(farMargin);
    }
    this->*axis.minSize = std::max(this->*axis.minSize, this->*axis.childMin + nearPad + farPad);
    // A maximum of 0 means none was set, and only then does the group take on its children's
    // stretch. Once a non-zero maximum is stored here, measuring the same object again takes the
    // other branch and clears the stretch.
    if (this->*axis.maxSize == 0)
    {
        this->*axis.stretch += this->*axis.stretchableCount + ((m_Style->*axis.stretchFlag)() ? 1 : 0);
        this->*axis.maxSize = this->*axis.childMax + nearPad + farPad;
    }
    else
        this->*axis.stretch = 0;
    // The minimum wins when the two cross: children needing 120 under a maximum of 80 give
    // 120-120.
    this->*axis.maxSize = std::max(this->*axis.maxSize, this->*axis.minSize);
    // Applied last, so the style's fixed size overrides both the options and what the children
    // need.
    const float fixedSize = (m_Style->*axis.fixedSize)();
    if (fixedSize != 0)
    {
        this->*axis.minSize = this->*axis.maxSize = fixedSize;
        this->*axis.stretch = 0;
    }
}

// ---- Placing ----

void GUIAutoLayoutGroup::PlaceHorizontally(float x, float width) { Place(kWidthAxis, x, width); }

void GUIAutoLayoutGroup::PlaceVertically(float y, float height) { Place(kHeightAxis, y, height); }

void GUIAutoLayoutGroup::Place(const Axis& axis, float start, float extent)
{
    m_Rect.*axis.position = start;
    m_Rect.*axis.size = extent;
    if (m_Items->get_Count() == 0)
        return;
    // Only the children's origin is reset; the group's own rectangle keeps the real start.
    const float origin = m_ResetCoords ? 0 : start;
    if (axis.horizontal == m_IsVertical)
        PlaceAcross(axis, origin, extent);
    else
        PlaceAlong(axis, origin, extent);
}

// Every child gets the group's extent less the margins (the empty style) or
// the margins and padding.
void GUIAutoLayoutGroup::PlaceAcross(const Axis& axis, float origin, float extent)
{
    const bool emptyStyle = m_Style == GUIStyle::get_none();
    RectOffset* padding = m_Style->get_padding();
    const int32_t ownNear = (m_OwnMargin->*axis.nearMargin)();
    const int32_t ownFar = (m_OwnMargin->*axis.farMargin)();
    for (int32_t index = 0; index < m_Items->get_Count(); ++index)
    {
        Item* item = (*m_Items)[index];
        RectOffset* margin = Item::CallMargin(item);
        const int32_t itemNear = (margin->*axis.nearMargin)();
        const int32_t itemFar = (margin->*axis.farMargin)();
        float position = 0;
        float available = 0;
        if (emptyStyle)
        {
            // The group's margin already lies outside its rectangle, so only the difference is
            // applied. With own margins 4 and 4, child margins 10 and 10, origin 100 and extent
            // 100, the child starts at 106 and has 88 available.
            position = origin - static_cast<float>(ownNear) + static_cast<float>(itemNear);
            available = extent + static_cast<float>(ownNear + ownFar) - static_cast<float>(itemNear + itemFar);
        }
        else
        {
            // Margin and padding overlap. With padding 5 and 5, margins 8 and 2 and an extent of
            // 200, the child starts 8 in and has 187 available.
            const int32_t nearSide = std::max(itemNear, (padding->*axis.nearMargin)());
            const int32_t farSide = std::max(itemFar, (padding->*axis.farMargin)());
            position = origin + static_cast<float>(nearSide);
            available = extent - static_cast<float>(farSide + nearSide);
        }
        axis.place(item, position, Fitted(item, axis, available));
    }
}

// The children share the extent: each gets its minimum, the same part of
// its range, and its weight's share of what is left beyond the maxima.
void GUIAutoLayoutGroup::PlaceAlong(const Axis& axis, float origin, float extent)
{
    const int32_t count = m_Items->get_Count();
    // The padding comes off first because the child totals leave it out. The outer margins of the
    // end children overlap with it here.
    if (m_Style != GUIStyle::get_none())
    {
        RectOffset* padding = m_Style->get_padding();
        const float nearPad = static_cast<float>(
            std::max((padding->*axis.nearMargin)(), (Item::CallMargin((*m_Items)[0])->*axis.nearMargin)()));
        const float farPad = static_cast<float>(
            std::max((padding->*axis.farMargin)(), (Item::CallMargin((*m_Items)[count - 1])->*axis.farMargin)()));
        extent -= nearPad + farPad;
        origin += nearPad;
    }
    extent -= m_Spacing * static_cast<float>(count - 1);
    const float childMin = this->*axis.childMin;
    const float childMax = this->*axis.childMax;
    // How far each child moves from its minimum towards its maximum; equal totals would divide by
    // zero. With ranges 50-100 and 30-30 and no margins or spacing, an extent of 105 gives (105 -
    // 80) / (130 - 80) = 0.5, so sizes 75 and 30. Below 80 the children keep their minima and run
    // past the extent.
    const float share = childMin == childMax ? 0 : std::clamp((extent - childMin) / (childMax - childMin), 0.0f, 1.0f);
    const int32_t stretchable = this->*axis.stretchableCount;
    // Only space beyond the summed maxima is spread by weight. In the same example, an extent of
    // 160 with weights 1 and 0 leaves 30 for the first child, which becomes 130.
    const float perWeight =
        extent > childMax && stretchable > 0 ? (extent - childMax) / static_cast<float>(stretchable) : 0;
    GUIStyle* gapStyle = GUILayoutUtility::get_gapStyle();
    int32_t lastFar = 0;
    bool first = true;
    for (int32_t index = 0; index < count; ++index)
    {
        Item* item = (*m_Items)[index];
        if (item->m_Style != gapStyle)
        {
            RectOffset* margin = Item::CallMargin(item);
            // The first child's near margin is left out, since the origin already accounts for it;
            // after that, facing margins overlap as in MeasureAlong.
            origin += static_cast<float>(std::max(first ? 0 : (margin->*axis.nearMargin)(), lastFar));
            lastFar = (margin->*axis.farMargin)();
            first = false;
        }
        const float size = item->*axis.minSize + share * (item->*axis.maxSize - item->*axis.minSize) +
                           perWeight * static_cast<float>(item->*axis.stretch);
        // Rounds only what the child is given and advances by the exact size, so rounding errors
        // do not add up: without spacing, three children of 33.4 start at 0, 33 and 67.
        axis.place(item, std::nearbyint(origin), std::nearbyint(size));
        origin += size + m_Spacing;
    }
}

// ---- Debug text ----

ScriptString* GUIAutoLayoutGroup::ToString()
{
    std::string text = DescribeLine();
    text += " children h " + std::to_string(m_ChildMinHeight) + " {\n";
    // The depth is shared, so a nested group's own ToString indents 4 further. It has to be
    // lowered again before the closing brace, which lines up with the group's first line.
    s_IndentDepth += 4;
    for (int32_t index = 0; index < m_Items->get_Count(); ++index)
        text += ScriptString::ToUtf8(Item::CallToString((*m_Items)[index])) + "\n";
    s_IndentDepth -= 4;
    text += std::string(static_cast<size_t>(std::max(s_IndentDepth, 0)), ' ') + "}";
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace OrvaneEngine

// Item dispatch resolves overrides starting from method names, so the methods the group overrides
// are listed as virtual here.
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutGroup, OrvaneEngine::GUIAutoLayoutItem, FIELD(m_Items),
                    FIELD(m_IsVertical), FIELD(m_ResetCoords), FIELD(m_Spacing), FIELD(m_WindowId),
                    FIELD(m_IsWindow), FIELD(m_Cursor), FIELD(m_StretchableCountX), FIELD(m_StretchableCountY),
                    FIELD(m_WidthPinned), FIELD(m_HeightPinned), FIELD(m_ChildMinWidth), FIELD(m_ChildMaxWidth),
                    FIELD(m_ChildMinHeight), FIELD(m_ChildMaxHeight), FIELD(m_OwnMargin), METHOD(NextItem),
                    VIRTUAL_METHOD(get_margin), VIRTUAL_METHOD(ApplyStyle), VIRTUAL_METHOD(ApplyOptions),
                    VIRTUAL_METHOD(MeasureWidth), VIRTUAL_METHOD(MeasureHeight), VIRTUAL_METHOD(PlaceHorizontally),
                    VIRTUAL_METHOD(PlaceVertically), VIRTUAL_METHOD(ToString));
