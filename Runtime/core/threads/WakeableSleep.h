#pragma once

#include <condition_variable>
#include <mutex>

// A sleep that another thread can cut short. Sleep waits for the period to
// pass or for Wake, whichever comes first. A Wake made while nobody sleeps is
// kept for the next Sleep, which then returns at once, so a wake is never
// lost between a sleeper's last look and its next sleep. Any thread.
class WakeableSleep {
public:
    // True when a wake ended the sleep (or was waiting for it), false when the
    // period passed. A period of 0 or less only takes a pending wake.
    bool Sleep(double seconds);
    // Ends the sleep in progress, or the next one when none is in progress.
    void Wake();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    bool m_Woken = false;
};
