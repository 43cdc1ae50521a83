#pragma once

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine::CanvasUI {

class EventRaycasterBase;

// Every enabled raycaster, in the order they were enabled. The event system
// asks each in turn for its hits; the order here decides nothing about which
// hit wins.
class EventRaycasterRegistry : public ScriptObject {
public:
    using RaycasterList = System::Collections::Generic::List<EventRaycasterBase*>;

    // The live list (not a copy); made empty on first use.
    static RaycasterList* All();
    // Appends the raycaster unless the list holds it already.
    static void Add(EventRaycasterBase* raycaster);
    // Removes the raycaster when the list holds it.
    static void Remove(EventRaycasterBase* raycaster);

private:
    ORVANE_SCRIPT_ACCESS;
    static int32_t IndexOf(EventRaycasterBase* raycaster);
    static RaycasterList* s_Raycasters;
};

}  // namespace OrvaneEngine::CanvasUI
