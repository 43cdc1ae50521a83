/*
 * Start arms a countdown, Update feeds in the engine's times, and Tick accumulates rates until the
 * countdown runs out. Then it shows their mean and starts afresh, dropping any overshoot.
 */
#include "Scripts/FrontEnd/FpsLabel.h"

#include <cstdio>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

void FpsLabel::Start() { timeLeft = updateInterval; }

void FpsLabel::Update()
{
    Tick(OrvaneEngine::Time::get_unscaledDeltaTime(), OrvaneEngine::Time::get_timeScale());
}

void FpsLabel::Tick(float frameTime, float timeScale)
{
    // Written as a negation so that a NaN frame time is skipped too.
    if (!(frameTime > 0.0f))
        return;
    timeLeft -= frameTime;
    // A 0.02 s frame adds 50 at time scale 1 and 25 at 0.5.
    accumulated += timeScale / frameTime;
    ++frames;
    if (timeLeft > 0.0f)
        return;
    const float fps = accumulated / static_cast<float>(frames);
    // Reset before the label is required, so a missing label raises once an interval, not on every
    // frame.
    timeLeft = updateInterval;
    accumulated = 0.0f;
    frames = 0;
    auto* label = ComponentErrors::Require(this, GetComponent<Pelk::UILabel>(), "UILabel");
    char text[32];
    std::snprintf(text, sizeof text, FrontEndTexts::kFpsFormat, static_cast<double>(fps));
    label->set_text(ScriptString::NewUtf8(text));
    label->set_color(fps < kSlow ? SlowColor() : fps < kFair ? FairColor() : FastColor());
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::FpsLabel, OrvaneEngine::ScriptBehaviour, FIELD(updateInterval), FIELD(accumulated),
                    FIELD(frames), FIELD(timeLeft), METHOD(Start), METHOD(Update), METHOD(Tick));
