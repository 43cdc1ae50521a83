/*
 * Measures text whose height depends on its width. The options are applied once, in New, and the
 * heights they leave are kept apart, because MeasureHeight overwrites the item's own height range.
 * It reads m_Rect.width, so horizontal placement has to come first.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutWrappedItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

GUIAutoLayoutWrappedItem* GUIAutoLayoutWrappedItem::New(GUIContent* content, GUIStyle* style, Options* options)
{
    GUIAutoLayoutWrappedItem* item = NewScriptObject<GUIAutoLayoutWrappedItem>();
    item->m_Content = GUIContent::New(content);
    item->InitSizes(style, 0, 0, 0, 0);
    CallApplyOptions(item, options);
    // Taken once the options are applied; a 0 left here makes MeasureHeight ask the style for that
    // end of the range.
    item->m_ForcedMinHeight = item->m_MinHeight;
    item->m_ForcedMaxHeight = item->m_MaxHeight;
    return item;
}

void GUIAutoLayoutWrappedItem::MeasureWidth()
{
    if (m_MinWidth != 0 && m_MaxWidth != 0)
        return;
    float minWidth = 0;
    float maxWidth = 0;
    m_Style->CalcMinMaxWidth(m_Content, minWidth, maxWidth);
    // A width already set stays: with a minimum of 100 and no maximum, only the maximum comes from
    // the style.
    if (m_MinWidth == 0)
        m_MinWidth = minWidth;
    if (m_MaxWidth == 0)
        m_MaxWidth = maxWidth;
}

void GUIAutoLayoutWrappedItem::MeasureHeight()
{
    if (m_ForcedMinHeight != 0 && m_ForcedMaxHeight != 0)
        return;
    const float height = m_Style->CalcHeight(m_Content, m_Rect.width);
    m_MinHeight = m_ForcedMinHeight != 0 ? m_ForcedMinHeight : height;
    m_MaxHeight = m_ForcedMaxHeight != 0 ? m_ForcedMaxHeight : height;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutWrappedItem, OrvaneEngine::GUIAutoLayoutItem, FIELD(m_Content),
                    FIELD(m_ForcedMinHeight), FIELD(m_ForcedMaxHeight), VIRTUAL_METHOD(MeasureWidth),
                    VIRTUAL_METHOD(MeasureHeight));
