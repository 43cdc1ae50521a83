/*
 * Holds the process-wide event queue, created and destroyed through runtime callbacks, and its
 * first-in, first-out operations.
 */
#include "Runtime/IMGUI/GUIInputEventQueue.h"

#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

GUIInputEventQueue* s_GUIInputEventQueue = nullptr;

void CreateGUIInputEventQueue()
{
    if (s_GUIInputEventQueue == nullptr)
        s_GUIInputEventQueue = new GUIInputEventQueue();
}

void DestroyGUIInputEventQueue()
{
    delete s_GUIInputEventQueue;
    s_GUIInputEventQueue = nullptr;
}

// The initialiser runs during static initialisation and only registers the two callbacks; the
// queue itself comes later.
[[maybe_unused]] const bool s_GUIInputEventQueueCallbacks = (AddRuntimeInitCleanupCallbacks(CreateGUIInputEventQueue, DestroyGUIInputEventQueue, 0), true);

}  // namespace

void GUIInputEventQueue::QueueEvent(const GUIInputEvent& event)
{
    if (event.type != GUIInputEvent::kIgnore)
        m_Events.push_back(event);
}

bool GUIInputEventQueue::PopEvent(GUIInputEvent& out)
{
    if (m_Events.empty())
        return false;
    // The assignment gives out its own command name, so it stays valid after the front event is
    // destroyed.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

// Later events move down by one, so a loop that removes must not advance its index.
void GUIInputEventQueue::RemoveEvent(int32_t index) { m_Events.erase(m_Events.begin() + index); }

GUIInputEventQueue& GetGUIInputEventQueue() { return *s_GUIInputEventQueue; }
