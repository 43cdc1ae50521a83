#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"

namespace OrvaneEngine {
class GameObject;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class InputModuleBase;
class PointerEventInfo;
class UIEventData;

// Runs the UI's input each frame. One event system is the active one: it
// ticks every input module on its game object, lets exactly one of them
// process, owns the current selection and sends the selection events, and
// collects and sorts the hits of every registered raycaster for the modules.
// Main thread only.
class EventSystem : public CanvasBehaviour {
public:
    using ModuleList = System::Collections::Generic::List<InputModuleBase*>;
    using HitList = System::Collections::Generic::List<UIRaycastHit>;

    EventSystem();

    // The one event system that processes input (null while there is none).
    static EventSystem* get_activeSystem();
    static void set_activeSystem(EventSystem* value);

    bool get_navigationEventsEnabled() const { return navigationEventsEnabled; }
    void set_navigationEventsEnabled(bool value) { navigationEventsEnabled = value; }
    int32_t get_dragThresholdPixels() const { return dragThresholdPixels; }
    void set_dragThresholdPixels(int32_t value) { dragThresholdPixels = value; }
    GameObject* get_initialSelection() const { return initialSelection; }
    void set_initialSelection(GameObject* value) { initialSelection = value; }
    InputModuleBase* get_activeInputModule() const { return activeInputModule; }
    GameObject* get_selection() const { return selection; }
    bool get_isChangingSelection() const { return isChangingSelection; }
    [[deprecated("lastSelectedGameObject is no longer supported")]] GameObject* get_lastSelectedGameObject()
    {
        return nullptr;
    }

    // Re-reads the input modules of this game object, keeping the live ones
    // that are enabled in their hierarchy (modules call it when enabled or
    // disabled).
    void RefreshInputModules();
    // Deselects the old selection and selects the target, both with the
    // record; nothing when the target is already selected. A selection from
    // inside a selection event is refused with a logged error.
    void SelectObject(GameObject* target, UIEventData* record);
    void SelectObject(GameObject* target);
    // A record owned by this system, made on first use.
    UIEventData* get_sharedEventData();

    // Clears the list and fills it with the hits of every enabled raycaster
    // for the pointer, sorted by CompareHits.
    void CollectHits(PointerEventInfo* pointer, HitList* hits);
    // Negative when a sorts before b: the deeper camera, then the greater
    // sorting priority and render priority (between raycasters), then the
    // greater sorting layer, sorting order and depth, then the nearer, then
    // the smaller order.
    static int32_t CompareHits(const UIRaycastHit& a, const UIRaycastHit& b);
    // Sorts the hits by CompareHits; the sort stays within the list whatever
    // the raycasters' priorities answer.
    static void SortHits(HitList* hits);

    // Whether the active module has the pointer over a UI object; false
    // without an active module. Pointer -1 when none is given.
    bool IsPointerOverObject(int32_t pointerId);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }

    // Engine notifications.
    void OnEnable();
    void OnDisable();
    void Update();

    ScriptString* ToString();

    // Stored fields (stored under these names; initialSelection also loads
    // from "m_Selected").
    GameObject* initialSelection = nullptr;
    bool navigationEventsEnabled = true;
    int32_t dragThresholdPixels = 5;

private:
    ORVANE_SCRIPT_ACCESS;
    void TickInputModules();
    // Activates the module (null: none) after deactivating the old one.
    void SwitchInputModule(InputModuleBase* module);
    // The module that should process this frame, by the list's order: the
    // first that is supported and wants activation, else (with no active
    // module) the first supported one, else the active one.
    InputModuleBase* ChooseInputModule();

    ModuleList* modules = nullptr;
    InputModuleBase* activeInputModule = nullptr;
    GameObject* selection = nullptr;
    bool isChangingSelection = false;
    UIEventData* sharedEventData = nullptr;

    static EventSystem* s_ActiveSystem;
};

}  // namespace OrvaneEngine::CanvasUI
