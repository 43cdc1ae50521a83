/*
 * Answers by a trial lock, so the caller's own hold gives false.
 */
#include "Runtime/core/threads/RecursiveMutex.h"

bool RecursiveMutex::IsLockedElsewhere()
{
    if (!m_Mutex.TryLock())
        return true;
    m_Mutex.Unlock();
    return false;
}
