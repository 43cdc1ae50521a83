#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/events/NavigationDirection.h"
#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"
#include "Scripts/EngineApi/Vector2.h"

class ScriptString;

namespace OrvaneEngine::CanvasUI {

class EventSystem;
class MoveEventInfo;
class PointerEventInfo;
class UIEventData;

// The base of the components that turn one kind of input into UI events.
// A module sits on the game object of its EventSystem, which ticks every
// module each frame and lets the one it activated process. Inert until its
// event system activates it.
//
// The operations the event system drives (Process, Tick, Activate,
// Deactivate, WantsActivation, IsSupported, IsPointerOverObject, ToString) and the two
// record getters are overridable: each runs the body the module's script
// class uses for it (a script method of the same name, found once per class,
// the most derived first). A subclass's body that extends the base one calls
// the Base... body of this class, not the overridable entry.
class InputModuleBase : public CanvasBehaviour {
public:
    using HitList = System::Collections::Generic::List<UIRaycastHit>;

    // ---- Engine notifications ----
    // Finds the event system of the game object and has it re-read its
    // modules.
    void OnEnable();
    void OnDisable();

    EventSystem* get_system() const { return m_System; }

    // ---- Overridable operations, in slot order ----
    // One frame of event processing; a class without a body raises
    // "System"."MissingMethodException".
    void Process();
    MoveEventInfo* GetMoveEventData(float x, float y, float deadZone);
    UIEventData* GetSharedEventData();
    bool IsPointerOverObject(int32_t pointerId);
    bool WantsActivation();
    void Deactivate();
    void Activate();
    void Tick();
    bool IsSupported();
    // A diagnostic text.
    ScriptString* ToString();

    // ---- This class's bodies of the operations above ----
    // Raises "System"."MissingMethodException": every module class has its own.
    void BaseProcess();
    // The cached move record (owned by the system, made once) with its
    // consumed flag cleared, the move amount and its direction.
    MoveEventInfo* BaseGetMoveEventData(float x, float y, float deadZone);
    // The cached record (owned by the system, made once), consumed cleared.
    UIEventData* BaseGetSharedEventData();
    bool BaseIsPointerOverObject(int32_t) { return false; }
    // Enabled, then the game object active in its hierarchy.
    bool BaseWantsActivation();
    void BaseDeactivate() {}
    void BaseActivate() {}
    void BaseTick() {}
    bool BaseIsSupported() { return true; }
    // The class's full name.
    ScriptString* BaseToString();

    // ---- Shared helpers ----
    // The first hit, in list order, whose object is alive; a default hit
    // when there is none (a null list included).
    static UIRaycastHit FirstValidHit(HitList* hits);
    // With the dead zone 0.6.
    static NavigationDirection ClassifyMove(float x, float y);
    // None inside the dead zone; else along the larger component, vertical
    // when both are as large.
    static NavigationDirection ClassifyMove(float x, float y, float deadZone);
    // The game object of the first transform both objects share, walking
    // from each one's own transform up; null when either is null or they
    // share nothing.
    static GameObject* FindCommonAncestor(GameObject* a, GameObject* b);
    // Moves the pointer's hover to the new target: leave to the old target
    // and its parents below the common ancestor, innermost first, then enter
    // to the new target and its parents below it, innermost first; then the
    // record names the new target. Nothing when the target is the same.
    static void UpdateHover(PointerEventInfo* record, GameObject* newTarget);

protected:
    // Engine equality: alive, and the same object (null equals a dead one).
    static bool IsAlive(Object* object);
    static bool IsSame(Object* a, Object* b);
    // The mouse position's x and y.
    static Vector2 MousePosition();
    // The text, or "Null".
    static std::string TextOf(ScriptString* text);

    // The hit list subclasses reuse for every ray-cast query; made on first
    // use (components are made without running a constructor).
    HitList* HitBuffer();

private:
    ORVANE_SCRIPT_ACCESS;

    HitList* m_HitBuffer = nullptr;
    MoveEventInfo* m_MoveEventData = nullptr;
    EventSystem* m_System = nullptr;
    UIEventData* m_SharedEventData = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
