#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Activates one list of game objects and deactivates another as the
// PelkToggle on the same object turns on, and the other way when it turns
// off. Without a toggle on its object it logs an error naming the object
// and follows nothing. Main thread only.
class PelkToggledObjects : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Objects = System::Collections::Generic::List<GameObject*>;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Toggled Objects";

    // ---- Fields, in scene-data order ----
    Objects* activateWhenOn;
    Objects* activateWhenOff;
    // Old data: one object, activated when off with legacyInverse.
    GameObject* legacyTarget = nullptr;
    bool legacyInverse = false;

    PelkToggledObjects();

    // Moves the old target into a list when both are empty (else drops it),
    // then follows the toggle's changes.
    void Awake();
    // The toggle's change callback: reads the changing toggle (`current`);
    // changes objects only while this component is enabled.
    void ApplyToggle();

    // A live object activated (with PelkTools::SetActiveTree) or deactivated.
    static void SetObjectActive(GameObject* go, bool state);

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace Pelk
