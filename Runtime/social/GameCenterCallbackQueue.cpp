/*
 * Holds the one mutex only while a list is changed or emptied and returns what it takes, so
 * callers run the work with the lock released.
 */
#include "Runtime/social/GameCenterCallbackQueue.h"

#include <utility>

void GameCenterCallbackQueue::QueueSignal(const char* method, int argument)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Signals.push_back(Signal{method, argument});
}

void GameCenterCallbackQueue::QueueDataCall(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DataCalls.push_back(std::move(call));
}

std::optional<GameCenterCallbackQueue::Signal> GameCenterCallbackQueue::TakeSignal()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Signals.empty())
        return std::nullopt;
    Signal signal = m_Signals.front();
    m_Signals.pop_front();
    return signal;
}

std::deque<std::function<void()>> GameCenterCallbackQueue::TakeDataCalls()
{
    std::deque<std::function<void()>> calls;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Swapping takes the whole batch at once, so a call from that batch can queue another without
    // changing the deque being walked.
    calls.swap(m_DataCalls);
    return calls;
}

GameCenterCallbackQueue& GetGameCenterCallbackQueue()
{
    static GameCenterCallbackQueue queue;
    return queue;
}
