#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/TextAnchor.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/GUI/GUIStyleState.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

class GUIContent;

// How a style draws and measures controls, over an engine record the style
// owns: made by its constructor, freed when it is collected. Its eight states
// and three offsets are made on first use and the same objects handed out
// afterwards; they point into this style's record, so writing through them
// changes the style. Every member raises "System"."NullReferenceException"
// "GetRef" once the record is gone.
class GUIStyle : public ScriptObject {
public:
    // The number of states: normal, hover, active, focused and their "on"
    // forms, in the record's order.
    static constexpr int32_t kStateCount = 8;

    // The engine record; the first field, as the field serializer expects.
    void* m_Ptr;
    GUIStyleState* m_Normal;
    GUIStyleState* m_Hover;
    GUIStyleState* m_Active;
    GUIStyleState* m_Focused;
    GUIStyleState* m_OnNormal;
    GUIStyleState* m_OnHover;
    GUIStyleState* m_OnActive;
    GUIStyleState* m_OnFocused;
    RectOffset* m_Border;
    RectOffset* m_Padding;
    RectOffset* m_Margin;
    // The font's script object as last refreshed.
    Object* m_FontInternal;

    // The shared empty style of get_none, made on first use.
    static GUIStyle* s_None;

    // A default record.
    GUIStyle();
    // A new record copied from the other's; the caches start empty. A null
    // style raises "GetRef".
    static GUIStyle* New(GUIStyle* other);
    void Finalize();

    ScriptString* get_name();
    void set_name(ScriptString* value);

    GUIStyleState* get_normalState();
    GUIStyleState* get_hoverState();
    GUIStyleState* get_activeState();
    GUIStyleState* get_focusedState();
    GUIStyleState* get_onNormalState();
    GUIStyleState* get_onHoverState();
    GUIStyleState* get_onActiveState();
    GUIStyleState* get_onFocusedState();
    RectOffset* get_border();
    RectOffset* get_margin();
    RectOffset* get_padding();

    // 0 image left of text, 1 image above text, 2 image only, 3 text only.
    int32_t get_imagePosition();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    void set_contentOffset(Vector2 value);
    // 0 when not fixed.
    float get_fixedWidth();
    float get_fixedHeight();
    // No fixed height, word wrap on and not image only: the height depends
    // on the width.
    bool get_heightFollowsWidth();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(FontStyle value);
    // The font's script object, or null.
    Object* GetFontInternal();
    // The engine's line height rounded to the nearest integer, halves to even.
    float get_lineHeight();

    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // The engine picks the state from the control id. A null content logs an
    // error and draws nothing.
    void Draw(Rect position, GUIContent* content, int32_t controlId, bool on);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    Vector2 CalcSize(GUIContent* content);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    ScriptString* ToString();

    // Re-reads the font, then each state's background in index order.
    void RefreshObjectReferences();

    // The font of styles without one of their own; null is passed on.
    static void SetDefaultFont(Object* font);
    static GUIStyle* get_none();

    // ---- Engine calls ----
    void Init();
    void InitCopy(GUIStyle* other);
    void Cleanup();
    void* GetStyleStatePtr(int32_t index);
    void* GetRectOffsetPtr(int32_t index);
    void INTERNAL_set_contentOffset(Vector2* value);
    static float Internal_GetLineHeight(void* target);

private:
    GUIStyleState* CachedState(int32_t index);
    RectOffset* CachedOffset(RectOffset* GUIStyle::*slot, int32_t index);
    void DrawThroughHandle(GUIContent* content, Rect position, bool isHover, bool isActive, bool on,
                           bool hasKeyboardFocus);
};

}  // namespace OrvaneEngine
