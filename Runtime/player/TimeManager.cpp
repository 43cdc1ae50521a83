/*
 * Keeps a dynamic time, moved once per frame by AdvanceFrame, and a fixed time that NextFixedStep
 * brings up to it in equal steps. After AdvanceFrame, NextFixedStep is to be called until it
 * returns false; m_ActiveTime is a copy of whichever time applies at that moment. Scaled, capped
 * and resynchronised frames go through SetTime, which moves m_ZeroTime so that the clock minus
 * m_ZeroTime again equals the game time. The unscaled time runs beside this, without scale or cap.
 */
#include "Runtime/player/TimeManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {
// The frame step used when the clock is resynchronised.
constexpr double kResyncStep = 0.02;
// Deltas at or below this count as none.
constexpr double kMinimumDelta = 1e-5;
constexpr float kDefaultFixedStep = 0.02f;
constexpr float kMinimumFixedStep = 0.0001f;
constexpr float kMaximumFixedStep = 10.0f;
constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;
constexpr float kMaximumTimeScale = 100.0f;
// Meta flag of the three serialized settings.
constexpr int32_t kSettingMetaFlags = 0x800;
}  // namespace

float CalcInvDeltaTime(float deltaTime)
{
    // A delta of 0, as in a paused frame, gives 1 instead of infinity.
    return deltaTime > static_cast<float>(kMinimumDelta) ? 1.0f / deltaTime : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Must precede ResetTime, which carries the fixed step over.
    m_FixedTime.deltaTime = kDefaultFixedStep;
    ResetTime();
}

ClassID TimeManager::GetClassID() const { return ClassIDs::TimeManager; }

// One list serves writing, reading and the type tree, so names and order cannot drift apart
// between them.
template <class TransferT>
void TimeManager::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kSettingMetaFlags);
    transfer.Transfer(m_MaximumDeltaTime, "Maximum Allowed Timestep", kSettingMetaFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingMetaFlags);
}

void TimeManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void TimeManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void TimeManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void TimeManager::CheckConsistency()
{
    float& fixedStep = m_FixedTime.deltaTime;
    // NaN is tested separately because std::clamp would not replace it. A step of 0 becomes 0.0001
    // and one of 20 becomes 10.
    fixedStep = std::isnan(fixedStep) ? kDefaultFixedStep : std::clamp(fixedStep, kMinimumFixedStep, kMaximumFixedStep);
    if (std::isnan(m_MaximumDeltaTime))
        m_MaximumDeltaTime = kDefaultMaximumDeltaTime;
    // Runs after the fixed step is repaired, since that is its lower bound: with a fixed step of
    // 0.5, a maximum of 0.333 is raised to 0.5.
    m_MaximumDeltaTime = std::max(m_MaximumDeltaTime, fixedStep);
    m_TimeScale = std::isnan(m_TimeScale) ? 1.0f : std::clamp(m_TimeScale, 0.0f, kMaximumTimeScale);
}

void TimeManager::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    // A fixed step of 0 (or not a number) would make every fixed-step test
    // answer true for ever, so the settings are repaired before they are used.
    CheckConsistency();
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::ResetTime()
{
    const float fixedStep = m_FixedTime.deltaTime;
    m_FixedTime = TimeHolder{};
    m_FixedTime.deltaTime = fixedStep;
    m_DynamicTime = TimeHolder{};
    m_DynamicTime.deltaTime = kDefaultFixedStep;
    m_DynamicTime.invDeltaTime = 1.0f / kDefaultFixedStep;
    m_ActiveTime = m_DynamicTime;
    m_FirstFrame = true;
    m_Resync = true;
    // Makes the next NextFixedStep answer true even though no time has passed.
    m_ForceFixedStep = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_ZeroTime = MonotonicSecondsSinceStart();
    m_StartupTime = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_InsideFixedStep = false;
}

void TimeManager::OnLevelLoaded()
{
    // Added to the game time, this offset gives 0 at the moment of loading.
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
    // Together the two flags keep loading time out of the game time: the next frame leaves the
    // time alone and the one after takes a nominal step.
    m_FirstFrame = true;
    m_Resync = true;
}

void TimeManager::RequestResync() { m_Resync = true; }

void TimeManager::SetTimeScale(float scale)
{
    // NaN fails both comparisons, so it is refused as well and the old scale stays.
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::RealtimeSinceStartup() const { return MonotonicSecondsSinceStart() - m_StartupTime; }

void TimeManager::UpdateSmoothing(TimeHolder& holder)
{
    // The weight starts at 0 and approaches 1, so early frames count for more. The first call
    // gives weight 0.2 and k = 1, taking the delta as it is; the second gives 0.36 and k of about
    // 0.56; later k settles near 0.2.
    holder.smoothingWeight = holder.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / holder.smoothingWeight;
    holder.smoothDeltaTime = (1.0f - k) * holder.smoothDeltaTime + k * holder.deltaTime;
}

void TimeManager::SetTime(double t)
{
    m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
    m_DynamicTime.curFrameTime = t;
    m_DynamicTime.deltaTime = static_cast<float>(t - m_DynamicTime.lastFrameTime);
    m_DynamicTime.invDeltaTime = CalcInvDeltaTime(m_DynamicTime.deltaTime);
    UpdateSmoothing(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // Real time that was not granted is dropped here. After a 2 s stall capped to 1/3 s, the
    // remainder does not turn up in the next frame's delta.
    m_ZeroTime = MonotonicSecondsSinceStart() - m_DynamicTime.curFrameTime;
}

void TimeManager::TakeClockReading(double elapsed, double delta)
{
    // Unlike SetTime this leaves m_ZeroTime alone, so the time spent since the clock was read
    // still counts in the next frame.
    m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
    m_DynamicTime.curFrameTime = elapsed;
    m_DynamicTime.deltaTime = static_cast<float>(delta);
    m_DynamicTime.invDeltaTime = CalcInvDeltaTime(m_DynamicTime.deltaTime);
    UpdateSmoothing(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
}

void TimeManager::AdvanceFrame()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }
    if (m_Resync)
    {
        m_Resync = false;
        // The step is nominal, whatever the clock says: 0.02 at scale 1, 0.01 at scale 0.5.
        SetTime(m_DynamicTime.curFrameTime + m_TimeScale * kResyncStep);
        // SetTime has just copied the dynamic time into the active one, so both weights are
        // cleared; smoothing then starts afresh from the next real delta.
        m_ActiveTime.smoothingWeight = 0.0f;
        m_DynamicTime.smoothingWeight = 0.0f;
        return;
    }
    const double now = MonotonicSecondsSinceStart();
    const double elapsed = now - m_ZeroTime;
    // Needs the previous m_UnscaledTime, so it comes before the update. The two early returns
    // above skip it, and the first ordinary frame after them covers all the real time since.
    m_UnscaledDeltaTime = (now - m_StartupTime) - m_UnscaledTime;
    m_UnscaledTime = now - m_StartupTime;
    const double delta = elapsed - m_DynamicTime.curFrameTime;
    const double current = m_DynamicTime.curFrameTime;
    // The cap applies to real time, before scaling: with a maximum of 1/3, a 1 s stall at scale 2
    // advances the game by about 0.67. At scale 0 the time is set to its current value, so a pause
    // is not caught up later.
    if (delta > m_MaximumDeltaTime)
        SetTime(current + static_cast<double>(m_MaximumDeltaTime) * m_TimeScale);
    else if (delta < kMinimumDelta)
        SetTime(current + kMinimumDelta * m_TimeScale);
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
        TakeClockReading(elapsed, delta);
    else
        SetTime(current + delta * m_TimeScale);
}

bool TimeManager::NextFixedStep()
{
    const double next = m_FixedTime.curFrameTime + m_FixedTime.deltaTime;
    // With a step of 0.02, fixed time 0 and dynamic time 0.05, calls answer true at 0.02 and 0.04,
    // then false because 0.06 lies ahead. The remaining 0.01 waits for later frames.
    if (next > m_DynamicTime.curFrameTime && !m_ForceFixedStep)
    {
        m_ActiveTime = m_DynamicTime;
        m_InsideFixedStep = false;
        return false;
    }
    m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    // A forced step runs at the present fixed time without advancing it, so after a reset the
    // first one happens at time 0.
    if (!m_ForceFixedStep)
        m_FixedTime.curFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_InsideFixedStep = true;
    m_ForceFixedStep = false;
    return true;
}

void DeclareTimeManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::TimeManager, ClassIDs::GlobalGameManager, "TimeManager", sizeof(TimeManager),
                           &ProduceObject<TimeManager>, false);
}
