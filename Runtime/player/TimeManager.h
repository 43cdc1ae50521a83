#pragma once

#include <cassert>
#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"

// The engine's clock (ClassID 5, manager slot 7), read from the main data file.
//
// Once per frame the player loop calls AdvanceFrame, then NextFixedStep until
// it answers false. Readers see the "active" time: the frame clock during the
// frame, the fixed clock while a fixed step runs. Time is read from the
// platform's monotonic clock (Platform/System/MonotonicClock.h).
//
// Serialized after the GlobalGameManager base, each a float with meta flag
// 0x800: "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale".
// Main thread only.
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

    // Fixed step 0.02, maximum frame step 1/3, time scale 1; starts reset.
    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // After loading: the fixed clock's inverse and smoothed delta follow the
    // fixed step (which is first brought into range, see CheckConsistency).
    void OnAwake(int32_t mode) override;
    // Fixed step into [0.0001, 10] (0.02 when it is not a number); maximum
    // frame step at least the fixed step (1/3 when not a number); time scale
    // into [0, 100] (1 when not a number).
    void CheckConsistency() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The per-frame update: counts the frame, then moves the frame clock. The
    // first frame after a reset or level load keeps it; the next one advances
    // by timeScale * 0.02; later ones follow the monotonic clock scaled by the
    // time scale, each frame's real step capped at the maximum frame step.
    virtual void AdvanceFrame();
    // Whether another fixed step is due; while one runs the readers see the
    // fixed clock. The fixed clock never runs ahead of the frame clock. The
    // first test after a reset answers true once without advancing.
    bool NextFixedStep();
    // Moves the frame clock to t: the delta becomes t minus the previous time,
    // the readers see the frame clock, and the clock is re-based so that time
    // that was skipped or added is not caught up later.
    void SetTime(double t);
    // Back to the start state: times 0, first frame pending, frame counts 0.
    // The time scale, maximum frame step and fixed step keep their values.
    void ResetTime();
    // At the end of a level load: the time since level load starts over and
    // the next two frames are a first frame and a resync frame.
    void OnLevelLoaded();
    // The next frame advances by timeScale * 0.02 however long it took (used
    // on every pause-state change).
    void RequestResync();
    // Stores a scale between 0 and 100; anything else is refused with an error
    // and the old scale stays.
    void SetTimeScale(float scale);
    // Seconds of the monotonic clock since the last reset.
    double RealtimeSinceStartup() const;

    // ---- Readers ----

    // Seconds of game time of the active clock.
    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    // Game time of the fixed clock.
    double GetFixedTime() const { return m_FixedTime.curFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curFrameTime + m_LevelLoadOffset; }
    // Monotonic seconds since the last reset, as of the last frame update.
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    // Frames since the last reset.
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The clock reading taken as it is (time scale 1).
    void TakeClockReading(double elapsed, double delta);
    static void UpdateSmoothing(TimeHolder& holder);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame = true;
    bool m_Resync = true;
    bool m_ForceFixedStep = true;
    int32_t m_FrameCount = 0;
    int32_t m_RenderedFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_StartupTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InsideFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumDeltaTime = 1.0f / 3.0f;
};

// 1 / deltaTime when deltaTime > 1e-5, else 1.
float CalcInvDeltaTime(float deltaTime);

// Register callback: ("TimeManager", 5, base GlobalGameManager, concrete).
void DeclareTimeManagerClass();

// The time manager of manager slot 7. Precondition: the slot holds one.
// Inline: scripts read the clocks through it several times per component and
// frame.
inline TimeManager& TimeManagerInstance()
{
    GameManager* manager = ManagerFromSlot(kTimeManagerSlot);
    assert(manager != nullptr && "manager slot 7 holds no time manager");
    return static_cast<TimeManager&>(*manager);
}
