/*
 * Picks the steering gain range that suits a frame rate. The constructor builds four ranges with
 * rising gains, and ForFrameRate tests the limits from the lowest up and returns the first that
 * fits.
 */
#include "Scripts/Racing/AI/AISteerRanges.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

AISteerRange* NewRange(float low, float high)
{
    AISteerRange* range = NewConstructed<AISteerRange>();
    range->low = low;
    range->high = high;
    return range;
}

}  // namespace

// Gains per second of frame time: slower frames turn further per frame
// already, so they get the smaller gains.
AISteerRanges::AISteerRanges()
    : upTo30(NewRange(8.0f, 10.0f)), upTo45(NewRange(10.0f, 12.0f)), upTo60(NewRange(12.0f, 15.0f)),
      above60(NewRange(15.0f, 18.0f))
{
}

// Each limit belongs to the lower band: 30 gives the gains 8 to 10, while 30.5 gives 10 to 12.
// Only the chosen range has to exist; a null in another band goes unnoticed.
AISteerRange* AISteerRanges::ForFrameRate(float framesPerSecond)
{
    if (framesPerSecond <= 30.0f)
        return Required(upTo30);
    if (framesPerSecond <= 45.0f)
        return Required(upTo45);
    if (framesPerSecond <= 60.0f)
        return Required(upTo60);
    return Required(above60);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::AISteerRange, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(low),
                    FIELD(high));
ORVANE_SCRIPT_CLASS(Racing::AISteerRanges, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(upTo30), FIELD(upTo45), FIELD(upTo60), FIELD(above60), METHOD(ForFrameRate));
