#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/GUISkinSettings.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIStyleMap.h"

namespace OrvaneEngine {

// The styles GUI code draws with: a font, twenty built-in style slots, any
// number of custom styles and a settings object. The skin keeps a map from
// style name to style, names compared ignoring case, rebuilt on enable and
// by every setter; a custom style shadows a built-in style of the same name.
// Exactly one skin is current at a time (BecomeCurrent). Lookups never fail
// the caller: a missing name or a missing current skin logs and hands out
// the shared error style. Main thread only.
class GUISkin : public ScriptableObject {
public:
    // The number of built-in style slots.
    static constexpr int32_t kSlotCount = 20;

    // Run after a skin becomes current.
    class SkinChangedDelegate : public DelegateType<SkinChangedDelegate> {};

    // Walks a style map's styles in entry order.
    class StyleEnumerator : public System::Collections::IEnumerator {
    public:
        GUIStyleMap* m_Map;
        // -1 before the first MoveNext.
        int32_t m_Index;

        static StyleEnumerator* New(GUIStyleMap* map);
        bool MoveNext();
        // The style at the current index (raises outside the entries).
        ScriptObject* get_Current();
        void Reset();
    };

    // ---- Serialized, in this order ----
    Font* m_Font;
    GUIStyle* m_Box;
    GUIStyle* m_Button;
    GUIStyle* m_Toggle;
    GUIStyle* m_Label;
    GUIStyle* m_TextField;
    GUIStyle* m_TextArea;
    GUIStyle* m_Window;
    GUIStyle* m_HorizontalSlider;
    GUIStyle* m_HorizontalSliderThumb;
    GUIStyle* m_VerticalSlider;
    GUIStyle* m_VerticalSliderThumb;
    GUIStyle* m_HorizontalScrollbar;
    GUIStyle* m_HorizontalScrollbarThumb;
    GUIStyle* m_HorizontalScrollbarLeftButton;
    GUIStyle* m_HorizontalScrollbarRightButton;
    GUIStyle* m_VerticalScrollbar;
    GUIStyle* m_VerticalScrollbarThumb;
    GUIStyle* m_VerticalScrollbarUpButton;
    GUIStyle* m_VerticalScrollbarDownButton;
    GUIStyle* m_ScrollView;
    // Extra styles; entries may be null. Read from "customStyles" in older data.
    Array<GUIStyle*>* m_CustomStyles;
    GUISkinSettings* m_Settings;

    // ---- Not serialized ----
    // Name to style; null until first built.
    GUIStyleMap* m_Styles;

    // Handed out when a lookup fails; made on first use.
    static GUIStyle* s_ErrorStyle;
    // Run after a skin becomes current; nothing sets it by default.
    static SkinChangedDelegate* s_SkinChanged;
    // The current skin, or null.
    static GUISkin* s_CurrentSkin;

    // Default settings, the engine object, custom styles of one null entry;
    // all slots null (the first cache build fills them).
    GUISkin();

    // The script host calls it when the skin is enabled: refresh, then each
    // cached style re-reads its object references.
    void OnEnable();
    // Logs a notice when the custom styles are null, then rebuilds the cache.
    void Refresh();

    Font* get_font();
    // When this skin is current the font also becomes the styles' default.
    void set_font(Font* value);

    // Slot getters return the slot; setters store it (null accepted) and
    // refresh, so the new style carries the slot's name at once.
    GUIStyle* get_box();
    void set_box(GUIStyle* value);
    GUIStyle* get_button();
    void set_button(GUIStyle* value);
    GUIStyle* get_toggle();
    void set_toggle(GUIStyle* value);
    GUIStyle* get_label();
    void set_label(GUIStyle* value);
    GUIStyle* get_textField();
    void set_textField(GUIStyle* value);
    GUIStyle* get_textArea();
    void set_textArea(GUIStyle* value);
    GUIStyle* get_window();
    void set_window(GUIStyle* value);
    GUIStyle* get_horizontalSlider();
    void set_horizontalSlider(GUIStyle* value);
    GUIStyle* get_horizontalSliderThumb();
    void set_horizontalSliderThumb(GUIStyle* value);
    GUIStyle* get_verticalSlider();
    void set_verticalSlider(GUIStyle* value);
    GUIStyle* get_verticalSliderThumb();
    void set_verticalSliderThumb(GUIStyle* value);
    GUIStyle* get_horizontalScrollbar();
    void set_horizontalScrollbar(GUIStyle* value);
    GUIStyle* get_horizontalScrollbarThumb();
    void set_horizontalScrollbarThumb(GUIStyle* value);
    GUIStyle* get_horizontalScrollbarLeftButton();
    void set_horizontalScrollbarLeftButton(GUIStyle* value);
    GUIStyle* get_horizontalScrollbarRightButton();
    void set_horizontalScrollbarRightButton(GUIStyle* value);
    GUIStyle* get_verticalScrollbar();
    void set_verticalScrollbar(GUIStyle* value);
    GUIStyle* get_verticalScrollbarThumb();
    void set_verticalScrollbarThumb(GUIStyle* value);
    GUIStyle* get_verticalScrollbarUpButton();
    void set_verticalScrollbarUpButton(GUIStyle* value);
    GUIStyle* get_verticalScrollbarDownButton();
    void set_verticalScrollbarDownButton(GUIStyle* value);
    GUIStyle* get_scrollView();
    void set_scrollView(GUIStyle* value);

    Array<GUIStyle*>* get_customStyles();
    void set_customStyles(Array<GUIStyle*>* value);
    GUISkinSettings* get_settings();

    // Fills null slots with new styles, enters the slots under their fixed
    // names, then the custom styles under their own names (later entries
    // win), and sets the error style up: stretch height, red normal text.
    void BuildStyleCache();
    // The style of that name (case ignored), or null; null before any
    // cache build and for a null name.
    GUIStyle* LookUpStyle(ScriptString* name);
    // The style of that name, or the error style with a warning naming the
    // style, this skin and the current event's type ("none" without one).
    GUIStyle* StyleByNameOrError(ScriptString* name);
    // Builds the cache when there is none; enumerates its styles in the
    // order they were first entered.
    StyleEnumerator* GetEnumerator();

    // Makes this skin current: the font becomes the styles' default and
    // s_SkinChanged runs.
    void BecomeCurrent();

    static GUIStyle* get_errorStyle();
    // The style of that name in the current skin. Without a live current
    // skin: an error logged and the error style.
    static GUIStyle* StyleFromCurrentSkin(ScriptString* name);

    // The fixed name and the member of each slot (0 to 19), in slot order.
    static const char* SlotName(int32_t slot);
    static GUIStyle* GUISkin::*SlotMember(int32_t slot);

private:
    void SetSlot(GUIStyle* GUISkin::*slot, GUIStyle* value);
};

}  // namespace OrvaneEngine
