#pragma once

namespace Navigation {

// The logging and timing context a crowd update reports to: two switches and
// hooks that do nothing here; a profiler overrides them.
class CrowdContext {
public:
    explicit CrowdContext(bool enabled = true) : m_LogEnabled(enabled), m_TimerEnabled(enabled) {}
    virtual ~CrowdContext() = default;

    virtual void ResetLog() {}
    virtual void Log(int category, const char* message)
    {
        (void)category;
        (void)message;
    }
    virtual void ResetTimers() {}
    virtual void StartTimer(int label) { (void)label; }
    virtual void StopTimer(int label) { (void)label; }
    // Seconds spent under the label, or -1 when not timed.
    virtual float GetAccumulatedTime(int label) const
    {
        (void)label;
        return -1.0f;
    }

    bool IsLogEnabled() const { return m_LogEnabled; }
    bool IsTimerEnabled() const { return m_TimerEnabled; }

private:
    bool m_LogEnabled;
    bool m_TimerEnabled;
};

}  // namespace Navigation
