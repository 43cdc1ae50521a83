/*
 * Runs an entry function on a platform thread, between the allocation manager's per-thread set-up
 * and clean-up. Start fills in the fields before creating the thread, because RunThreadWrapper
 * reads them on the new thread.
 */
#include "Runtime/core/threads/Thread.h"

#include "Runtime/core/memory/AllocationManager.h"

void Thread::Start(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_Quit = false;
    m_Entry = entry;
    m_UserData = userData;
    // Set before creation: a short entry may already have ended when Create returns, and its false
    // must not be overwritten.
    m_Running = true;
    if (m_Platform.Create(this, stackSize, processor) != 0 && !m_Platform.IsStarted())
        m_Running = false;  // no thread came into being
}

void Thread::Join(bool signalQuit)
{
    if (m_Running && signalQuit)
        m_Quit = true;
    m_Platform.Join(this);
    m_Running = false;
}

void Thread::ChangePriority(int priority)
{
    if (!m_Running || priority == m_Priority)
        return;
    // Stored first, since UpdatePriority is handed only the thread, not the new value.
    m_Priority = priority;
    m_Platform.UpdatePriority(this);
}

void Thread::SleepSeconds(double seconds) { PlatformThread::Sleep(seconds); }

ThreadId Thread::CurrentThreadId() { return PlatformThread::CurrentThreadId(); }

void* Thread::RunThreadWrapper(void* thread)
{
    Thread* self = static_cast<Thread*>(thread);
    GetAllocationManager().ThreadInitialize();
    void* result = self->m_Entry(self->m_UserData);
    self->m_Running = false;  // sequentially consistent: a full barrier
    GetAllocationManager().ThreadCleanup();
    return result;
}
