#pragma once

#include <cstdint>
#include <deque>

#include "Runtime/IMGUI/GUIInputEvent.h"

// The input events of the current frame, in arrival order, between the
// platform input layer that appends them and the GUI manager and scripts that
// take them. Events are held by value. The player loop clears it at the end
// of every frame. Main thread, no lock.
class GUIInputEventQueue {
public:
    // Appends a copy of the event; an event of type kIgnore is not queued.
    void QueueEvent(const GUIInputEvent& event);
    // Moves the front event into out and returns true; false, out untouched,
    // when the queue is empty.
    bool PopEvent(GUIInputEvent& out);
    int32_t GetCount() const { return int32_t(m_Events.size()); }
    // The index-th event from the front (index below the count).
    GUIInputEvent& GetEvent(int32_t index) { return m_Events[size_t(index)]; }
    // Removes the index-th event from the front, keeping the others' order.
    void RemoveEvent(int32_t index);
    void Clear() { m_Events.clear(); }

private:
    std::deque<GUIInputEvent> m_Events;
};

// The process-wide queue: made empty by the runtime initialise callbacks at
// engine start and destroyed, with what it still holds, at shutdown.
GUIInputEventQueue& GetGUIInputEventQueue();
