/*
 * Builds racing records and ranks them by distance left, best trap speed or summed trap speeds.
 * The three comparers share one float comparison, and both speed comparers add up or search the
 * trap list anew at each call, so nothing is cached and a change to the records shows in the next
 * comparison. An absent list counts as speed 0.
 */
#include "Scripts/Racing/Race/RacerStanding.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

// Floats compared as the script runtime compares them: NaN before any number.
int32_t Compare(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    // Reached only when a or b is NaN, since all three tests above are then false. NaN against 5
    // gives -1, 5 against NaN gives 1, and two NaNs give 0, which keeps the order consistent for
    // sorting.
    return a != a ? (b != b ? 0 : -1) : 1;
}

RacerStanding* Required(RacerStanding* other)
{
    if (other == nullptr)
        RaiseScriptError("NullReferenceException", "Object reference not set to an instance of an object");
    return other;
}

}  // namespace

RacerStanding* RacerStanding::New()
{
    auto* standing = NewScriptObject<RacerStanding>();
    standing->racerName = ScriptString::NewUtf8("");
    // The speed trap list stays null here, so code that reads it has to test for that first.
    standing->lapTimes = NewScriptObject<List<float>>();
    return standing;
}

float RacerStanding::TopSpeed() const
{
    // Starting from 0 means the result is never negative, and a NaN speed is passed over because
    // the comparison with it is false.
    float top = 0.0f;
    if (speedTraps != nullptr)
        for (int32_t i = 0; i < speedTraps->get_Count(); ++i)
            if ((*speedTraps)[i]->speedKmh > top)
                top = (*speedTraps)[i]->speedKmh;
    return top;
}

float RacerStanding::SpeedSum() const
{
    float sum = 0.0f;
    if (speedTraps != nullptr)
        for (int32_t i = 0; i < speedTraps->get_Count(); ++i)
            sum += (*speedTraps)[i]->speedKmh;
    return sum;
}

// Less distance left sorts first: 120 against 300 gives -1.
int32_t RacerStanding::CompareTo(RacerStanding* other) const { return Compare(distanceLeft, Required(other)->distanceLeft); }

int32_t RacerStanding::CompareTopSpeed(RacerStanding* other) const
{
    // An ascending sort puts the slowest first, so a ranking by speed has to reverse this sign.
    return Compare(TopSpeed(), Required(other)->TopSpeed());
}

int32_t RacerStanding::CompareSpeedSum(RacerStanding* other) const
{
    return Compare(SpeedSum(), Required(other)->SpeedSum());
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RacerStanding, System::Object, FIELD(racerId), FIELD(lastLapTime), FIELD(position),
                    FIELD(racerName), FIELD(distanceLeft), FIELD(bestLapTime), FIELD(currentLap), FIELD(finished),
                    FIELD(finishTime), FIELD(isPlayer), FIELD(worldPosition), FIELD(worldRotation),
                    FIELD(eliminated), FIELD(lapTimes), FIELD(wrongWay), FIELD(speedTraps), METHOD(TopSpeed),
                    METHOD(SpeedSum), METHOD(CompareTo), METHOD(CompareTopSpeed), METHOD(CompareSpeedSum));
