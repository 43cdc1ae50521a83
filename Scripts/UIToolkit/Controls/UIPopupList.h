#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

class PelkAtlas;
class PelkSprite;
class PelkWidget;
class UIFont;
class UILabel;
class UIPanel;

// The toolkit's drop-down selector: item texts (with an optional data object
// each), the selected value and the callbacks run when it is set. A click
// (or what openOn names) builds the drop-down under the control's parent: a
// background sprite, a highlight sprite and one label per item, each with a
// collider and an event listener. Pressing an item selects it at once;
// clicking it closes the list; so do escape, losing the selection, a change
// of the selected object and disabling the component.
//
// Notifications (TriggerCallbacks) publish the list in `current` and restore
// the previous value afterwards; a list never re-enters its own. Main
// thread only.
class UIPopupList : public OrvaneEngine::ScriptBehaviour {
public:
    using Color = OrvaneEngine::Color;
    using Font = OrvaneEngine::Font;
    using FontStyle = OrvaneEngine::FontStyle;
    using GameObject = OrvaneEngine::GameObject;
    using KeyCode = OrvaneEngine::KeyCode;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    enum class Position : int32_t { Auto = 0, Above = 1, Below = 2 };
    enum class OpenOn : int32_t { ClickOrTap = 0, RightClick = 1, DoubleClick = 2, Manual = 3 };

    // The old change event: the new value.
    class LegacyEvent : public DelegateType<LegacyEvent, ScriptString*> {};

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Popup List";
    static constexpr const char* kObsoleteSelectionText = "Use 'value' instead";
    static constexpr const char* kObsoleteEventText =
        "Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to determine "
        "the state";
    static constexpr const char* kDropDownName = "Drop-down List";
    static constexpr const char* kDefaultMessageName = "OnSelectionChange";
    static constexpr const char* kCloseIfUnselectedRoutine = "CloseIfUnselected";
    static constexpr const char* kUpdateTweenPositionRoutine = "UpdateTweenPosition";
    // Seconds of the opening, closing and fading animations.
    static constexpr float kAnimationSeconds = 0.15f;
    static constexpr float kHighlightSeconds = 0.1f;

    // The list whose change notification is running; null otherwise.
    static UIPopupList* current;

    // ---- Fields, in scene-data order ----
    PelkAtlas* atlas = nullptr;
    UIFont* bitmapFont = nullptr;
    // Wins over bitmapFont.
    Font* trueTypeFont = nullptr;
    int32_t fontSize = 16;
    FontStyle fontStyle = FontStyle::Normal;
    ScriptString* backgroundSprite = nullptr;
    ScriptString* highlightSprite = nullptr;
    Position position = Position::Auto;
    // Every item label's alignment (PelkText::Alignment).
    int32_t alignment = 1;
    System::Collections::Generic::List<ScriptString*>* items;
    System::Collections::Generic::List<ScriptObject*>* itemData;
    Vector2 padding{4.0f, 4.0f};
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightColor{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    bool isAnimated = true;
    // The items are keys of the localisation table.
    bool isLocalized = false;
    OpenOn openOn = OpenOn::ClickOrTap;
    EventDelegate::List* onChange;
    // ---- Old data ----
    GameObject* messageTarget = nullptr;
    ScriptString* messageName;
    float textScale = 0.0f;
    UIFont* font = nullptr;
    UILabel* textLabel = nullptr;

    UIPopupList();

    // ---- Properties ----
    ScriptString* get_value() { return selectedItem; }
    // Stores the value; a non-null one notifies (also when unchanged).
    void set_value(ScriptString* value);
    // Obsolete (kObsoleteSelectionText): value.
    ScriptString* get_selection() { return get_value(); }
    void set_selection(ScriptString* value) { set_value(value); }
    // The selected item's data object; null when there is none.
    ScriptObject* get_data();
    // Obsolete (kObsoleteEventText).
    LegacyEvent* get_onSelectionChange() { return legacyEvent; }
    void set_onSelectionChange(LegacyEvent* value) { legacyEvent = value; }
    bool get_isOpen() { return dropDown != nullptr; }
    bool get_isValid();
    int32_t get_activeFontSize();
    float get_activeFontScale();
    ScriptObject* get_assignedFont();
    void set_assignedFont(ScriptObject* value);
    // No key navigation on the object, or it is disabled.
    bool get_handleEvents();
    void set_handleEvents(bool value);

    // ---- Items ----
    void Clear();
    void AddItem(ScriptString* text);
    void AddItem(ScriptString* text, ScriptObject* data);

    // ---- Opening and closing ----
    // Builds and opens the drop-down; closes it instead when it is open or
    // cannot be shown.
    void Show();
    void Close();
    void TriggerCallbacks();

    // ---- Engine messages ----
    void OnEnable();
    void OnValidate();
    void Start();
    void OnDisable();

    // ---- UI event messages ----
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnKey(KeyCode key);
    // The language changed (Localization::kLanguageChangedMessage): a
    // localised list notifies again.
    void OnLanguageChanged();

    // ---- Item events (the labels' listeners) ----
    void OnItemHover(GameObject* go, bool isOver);
    void OnItemPress(GameObject* go, bool isPressed);
    void OnItemClick(GameObject* go);

    // ---- Routines (started by name) ----
    OrvaneEngine::IEnumerator CloseIfUnselected();
    OrvaneEngine::IEnumerator UpdateTweenPosition();

private:
    ORVANE_SCRIPT_ACCESS;

    void Highlight(UILabel* label, bool instant);
    Vector3 GetHighlightPosition();
    void Select(UILabel* label, bool instant);
    void PlayClickSounds();
    void AnimateColor(PelkWidget* widget);
    void AnimatePosition(PelkWidget* widget, bool placeAbove, float bottom);
    void AnimateScale(PelkWidget* widget, bool placeAbove, float bottom);
    void Animate(PelkWidget* widget, bool placeAbove, float bottom);
    // The placement origin (step 8 of Show): the trigger rectangle and the
    // reference world point.
    void PlaceDropDown(Vector3& triggerMin, Vector3& triggerMax, Vector3& reference);
    UILabel* AddItemLabel(int32_t index, Vector2 origin, float y);
    void FitItemColliders(float width, float labelHeight);
    int32_t IndexOfHighlighted();
    ScriptObject* ListenerParameter(GameObject* go);

    ScriptString* selectedItem = nullptr;
    UIPanel* panel = nullptr;
    GameObject* dropDown = nullptr;
    PelkSprite* background = nullptr;
    PelkSprite* highlight = nullptr;
    UILabel* highlightedLabel = nullptr;
    System::Collections::Generic::List<UILabel*>* labels;
    float backgroundBorder = 0.0f;
    GameObject* selectionAtOpen = nullptr;
    LegacyEvent* legacyEvent = nullptr;
    bool useDynamicFont = false;
    bool tweening = false;
};

}  // namespace Pelk
