#pragma once

#include <cstddef>
#include <deque>
#include <functional>

// The application's main run loop and its main queue. Work handed to the
// queue (DispatchAsync) or performed after a delay of 0 (PerformAfterDelay)
// runs in the order it was handed over, on a later turn of the loop: never
// inside the call that queued it, and work queued while a turn runs waits for
// the next turn. Main thread only.
class Application {
public:
    using Task = std::function<void()>;

    void DispatchAsync(Task task);
    // This host's run loop has no timers: only a delay of 0 (the next turn)
    // is performed; a delay above 0 is performed on the next turn as well.
    void PerformAfterDelay(double seconds, Task task);

    // One turn: runs the work queued before the turn began, first in first
    // out. Returns how many tasks ran.
    size_t RunTurn();
    size_t PendingTasks() const { return m_Queue.size(); }

    // Ends the run loop: IsStopped answers true from then on.
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

private:
    std::deque<Task> m_Queue;
    bool m_Stopped = false;
};

// The application's run loop: the one the host runs and the platform layer
// queues its main-thread work on.
Application& MainApplication();
