#pragma once

// The immediate-mode GUI's per-frame driver: it takes the queued input events
// to the OnGUI components, repaints them, and drops the events they used.
// Until OnGUI components exist it has no events and nothing to repaint.
// One per process between CreateGUIManager and DestroyGUIManager. Main thread.
class GUIManager {
public:
    // Hands the queued input events to the OnGUI components.
    void ProcessInputEvents();
    // The repaint pass of the OnGUI components.
    void Repaint();
    // Forgets the input events the GUI consumed this frame.
    void DropConsumedEvents();
    // Whether the GUI used the mouse this frame.
    bool GetMouseUsed() const { return m_MouseUsed; }

private:
    bool m_MouseUsed = false;
};

// Creates the process-wide GUI manager; nothing when it exists.
void CreateGUIManager();
// Destroys it; nothing when there is none.
void DestroyGUIManager();
// The GUI manager, or null outside CreateGUIManager .. DestroyGUIManager.
GUIManager* GetIMGUIManager();
