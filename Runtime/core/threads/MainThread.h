#pragma once

#include <pthread.h>

// Which thread is the main thread. Recorded by a static initialiser at program
// start and again when the program enters the engine; read without locks.
using ThreadId = pthread_t;

void SetMainThreadID();
ThreadId GetMainThreadID();
bool CurrentThreadIsMainThread();
