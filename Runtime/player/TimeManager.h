#pragma once

#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"

// The engine's clock (ClassID 5, manager slot 7). Once per frame the player
// loop advances it; readers see the "active" time, which is the frame time
// during the frame. Main thread only.
class TimeManager : public GlobalGameManager {
public:
    // One clock reading.
    struct TimeHolder {
        double curFrameTime = 0.0;
        double lastFrameTime = 0.0;
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float invDeltaTime = 0.0f;
    };

    // Starts reset (ResetTime).
    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    // The per-frame update: counts the frame, then moves the frame clock (not
    // on the first frame after a reset; by timeScale * 0.02 on the frame after
    // that; by the monotonic clock, capped at maximumDeltaTime, afterwards).
    virtual void AdvanceFrame();

    // Moves the frame clock to t: the delta becomes t minus the previous time,
    // the readers see the frame clock, and the clock is re-based so that time
    // that was skipped or added is not caught up later.
    void SetTime(double t);
    // Back to the start state: times 0, first frame pending, frame count 0.
    void ResetTime();

    // ---- Readers ----

    // Seconds of game time of the active clock.
    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    // Frames since the last reset.
    int32_t GetFrameCount() const { return m_FrameCount; }

private:
    // The platform's monotonic time in seconds.
    static double MonotonicTime();
    static float CalcInvDeltaTime(float deltaTime);
    // The clock reading taken as it is (time scale 1).
    void TakeClockReading(double elapsed, double delta);
    void UpdateSmoothing(TimeHolder& holder);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame = true;
    bool m_Resync = true;
    int32_t m_FrameCount = 0;
    int32_t m_RenderedFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_StartupTime = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    float m_TimeScale = 1.0f;
    float m_MaximumDeltaTime = 1.0f / 3.0f;
};

// Register callback: ("TimeManager", 5, base GlobalGameManager, concrete).
void DeclareTimeManagerClass();

// The time manager of manager slot 7. Precondition: the slot holds one.
TimeManager& TimeManagerInstance();
