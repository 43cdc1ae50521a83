// The script-callable functions behind the script-side Time: the clocks of
// the time manager, which keeps times as doubles; scripts see them rounded to
// float.
#include <cstdint>

#include "Runtime/player/TimeManager.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Hands the engine's clocks to scripts: each getter asks the one time manager afresh and returns
// its answer, so nothing is cached here and the manager stays the only owner of the state.
// Narrowing to float happens on the way out and does not touch the manager's own values. The time
// scale is the one value scripts can write through these functions. The registrations at the end
// tie every function to the script method name it answers for, so a name and its function have to
// change together.
TimeManager& Time() { return TimeManagerInstance(); }

// A float carries 24 significant bits, so its steps widen as the clock grows: from 16384 seconds
// (about four and a half hours) neighbouring values lie about 2 ms apart.
float Time_get_time() { return static_cast<float>(Time().GetCurTime()); }
float Time_get_timeSinceLevelLoad() { return static_cast<float>(Time().GetTimeSinceLevelLoad()); }
float Time_get_deltaTime() { return Time().GetDeltaTime(); }
float Time_get_fixedTime() { return static_cast<float>(Time().GetFixedTime()); }
float Time_get_unscaledTime() { return static_cast<float>(Time().GetUnscaledTime()); }
float Time_get_unscaledDeltaTime() { return static_cast<float>(Time().GetUnscaledDeltaTime()); }
float Time_get_maximumDeltaTime() { return Time().GetMaximumDeltaTime(); }
float Time_get_smoothDeltaTime() { return Time().GetSmoothDeltaTime(); }
float Time_get_timeScale() { return Time().GetTimeScale(); }
// An out-of-range scale is refused (and reported) by the manager.
void Time_set_timeScale(float scale) { Time().SetTimeScale(scale); }
int32_t Time_get_frameCount() { return Time().GetFrameCount(); }
float Time_get_realtimeSinceStartup() { return static_cast<float>(Time().RealtimeSinceStartup()); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_time", &Time_get_time);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_timeSinceLevelLoad", &Time_get_timeSinceLevelLoad);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_deltaTime", &Time_get_deltaTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_fixedTime", &Time_get_fixedTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_unscaledTime", &Time_get_unscaledTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_unscaledDeltaTime", &Time_get_unscaledDeltaTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_maximumDeltaTime", &Time_get_maximumDeltaTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_smoothDeltaTime", &Time_get_smoothDeltaTime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_timeScale", &Time_get_timeScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::set_timeScale", &Time_set_timeScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_frameCount", &Time_get_frameCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Time::get_realtimeSinceStartup", &Time_get_realtimeSinceStartup);
