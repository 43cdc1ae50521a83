#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutState.h"

namespace OrvaneEngine {

class GUIStyle;

// Automatic GUI layout's bookkeeping: one layout state per owner (behaviour
// instance id) and per window id, kept for the run, and the current state the
// selection below copies them into.
//
// This is the least of it, what a GUI pass and a window callback call: the
// states are made, selected and started anew in each layout event, but no
// item is recorded in them and laying out does nothing. Recording, measuring
// and placing come with automatic layout, which completes this class; until
// then the interface stays this narrow. All static; main thread only.
class GUILayoutUtility : public ScriptObject {
public:
    // The stored states: the state of s_OwnerIds[i] is s_OwnerStates[i], the
    // same for windows.
    static System::Collections::Generic::List<int32_t>* s_OwnerIds;
    static System::Collections::Generic::List<GUIAutoLayoutState*>* s_OwnerStates;
    static System::Collections::Generic::List<int32_t>* s_WindowIds;
    static System::Collections::Generic::List<GUIAutoLayoutState*>* s_WindowStates;
    // The state in force; its three parts are those of the last selection.
    static GUIAutoLayoutState* s_Current;

    // The state stored for the id among the windows (isWindow) or the owners,
    // made and stored when missing; its parts become the current state's.
    static GUIAutoLayoutState* SelectCache(int32_t id, bool isWindow);
    // An owner's GUI code begins with layout on: selects the owner's state;
    // in the layout event both it and the current state start anew (a new
    // top level alone on the stack, a new free-area group); in other events
    // the current state takes the stored parts back.
    static void StartOwnerLayout(int32_t ownerId);
    // A window's callback begins, in the layout event: as StartOwnerLayout
    // for the window's state. The window's style (and, with automatic
    // layout, its options) will go to the new top level.
    static void OpenWindowLayout(int32_t windowId, GUIStyle* style);
    // Lays out the current top level and the free areas; nothing is recorded
    // yet, so nothing moves.
    static void LayoutCurrent();
    // Lays out the current top level over the whole screen, then the free
    // areas; as LayoutCurrent, nothing moves yet.
    static void LayoutScreen();

private:
    static void EnsureClassInitialised();
    static GUIAutoLayoutState* StoredState(int32_t id, bool isWindow);
    static void StartLayout(GUIAutoLayoutState* stored);
};

}  // namespace OrvaneEngine
