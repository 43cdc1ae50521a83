/*
 * Queues tasks and runs them one turn at a time.
 */
#include "Platform/UIKit/Application.h"

#include <utility>

void Application::DispatchAsync(Task task) { m_Queue.push_back(std::move(task)); }

void Application::PerformAfterDelay(double /*seconds*/, Task task) { m_Queue.push_back(std::move(task)); }

size_t Application::RunTurn()
{
    const size_t count = m_Queue.size();
    for (size_t i = 0; i < count; ++i) {
        // Taken off the queue before it runs, so a task that throws is not run again next turn.
        Task task = std::move(m_Queue.front());
        m_Queue.pop_front();
        task();
    }
    return count;
}

Application& MainApplication()
{
    static Application application;
    return application;
}
