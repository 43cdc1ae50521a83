/*
 * Wraps an unnamed POSIX semaphore; a failing call is logged with errno and the caller carries on.
 */
#include "Runtime/core/threads/Semaphore.h"

#include <cerrno>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"

namespace {
void ReportFailure(const char* verb, int line)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Failed to %s a semaphore (errno:%d)\n", verb, errno);
    ReportLogEntry(text, 0, "", line, kLogModeError, 0, 0);
}
}  // namespace

Semaphore::Semaphore()
{
    // The first 0 shares it between this process's threads only; the second is the starting count.
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ReportFailure("open", __LINE__);
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ReportFailure("close", __LINE__);
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportFailure("post to", __LINE__);
}

void Semaphore::WaitForSignal()
{
    int result;
    // A signal handler can interrupt the wait without the count being lowered, so EINTR alone
    // retries.
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportFailure("wait on", __LINE__);
}
