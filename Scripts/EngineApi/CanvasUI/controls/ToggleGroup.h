#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"

namespace OrvaneEngine::CanvasUI {

class Toggle;

// Makes the toggles registered with it mutually exclusive ("UI/Toggle Group").
// Toggles register while they are active; the group holds them, not owns them.
class ToggleGroup : public CanvasBehaviour {
public:
    using ToggleList = System::Collections::Generic::List<Toggle*>;

    ToggleGroup();

    // Whether all toggles may be off.
    bool get_allowNone() const { return m_AllowNone; }
    void set_allowNone(bool value) { m_AllowNone = value; }

    // Turns every other registered toggle off. A toggle that is not
    // registered raises "System"."ArgumentException".
    void OnMemberChecked(Toggle* toggle);
    void AddMember(Toggle* toggle);
    void RemoveMember(Toggle* toggle);
    bool AnyChecked();
    // The registered toggles that are on, in list order, found as the
    // enumeration advances.
    IEnumerator CheckedMembers();
    // Turns every registered toggle off, even when none-on is not allowed;
    // the setting is kept.
    void UncheckAll();

    // Persisted.
    bool m_AllowNone = false;

private:
    ORVANE_SCRIPT_ACCESS;
    int32_t IndexOf(Toggle* toggle);

    ToggleList* m_Members;
};

}  // namespace OrvaneEngine::CanvasUI
