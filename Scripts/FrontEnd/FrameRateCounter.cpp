/*
 * Counts frames against a deadline on the real-time clock. Start sets the deadline; Tick, called
 * by Update with the current time, counts each frame and refreshes the text once the deadline has
 * passed. The count and deadline move on before anything that can raise, so a failing refresh is
 * tried again only at the next deadline.
 */
#include "Scripts/FrontEnd/FrameRateCounter.h"

#include <cmath>
#include <limits>
#include <string>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptFormat.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIText.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void FrameRateCounter::Start() { nextUpdateTime = OrvaneEngine::Time::get_realtimeSinceStartup() + updateInterval; }

void FrameRateCounter::Update() { Tick(OrvaneEngine::Time::get_realtimeSinceStartup()); }

int32_t FrameRateCounter::Rate(int32_t frames, float seconds)
{
    const float rate = static_cast<float>(frames) / seconds;
    // Tested first, since NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(rate))
        return 0;
    // The bound is 2^31, which a float holds exactly; the largest int32_t, 2147483647, has no
    // exact float.
    if (rate >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (rate <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rate);
}

void FrameRateCounter::Tick(float now)
{
    ++frameCount;
    if (!(now > nextUpdateTime))
        return;
    // Divides by the nominal interval: 31 frames at 0.5 s give 62.
    framesPerSecond = Rate(frameCount, updateInterval);
    frameCount = 0;
    // Advances from the old deadline, not from now: with deadline 10.0, interval 0.5 and now 11.2,
    // it becomes 10.5, and the next two frames refresh again.
    nextUpdateTime += updateInterval;
    auto* text = ComponentErrors::Require(this, static_cast<OrvaneEngine::GUIText*>(get_guiText()), "GUIText");
    const std::string pattern = ScriptFormat::FormatOf(format);
    ScriptString* shown = nullptr;
    try
    {
        namespace Values = OrvaneEngine::ValueTypeSupport;
        shown = Values::FormatObjects(pattern.c_str(), {Values::BoxValue(typeid(int32_t), &framesPerSecond)});
    }
    catch (const ScriptException& raised)
    {
        // Only a format error is raised anew with this object named; others pass through
        // unchanged.
        if (!ScriptCasts::IsInstance<System::FormatException>(raised.Object()))
            throw;
        ComponentErrors::Raise(this, "FormatException",
                               ScriptString::ToUtf8(static_cast<System::Exception*>(raised.Object())->get_Message()));
    }
    text->set_text(shown);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::FrameRateCounter, OrvaneEngine::ScriptBehaviour, FIELD(updateInterval), FIELD(frameCount),
                    FIELD(nextUpdateTime), FIELD(framesPerSecond), FIELD(format), METHOD(Start), METHOD(Update),
                    METHOD(Tick));
