#pragma once

#include <semaphore.h>

// A counting semaphore starting at 0. Failures are reported as
// "Failed to <verb> a semaphore (errno:<n>)" and otherwise ignored.
class Semaphore {
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();         // raises the count by one, waking one waiter
    void WaitForSignal();  // waits until the count is above 0, then lowers it

private:
    sem_t m_Semaphore;
};
