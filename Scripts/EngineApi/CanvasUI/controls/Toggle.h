#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/ScriptEvent.h"

namespace OrvaneEngine::CanvasUI {

class ToggleGroup;

// How a toggle shows a change of its check mark.
enum class ToggleTransition : int32_t { None = 0, Fade = 1 };

// The event a toggle fires with its state.
class ToggleValueEvent : public ScriptEvent<bool> {};

// A selectable on/off switch that fades its check mark in or out ("UI/Toggle").
// In a toggle group, turning it on turns the group's other toggles off, and
// unless the group allows none, the last one on cannot be turned off.
class Toggle : public Selectable, public ICanvasRebuildable {
public:
    Toggle();

    ToggleGroup* get_ownerGroup() const { return m_OwnerGroup; }
    // Leaves the old group and joins the new one.
    void set_ownerGroup(ToggleGroup* value);
    bool get_checked() const { return m_Checked; }
    // Fires valueChanged with the state the toggle ends in, which stays on
    // when its group must keep one on.
    void set_checked(bool value) { StoreValue(value, true); }
    void SetChecked(bool value) { StoreValue(value, true); }

    // The canvas element's face: nothing to rebuild at run time.
    void Rebuild(CanvasRebuildStage) {}
    Transform* GetTransform() { return get_transform(); }
    bool IsDestroyed() { return CanvasBehaviour::IsDestroyed(); }

    // A left click or a submit flips an active, interactable toggle.
    void OnPointerClick(PointerEventInfo* eventData);
    void OnSubmit(UIEventData* eventData);

    void OnEnable();
    void OnDisable();
    void Start();

    // Persisted.
    ToggleTransition switchEffect = ToggleTransition::Fade;
    CanvasGraphic* checkMark = nullptr;
    ToggleGroup* m_OwnerGroup = nullptr;
    ToggleValueEvent* valueChanged;
    bool m_Checked = false;

private:
    ORVANE_SCRIPT_ACCESS;
    static const ICanvasRebuildable::Operations kRebuildOperations;

    void JoinGroup(ToggleGroup* newGroup, bool storeGroup);
    void StoreValue(bool value, bool notify);
    void ShowCheckState(bool instant);
    void Flip();
};

}  // namespace OrvaneEngine::CanvasUI
