#include "Runtime/player/TimeManager.h"

#include <cassert>
#include <chrono>
#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"

namespace {
// The frame step used when the clock is resynchronised.
constexpr double kResyncStep = 0.02;
// Deltas at or below this count as none.
constexpr double kMinimumDelta = 1e-5;
constexpr float kDefaultFixedStep = 0.02f;
}  // namespace

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_FixedTime.deltaTime = kDefaultFixedStep;
    ResetTime();
}

ClassID TimeManager::GetClassID() const { return ClassIDs::TimeManager; }

double TimeManager::MonotonicTime()
{
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

float TimeManager::CalcInvDeltaTime(float deltaTime)
{
    return deltaTime > static_cast<float>(kMinimumDelta) ? 1.0f / deltaTime : 1.0f;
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
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_ZeroTime = MonotonicTime();
    m_StartupTime = m_ZeroTime;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::UpdateSmoothing(TimeHolder& holder)
{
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
    m_ZeroTime = MonotonicTime() - m_DynamicTime.curFrameTime;
}

void TimeManager::TakeClockReading(double elapsed, double delta)
{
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
        SetTime(m_DynamicTime.curFrameTime + m_TimeScale * kResyncStep);
        m_ActiveTime.smoothingWeight = 0.0f;
        m_DynamicTime.smoothingWeight = 0.0f;
        return;
    }
    const double now = MonotonicTime();
    const double elapsed = now - m_ZeroTime;
    m_UnscaledDeltaTime = (now - m_StartupTime) - m_UnscaledTime;
    m_UnscaledTime = now - m_StartupTime;
    const double delta = elapsed - m_DynamicTime.curFrameTime;
    const double current = m_DynamicTime.curFrameTime;
    if (delta > m_MaximumDeltaTime)
        SetTime(current + static_cast<double>(m_MaximumDeltaTime) * m_TimeScale);
    else if (delta < kMinimumDelta)
        SetTime(current + kMinimumDelta * m_TimeScale);
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
        TakeClockReading(elapsed, delta);
    else
        SetTime(current + delta * m_TimeScale);
}

void DeclareTimeManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::TimeManager, ClassIDs::GlobalGameManager, "TimeManager", sizeof(TimeManager),
                           &ProduceObject<TimeManager>, false);
}

TimeManager& TimeManagerInstance()
{
    GameManager* manager = ManagerFromSlot(kTimeManagerSlot);
    assert(manager != nullptr && "manager slot 7 holds no time manager");
    return static_cast<TimeManager&>(*manager);
}
