/*
 * Lays out a group whose children may need more room than it gets. The measure passes record the
 * children's needs in the m_Calc fields and then loosen the group's own range, so that it can be
 * given less. The place passes compare the given size with those records and hand the children at
 * least what they need where scrolling is allowed. The order is MeasureWidth, PlaceHorizontally,
 * MeasureHeight, PlaceVertically: the horizontal bar decided in the second pass adds to the height
 * in the third.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutScrollGroup.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

// Below this a scrolling group asks for no more than it.
constexpr float kScrollingMinimum = 32;

GUIStyle* OrNone(GUIStyle* style) { return style != nullptr ? style : GUIStyle::get_none(); }

// After the group measure: the remembered range comes back, or the measured
// minimum is capped, when the direction scrolls.
void RestoreScrollingRange(float rememberedMin, float rememberedMax, float& minimum, float& maximum,
                           int32_t& stretch)
{
    // A remembered 0 means no minimum was set before the measure. A measured minimum of 200 then
    // becomes 32, while one of 20 stays 20.
    if (rememberedMin != 0)
        minimum = rememberedMin;
    else if (minimum > kScrollingMinimum)
        minimum = kScrollingMinimum;
    // With a weight of 0 the group takes no share of surplus space along an axis whose maximum was
    // set beforehand.
    if (rememberedMax != 0)
    {
        maximum = rememberedMax;
        stretch = 0;
    }
}

}  // namespace

GUIAutoLayoutScrollGroup::GUIAutoLayoutScrollGroup()
{
    m_AllowHorizontalScroll = true;
    m_AllowVerticalScroll = true;
    GUISkin* skin = GUI::s_Skin;
    m_HorizontalScrollbar = OrNone(Object::op_Implicit(skin) ? skin->get_horizontalScrollbar() : nullptr);
    m_VerticalScrollbar = OrNone(Object::op_Implicit(skin) ? skin->get_verticalScrollbar() : nullptr);
}

GUIAutoLayoutScrollGroup* GUIAutoLayoutScrollGroup::New()
{
    return static_cast<GUIAutoLayoutScrollGroup*>(NewOfClass(ScriptClassOf<GUIAutoLayoutScrollGroup*>()));
}

float GUIAutoLayoutScrollGroup::BarWidth(GUIStyle* bar)
{
    // A bar with a fixed width of 15 and a left margin of 1 takes 16.
    return bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
}

float GUIAutoLayoutScrollGroup::BarHeight(GUIStyle* bar)
{
    return bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
}

void GUIAutoLayoutScrollGroup::MeasureWidth()
{
    const float rememberedMin = m_MinWidth;
    const float rememberedMax = m_MaxWidth;
    // 0 stands for unset, so the group measure starts without the group's own limits and the
    // records below hold what the children need.
    if (m_AllowHorizontalScroll)
        m_MinWidth = m_MaxWidth = 0;
    GUIAutoLayoutGroup::MeasureWidth();
    m_CalcMinWidth = m_MinWidth;
    m_CalcMaxWidth = m_MaxWidth;
    if (m_AllowHorizontalScroll)
        RestoreScrollingRange(rememberedMin, rememberedMax, m_MinWidth, m_MaxWidth, m_StretchWidth);
}

void GUIAutoLayoutScrollGroup::MeasureHeight()
{
    const float rememberedMin = m_MinHeight;
    const float rememberedMax = m_MaxHeight;
    if (m_AllowVerticalScroll)
        m_MinHeight = m_MaxHeight = 0;
    GUIAutoLayoutGroup::MeasureHeight();
    m_CalcMinHeight = m_MinHeight;
    m_CalcMaxHeight = m_MaxHeight;
    // Added after the m_Calc heights are recorded, which stay free of the bar: PlaceVertically
    // takes the bar off the given height before it compares with them.
    if (m_NeedsHorizontalBar)
    {
        const float bar = BarHeight(m_HorizontalScrollbar);
        m_MinHeight += bar;
        m_MaxHeight += bar;
    }
    if (m_AllowVerticalScroll)
        RestoreScrollingRange(rememberedMin, rememberedMax, m_MinHeight, m_MaxHeight, m_StretchHeight);
}

void GUIAutoLayoutScrollGroup::PlaceHorizontally(float x, float width)
{
    const float client = m_NeedsVerticalBar ? width - BarWidth(m_VerticalScrollbar) : width;
    m_NeedsHorizontalBar = m_AllowHorizontalScroll && client < m_CalcMinWidth;
    if (m_AllowHorizontalScroll)
    {
        m_MinWidth = m_CalcMinWidth;
        m_MaxWidth = m_CalcMaxWidth;
    }
    // Given 200 without a vertical bar, children that need 300 are placed across 300 and the
    // horizontal bar is needed; m_Rect.width is then set back to 200.
    m_ClientWidth = m_NeedsHorizontalBar ? m_CalcMinWidth : client;
    GUIAutoLayoutGroup::PlaceHorizontally(x, m_ClientWidth);
    m_Rect.width = width;
}

void GUIAutoLayoutScrollGroup::PlaceVertically(float y, float height)
{
    const float client = m_NeedsHorizontalBar ? height - BarHeight(m_HorizontalScrollbar) : height;
    if (!(m_AllowVerticalScroll && client < m_CalcMinHeight))
    {
        if (m_AllowVerticalScroll)
        {
            m_MinHeight = m_CalcMinHeight;
            m_MaxHeight = m_CalcMaxHeight;
        }
        m_ClientHeight = client;
        GUIAutoLayoutGroup::PlaceVertically(y, client);
        return;
    }
    if (!m_NeedsHorizontalBar && !m_NeedsVerticalBar)
    {
        // Narrower by the vertical bar, the children may now need more height.
        const float fullWidth = m_Rect.width;
        float narrowed = fullWidth - BarWidth(m_VerticalScrollbar);
        // Going below the children's minimum could switch the horizontal bar on. With a full width
        // of 200, a bar of 16 and a minimum of 190, the 184 left is raised to 190.
        if (narrowed < m_CalcMinWidth)
            narrowed = m_CalcMinWidth;
        // The dispatch functions let a derived class run its own passes again. The second measure
        // renews m_CalcMinHeight, which the placement below uses.
        CallPlaceHorizontally(this, m_Rect.x, narrowed);
        CallMeasureHeight(this);
        m_Rect.width = fullWidth;
    }
    // The measured range is in force only while the children are placed; the group's own range
    // comes back afterwards.
    const float rememberedMin = m_MinHeight;
    const float rememberedMax = m_MaxHeight;
    m_MinHeight = m_CalcMinHeight;
    m_MaxHeight = m_CalcMaxHeight;
    GUIAutoLayoutGroup::PlaceVertically(y, m_CalcMinHeight);
    m_MinHeight = rememberedMin;
    m_MaxHeight = rememberedMax;
    m_Rect.height = height;
    m_ClientHeight = m_CalcMinHeight;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutScrollGroup, OrvaneEngine::GUIAutoLayoutGroup,
                    FIELD(m_AllowHorizontalScroll), FIELD(m_AllowVerticalScroll), FIELD(m_NeedsHorizontalBar),
                    FIELD(m_NeedsVerticalBar), FIELD(m_CalcMinWidth), FIELD(m_CalcMaxWidth), FIELD(m_CalcMinHeight),
                    FIELD(m_CalcMaxHeight), FIELD(m_ClientWidth), FIELD(m_ClientHeight),
                    FIELD(m_HorizontalScrollbar), FIELD(m_VerticalScrollbar), VIRTUAL_METHOD(MeasureWidth),
                    VIRTUAL_METHOD(MeasureHeight), VIRTUAL_METHOD(PlaceHorizontally),
                    VIRTUAL_METHOD(PlaceVertically));
