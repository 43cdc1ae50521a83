#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"

namespace OrvaneEngine {

// The layout of one owner (a behaviour) or one window: its top-level group,
// the stack of open groups and the group holding the free areas.
class GUIAutoLayoutState : public ScriptObject {
public:
    GUIAutoLayoutGroup* m_TopLevel;
    // The open groups, innermost last; the top level at the bottom.
    System::Collections::Generic::List<GUIAutoLayoutGroup*>* m_LayoutGroups;
    GUIAutoLayoutGroup* m_FreeAreas;

    // A new top level alone on the stack and a new free-area group.
    static GUIAutoLayoutState* New();
    // Starts this state anew as New() does.
    void Reset();
    // Takes the other's three parts (the same objects).
    void CopyFrom(const GUIAutoLayoutState* other);
};

}  // namespace OrvaneEngine
