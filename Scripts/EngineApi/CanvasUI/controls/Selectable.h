#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/controls/NavigationSettings.h"
#include "Scripts/EngineApi/CanvasUI/controls/StateSpriteSet.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StateColors.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {
class Animator;
class CanvasGroup;
class RectTransform;
class Sprite;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class AnimationTriggerNames;
class CanvasGraphic;
class Image;
class MoveEventInfo;
class PointerEventInfo;
class UIEventData;

// How a selectable shows its state.
enum class SelectableTransition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
// The state a selectable shows.
enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

// The base of the interactive controls ("UI/Selectable"). It derives its
// state from the pointer and selection events it receives and from the
// interactable flags of itself and the canvas groups above it, and shows
// the state by tinting its target graphic, swapping the graphic's sprite or
// firing an animator trigger. Every enabled selectable is listed in
// enabledControls, in enable order, which navigation searches.
//
// Script classes carry no C++ virtual table: a control hands its base the
// table of the operations it overrides (a null entry keeps the base body),
// and the public members below dispatch through it. The class implements
// the receivers of enter, leave, press, release, selected, deselected and
// navigate events.
class Selectable : public CanvasBehaviour {
public:
    using SelectableList = System::Collections::Generic::List<Selectable*>;
    using GroupList = System::Collections::Generic::List<CanvasGroup*>;

    struct Operations {
        bool (*canInteract)(Selectable* self) = nullptr;
        void (*resetVisualStateNow)(Selectable* self) = nullptr;
        void (*applyVisualState)(Selectable* self, SelectionState state, bool instant) = nullptr;
        Selectable* (*findLeftNeighbour)(Selectable* self) = nullptr;
        Selectable* (*findRightNeighbour)(Selectable* self) = nullptr;
        Selectable* (*findUpNeighbour)(Selectable* self) = nullptr;
        Selectable* (*findDownNeighbour)(Selectable* self) = nullptr;
        void (*onNavigate)(Selectable* self, MoveEventInfo* eventData) = nullptr;
        void (*onPointerPress)(Selectable* self, PointerEventInfo* eventData) = nullptr;
        void (*onPointerRelease)(Selectable* self, PointerEventInfo* eventData) = nullptr;
        void (*onPointerEnter)(Selectable* self, PointerEventInfo* eventData) = nullptr;
        void (*onPointerLeave)(Selectable* self, PointerEventInfo* eventData) = nullptr;
        void (*onSelected)(Selectable* self, UIEventData* eventData) = nullptr;
        void (*onDeselected)(Selectable* self, UIEventData* eventData) = nullptr;
    };

    Selectable() : Selectable(kBaseOperations) {}

    // The live list of enabled selectables.
    static SelectableList* get_enabledControls();

    // Each setter stores only a changed value and then re-evaluates the
    // shown state without an instant transition.
    NavigationSettings get_navigation() const { return m_NavSettings; }
    void set_navigation(NavigationSettings value);
    SelectableTransition get_transition() const { return m_TransitionKind; }
    void set_transition(SelectableTransition value);
    StateColors get_colors() const { return m_StateColors; }
    void set_colors(StateColors value);
    StateSpriteSet get_spriteState() const { return m_StateSprites; }
    void set_spriteState(StateSpriteSet value);
    AnimationTriggerNames* get_animationTriggers() const { return m_StateTriggers; }
    void set_animationTriggers(AnimationTriggerNames* value);
    CanvasGraphic* get_targetGraphic() const { return m_TargetVisual; }
    void set_targetGraphic(CanvasGraphic* value);
    bool get_interactable() const { return m_IsInteractable; }
    void set_interactable(bool value);
    // The target graphic when it is an image, else null.
    Image* get_targetImage();
    void set_targetImage(Image* value);
    // The animator on this game object, looked up on each call.
    Animator* get_stateAnimator();

    // The canvas groups above allow interaction and the control's own flag is set.
    bool CanInteract();
    // Active, with the pointer inside and held.
    bool IsHeldDown();
    [[deprecated("Is Pressed no longer requires eventData")]] bool IsHeldDown(UIEventData* eventData);
    // Highlighted when selected or, for a pointer record, when the pointer
    // that pressed it (or no pointer) is over it.
    bool ShouldHighlight(UIEventData* eventData);
    // Selects this object through the current event system, unless it is
    // already changing the selection.
    void MakeSelected();

    // Shows the state now (instant) or with a fade.
    void ApplyVisualState(SelectionState state, bool instant);
    // Clears the pointer and selection flags and shows the normal look at once.
    void ResetVisualStateNow();

    // ---- Navigation ----
    Selectable* FindLeftNeighbour();
    Selectable* FindRightNeighbour();
    Selectable* FindUpNeighbour();
    Selectable* FindDownNeighbour();
    // The best-scoring enabled, interactable, navigable selectable whose
    // centre lies ahead of this one's edge in the world direction; null
    // without one.
    Selectable* FindNeighbourInDirection(Vector3 direction);
    // The point on the rect's edge in the direction (centre for a zero one).
    static Vector3 EdgePointTowards(RectTransform* rect, Vector2 direction);
    static void MoveSelectionTo(UIEventData* eventData, Selectable* target);

    // ---- Event handlers ----
    void OnNavigate(MoveEventInfo* eventData);
    void OnPointerPress(PointerEventInfo* eventData);
    void OnPointerRelease(PointerEventInfo* eventData);
    void OnPointerEnter(PointerEventInfo* eventData);
    void OnPointerLeave(PointerEventInfo* eventData);
    void OnSelected(UIEventData* eventData);
    void OnDeselected(UIEventData* eventData);

    // ---- Notifications ----
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnCanvasGroupChanged();
    void OnDidApplyAnimationProperties() { OnSettingChanged(); }

    // The state last derived from the events (not counting interactability).
    SelectionState get_visualState() const { return m_VisualState; }

    // Persisted.
    NavigationSettings m_NavSettings;
    SelectableTransition m_TransitionKind = SelectableTransition::ColorTint;
    StateColors m_StateColors = StateColors::Default();
    StateSpriteSet m_StateSprites;
    AnimationTriggerNames* m_StateTriggers;
    bool m_IsInteractable = true;
    CanvasGraphic* m_TargetVisual = nullptr;

protected:
    explicit Selectable(const Operations& operations);

    bool get_pointerInside() const { return pointerInside; }
    void set_pointerInside(bool value) { pointerInside = value; }
    bool get_pointerHeld() const { return pointerHeld; }
    void set_pointerHeld(bool value) { pointerHeld = value; }
    bool get_isSelected() const { return isSelected; }
    void set_isSelected(bool value) { isSelected = value; }

    // Re-evaluates after a setting changed, with a fade.
    void OnSettingChanged();
    // Derives the state from the event and shows it with a fade.
    void RefreshState(UIEventData* eventData);
    // Shows m_VisualState, or disabled when not interactable.
    void ShowCurrentState(bool instant);

    // The base bodies, for a subclass's table to call.
    static void BaseNavigate(Selectable* self, MoveEventInfo* eventData);
    static void BasePointerPress(Selectable* self, PointerEventInfo* eventData);
    static void BasePointerRelease(Selectable* self, PointerEventInfo* eventData);
    static void BaseApplyVisualState(Selectable* self, SelectionState state, bool instant);
    static Selectable* BaseFindLeft(Selectable* self);
    static Selectable* BaseFindRight(Selectable* self);
    static Selectable* BaseFindUp(Selectable* self);
    static Selectable* BaseFindDown(Selectable* self);

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kBaseOperations;

    void ComputeState(UIEventData* eventData);
    // The base's transition: tint, sprite or trigger of the state.
    void ShowState(SelectionState state, bool instant);
    void FadeToColor(Color colour, bool instant);
    void SwapSprite(Sprite* sprite);
    void FireStateTrigger(ScriptString* trigger);
    // The search in the direction turned by this control's world rotation.
    Selectable* SearchAlong(Vector3 localDirection);

    const Operations* m_Operations;
    bool m_GroupsPermitInteraction = true;
    SelectionState m_VisualState = SelectionState::Normal;
    GroupList* m_GroupScratchList;
    bool pointerInside = false;
    bool pointerHeld = false;
    bool isSelected = false;

    static SelectableList* s_EnabledControls;
};

}  // namespace OrvaneEngine::CanvasUI
