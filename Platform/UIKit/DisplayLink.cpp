/*
 * Divides the display's refreshes down to ticks: Refresh counts them and calls the target once the
 * count reaches the interval.
 */
#include "Platform/UIKit/DisplayLink.h"

#include <utility>

int DisplayLink::CreationFrameInterval(int targetFrameRate)
{
    int rate = targetFrameRate;
    if (rate < 1)
        rate = 30;
    else if (rate > kRefreshRate)
        rate = kRefreshRate;
    return static_cast<int>(static_cast<float>(kRefreshRate) / static_cast<float>(rate));
}

int DisplayLink::ChangedFrameInterval(int targetFrameRate)
{
    if (targetFrameRate < 1)
        return 1;
    // A rate of 120 gives 0.5, truncated to 0 and then raised to 1.
    const int interval = static_cast<int>(static_cast<float>(kRefreshRate) / static_cast<float>(targetFrameRate));
    return interval < 1 ? 1 : interval;
}

DisplayLink::DisplayLink(std::function<void()> target, int frameInterval) : m_Target(std::move(target))
{
    SetFrameInterval(frameInterval);
}

void DisplayLink::SetFrameInterval(int frameInterval) { m_FrameInterval = frameInterval < 1 ? 1 : frameInterval; }

void DisplayLink::SetPaused(bool paused)
{
    if (paused && !m_Paused)
        m_RefreshesSinceTick = 0;
    m_Paused = paused;
}

bool DisplayLink::Refresh()
{
    if (m_Paused)
        return false;
    // Because the test is not for equality, an interval shortened below the running count ticks on
    // the next refresh.
    if (++m_RefreshesSinceTick < m_FrameInterval)
        return false;
    // Cleared before the call, so the target starts from a fresh count if it changes the link.
    m_RefreshesSinceTick = 0;
    if (m_Target)
        m_Target();
    return true;
}
