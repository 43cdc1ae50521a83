/*
 * Runs a core Thread on a pthread, from creation through priority changes to the join. Create
 * stores the handle and the priority the thread began with, and UpdatePriority maps the owner's
 * request against that stored value, so Create has to come first. A value-initialised handle
 * stands for "no thread": IsStarted tests for it, and both a failed creation and a finished Join
 * put it back.
 */
#include "Platform/POSIX/PlatformThread.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sched.h>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/Thread.h"

namespace {
void ReportThreadError(const char* text, int line) { ReportLogEntry(text, 0, "", line, kLogModeError, 0, 0); }

int CreateWithStackSize(pthread_t* handle, size_t stackSize, void* (*entry)(void*), void* argument)
{
    if (stackSize == 0)
        return pthread_create(handle, nullptr, entry, argument);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackSize);
    const int result = pthread_create(handle, &attr, entry, argument);
    pthread_attr_destroy(&attr);
    return result;
}
}  // namespace

int PlatformThread::Create(Thread* owner, size_t stackSize, int processor)
{
    m_DefaultPriority = 0;
    m_Processor = processor;
    // The handle is written before the new thread runs, so a thread that joins
    // itself sees it.
    const int created = CreateWithStackSize(&m_Thread, stackSize, &Thread::RunThreadWrapper, owner);
    if (created != 0)
    {
        // pthread_create leaves the handle undefined when it fails; without this reset IsStarted
        // could answer true for a thread that does not exist.
        m_Thread = pthread_t{};
        return created;
    }

    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    // The thread is already running here, so an error returned by this call concerns its priority
    // alone: the handle stays set and the thread still has to be joined.
    if (owner->GetPriority() != Thread::kNormalPriority)
        return UpdatePriority(owner);
    return 0;
}

int PlatformThread::MapPriority(int requested, int minimum, int maximum, int defaultPriority)
{
    switch (requested)
    {
        case Thread::kHighPriority: return maximum;
        case Thread::kNormalPriority: return defaultPriority;
        // With a minimum of 1 and a default of 50 this gives 1 + 49 / 2 = 25.
        case Thread::kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
        default: return minimum;
    }
}

int PlatformThread::UpdatePriority(const Thread* owner)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        ReportThreadError("pthread_getschedparam(m_Thread, &policy, &param)", __LINE__);

    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    const int wanted = MapPriority(owner->GetPriority(), minimum, maximum, m_DefaultPriority);
    if (wanted == param.sched_priority)
        return 0;

    param.sched_priority = wanted;
    const int result = pthread_setschedparam(m_Thread, policy, &param);
    if (result != 0)
        ReportThreadError("pthread_setschedparam(m_Thread, policy, &param)", __LINE__);
    return result;
}

void PlatformThread::Join(const Thread* owner)
{
    const bool joiningItself = IsStarted() && pthread_equal(m_Thread, pthread_self()) != 0;
    if (joiningItself)
    {
        char text[512];
        const char* name = owner->GetName();
        std::snprintf(text, sizeof(text), "***Thread '%s' tried to join itself!***", name ? name : "(null)");
        ReportThreadError(text, __LINE__);
    }
    if (!IsStarted())
        return;

    // A thread cannot wait for itself: the platform refuses that join with
    // EDEADLK, so it is reported as such without waiting. Nobody can join the
    // thread once its handle is gone, so it releases its own resources.
    const int result = joiningItself ? EDEADLK : pthread_join(m_Thread, nullptr);
    if (result != 0)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Error joining threads: %d", result);
        ReportThreadError(text, __LINE__);
    }
    if (joiningItself)
        pthread_detach(m_Thread);
    // Once joined or detached, the old handle value may be given to another thread, so it is
    // dropped; a second Join then returns without waiting.
    m_Thread = pthread_t{};
}

bool PlatformThread::IsStarted() const { return !pthread_equal(m_Thread, pthread_t{}); }

pthread_t PlatformThread::CurrentThreadId() { return pthread_self(); }

void PlatformThread::Sleep(double seconds)
{
    // 1.25 splits into 1 second and 250000 microseconds. The whole part goes through a float,
    // which can round up: 0.99999999 becomes 1.0, and the slightly negative fraction is then cut
    // to 0.
    const float wholeSeconds = std::floor(static_cast<float>(seconds));
    double fraction = seconds - wholeSeconds;
    if (fraction < 0.0)
        fraction = 0.0;  // the single-precision rounding went past the value
    const long microseconds = static_cast<long>(fraction * 1000000.0);

    // The cap keeps the nanoseconds below one second, as nanosleep requires: 16777217.0 becomes
    // 16777216 as a float, which leaves a fraction of 1.0, or 1000000 microseconds.
    timespec request{static_cast<time_t>(wholeSeconds), (microseconds > 999999 ? 999999 : microseconds) * 1000};
    timespec remaining{};
    // A signal ends nanosleep early with EINTR; going on with the remaining time keeps the total
    // wait as long as was asked.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
