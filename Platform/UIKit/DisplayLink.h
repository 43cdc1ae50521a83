#pragma once

#include <functional>

// A timer in step with the display's 60 Hz refreshes: it calls its target on
// every frame-interval-th refresh while it is not paused. The host's run loop
// reports each refresh (Refresh); in batch runs the refreshes are those of the
// simulated clock, so a tick is FrameSeconds of simulated time. Main thread.
class DisplayLink {
public:
    static constexpr int kRefreshRate = 60;

    // The interval a link is made with for the target frame rate: a rate
    // below 1 counts as 30 and one above 60 as 60, then trunc(60 / rate)
    // (30 gives 2, 45 gives 1, 1 gives 60).
    static int CreationFrameInterval(int targetFrameRate);
    // The interval a later change of the target frame rate sets:
    // trunc(60 / rate), with a rate below 1 and any interval below 1 giving 1.
    static int ChangedFrameInterval(int targetFrameRate);

    explicit DisplayLink(std::function<void()> target, int frameInterval = 1);

    // Intervals below 1 count as 1.
    void SetFrameInterval(int frameInterval);
    int GetFrameInterval() const { return m_FrameInterval; }
    // The time between two ticks.
    double FrameSeconds() const { return static_cast<double>(m_FrameInterval) / kRefreshRate; }

    // A paused link counts no refreshes and calls nothing; it starts counting
    // afresh when it resumes.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    // One display refresh: the target is called when this completes an
    // interval. Returns whether it was called.
    bool Refresh();

private:
    std::function<void()> m_Target;
    int m_FrameInterval = 1;
    int m_RefreshesSinceTick = 0;
    bool m_Paused = false;
};
