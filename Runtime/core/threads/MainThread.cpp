/*
 * Keeps one pthread id and compares callers against it; the latest SetMainThreadID caller counts
 * as main.
 */
#include "Runtime/core/threads/MainThread.h"

namespace {
ThreadId s_MainThreadID = pthread_self();  // recorded by static initialisation
}

void SetMainThreadID() { s_MainThreadID = pthread_self(); }
ThreadId GetMainThreadID() { return s_MainThreadID; }
bool CurrentThreadIsMainThread() { return pthread_equal(pthread_self(), s_MainThreadID) != 0; }
