#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/scene/BehaviourList.h"

class BehaviourListNode;
class GUIState;
class OwnerGUIState;
class GUIWindowSet;
class ScriptBehaviour;

// The immediate-mode GUI's per-frame driver. Every enabled script behaviour
// with a GUI method registers with it. In the player loop's GUI step it runs
// each queued input event through the GUI code of the behaviours and windows,
// front to back (ascending GUI depth), until a control uses it, and removes
// the used events from the queue; after the cameras it runs a repaint event
// through all GUI code, back to front. Each dispatch starts with a layout
// pass, which also reads every behaviour's depth. Tab and Shift+Tab move
// keyboard focus; a pending user-authorization request gives its dialog the
// GUI alone. One per process between CreateIMGUIManager and
// DestroyIMGUIManager. Main thread.
class IMGUIManager {
public:
    IMGUIManager();
    ~IMGUIManager();
    IMGUIManager(const IMGUIManager&) = delete;
    IMGUIManager& operator=(const IMGUIManager&) = delete;

    // Links the behaviour's GUI node at the end of the list (unlinking it
    // first when it is linked). The node leaves by itself when the behaviour
    // is disabled or destroyed.
    void AddBehaviour(BehaviourListNode& node);
    // The GUI step of the player loop: dispatches the queued input events
    // (mouse moves skipped) and removes those GUI code used, keeping the
    // others in order.
    void DoGUIEvents();
    // The repaint pass: the frame's last input event as a repaint. Withdraws
    // the input manager's request to reset the axes.
    void Repaint();
    // Runs one event through the GUI code (input: front to back until used;
    // otherwise a repaint, back to front); the event's type comes back
    // updated.
    void DispatchEvent(GUIInputEvent& event, bool input);
    // Whether the GUI used the mouse in the last dispatch.
    bool IsMouseUsed() const { return m_MouseUsed; }
    // Registered behaviours (those still enabled).
    size_t BehaviourCount() const { return m_Behaviours.Count(); }
    // The window set kept between dispatches, or null before the first window.
    GUIWindowSet* GetWindows() const { return m_Kept.windows; }
    uint32_t GetKeyboardControl() const { return m_Kept.keyboardControl; }

private:
    struct DispatchRecord {
        int32_t depth;
        InstanceID behaviour;
    };
    // What lives between dispatches, lent to the GUI state for one.
    struct KeptState {
        uint32_t keyboardControl = 0;
        int32_t showKeyboardControl = 1;
        GUIWindowSet* windows = nullptr;
    };

    void LendKeptState(GUIState& state);
    void TakeBackKeptState(GUIState& state);
    // Fills m_LayoutBehaviours; non-layout behaviours run on the event at once.
    void CollectBehaviours(GUIState& state, ScriptBehaviour* dialog);
    void RunLayoutPass(GUIState& state);
    void DispatchInput(GUIState& state);
    void DispatchRepaint(GUIState& state);
    void CycleFocus(GUIState& state, bool forward);

    BehaviourList m_Behaviours;
    bool m_MouseUsed = false;
    std::vector<DispatchRecord> m_DispatchList;
    std::vector<InstanceID> m_LayoutBehaviours;
    std::vector<int32_t> m_UsedEvents;
    std::vector<OwnerGUIState*> m_FocusOwners;
    GUIInputEvent m_LastEvent;
    KeptState m_Kept;
};

// Creates the process-wide GUI manager and the GUI state; nothing when it exists.
void CreateIMGUIManager();
// Destroys them with the kept windows, unlinking every behaviour; nothing
// when there is none.
void DestroyIMGUIManager();
// The GUI manager, or null outside CreateIMGUIManager .. DestroyIMGUIManager.
IMGUIManager* GetIMGUIManager();
