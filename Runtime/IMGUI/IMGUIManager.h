#pragma once

#include "Runtime/scene/BehaviourList.h"

class BehaviourListNode;

// The immediate-mode GUI's per-frame driver: every enabled script behaviour
// with a GUI method registers with it; once per frame it takes the queued
// input events to their GUI code, once per rendered view it repaints it.
// One per process between CreateIMGUIManager and DestroyIMGUIManager. Main thread.
class IMGUIManager {
public:
    // Links the behaviour's GUI node at the end of the list (unlinking it
    // first when it is linked). The node leaves by itself when the behaviour
    // is disabled or destroyed.
    void AddBehaviour(BehaviourListNode& node);
    // The GUI step of the player loop: dispatches the queued input events.
    void DoGUIEvents();
    // The repaint pass after the cameras.
    void Repaint();
    // Whether the GUI used the mouse in the last dispatch.
    bool IsMouseUsed() const { return m_MouseUsed; }
    // Registered behaviours (those still enabled).
    size_t BehaviourCount() const { return m_Behaviours.Count(); }

private:
    BehaviourList m_Behaviours;
    bool m_MouseUsed = false;
};

// Creates the process-wide GUI manager; nothing when it exists.
void CreateIMGUIManager();
// Destroys it, unlinking every behaviour; nothing when there is none.
void DestroyIMGUIManager();
// The GUI manager, or null outside CreateIMGUIManager .. DestroyIMGUIManager.
IMGUIManager* GetIMGUIManager();
