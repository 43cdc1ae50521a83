/*
 * Computes the volume factor of a source from a fade-in and a fade-out that may overlap. Each fade
 * is held as a start and a length, not as a current level, so the level is worked out from `time`
 * on every call. The owner must therefore set the clock before it starts a fade or asks for a
 * factor. When a running fade-out is replaced, FadeIn and FadeOut shift the start of the new fade
 * to carry the level over.
 */
#include "Scripts/AudioToolkit/VolumeFader.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"

namespace AudioToolkit {

namespace {

float ClampedFadeFactor(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

}  // namespace

VolumeFader* VolumeFader::New() { return NewConstructed<VolumeFader>(); }

float VolumeFader::FadeOutValue()
{
    // A length of 0 makes a step: full level up to and including the start, silence after it. It
    // also keeps a zero divisor out of the division below.
    if (fadeOutLength <= 0.0f)
        return time > fadeOutStart ? 0.0f : 1.0f;
    return 1.0f - ClampedFadeFactor((time - fadeOutStart) / fadeOutLength);
}

float VolumeFader::FadeInValue()
{
    if (fadeInLength <= 0.0f)
        return time > fadeInStart ? 1.0f : 0.0f;
    return ClampedFadeFactor((time - fadeInStart) / fadeInLength);
}

float VolumeFader::FadeInValue(double elapsed, float length)
{
    if (length <= 0.0f)
        return elapsed > 0.0 ? 1.0f : 0.0f;
    return ClampedFadeFactor(elapsed / length);
}

float VolumeFader::Get(bool& fadedOut)
{
    fadedOut = false;
    float factor = 1.0f;
    if (fadeOutLength >= 0.0f)
    {
        factor = FadeOutValue();
        // The clamp pins the quotient to 1 once the fade has ended, so the factor is then exactly
        // 0 and can be compared directly.
        if (factor == 0.0f)
        {
            fadedOut = true;
            return 0.0f;
        }
    }
    // The factors multiply: a fade-out at 0.5 and a fade-in at 0.4 give 0.2.
    if (get_isFadingIn())
        factor *= FadeInValue();
    return factor;
}

float VolumeFader::Get()
{
    bool fadedOut = false;
    return Get(fadedOut);
}

void VolumeFader::FadeIn(float length, double startTime, bool cancelFadeOut)
{
    if (fadeOutLength >= 0.0f && cancelFadeOut)
    {
        // Read before the fields it depends on are cleared. With a level of 0.4, a length of 2 and
        // a start of 10, the start moves to 9.2, so at time 10 the fade-in gives 0.8 / 2 = 0.4.
        const float level = FadeOutValue();
        fadeOutLength = -1.0f;
        fadeOutStart = -1.0;
        startTime -= double(level) * length;
    }
    fadeInLength = length;
    fadeInStart = startTime;
}

void VolumeFader::FadeIn(float length, bool cancelFadeOut) { FadeIn(length, time, cancelFadeOut); }

void VolumeFader::FadeOut(float length, float delay)
{
    if (fadeOutLength < 0.0f)
    {
        fadeOutLength = length;
        fadeOutStart = time + delay;
        return;
    }
    const double end = fadeOutStart + fadeOutLength;
    // The second test keeps the division below from a zero divisor when the running fade ends
    // right now.
    if (end < time + delay + length || end - time == 0.0)
        return;
    // Stretches the new fade backwards so that its level now equals the old one. A fade from 10 to
    // 14 is at 0.5 at time 12; FadeOut(1, 0) then gives an extension of 1 * 2 / 2 = 1, so a start
    // of 11 and a length of 2: still 0.5 at 12, and silent at 13.
    const double extension = (double(length) + delay) * (time - fadeOutStart) / (end - time);
    fadeOutStart = time - extension;
    fadeOutLength = static_cast<float>(length + delay + extension);
}

bool VolumeFader::get_isFadingOutOrScheduled() { return fadeOutLength >= 0.0f; }

bool VolumeFader::get_isFadingOut()
{
    if (fadeOutLength < 0.0f)
        return false;
    if (fadeOutStart > 0.0)
        return fadeOutStart <= time && time < fadeOutStart + fadeOutLength;
    return time < fadeOutLength;
}

bool VolumeFader::get_isFadeOutComplete()
{
    if (fadeOutLength < 0.0f)
        return false;
    return time >= (fadeOutStart > 0.0 ? fadeOutStart + fadeOutLength : double(fadeOutLength));
}

bool VolumeFader::get_isFadingIn()
{
    if (fadeInLength <= 0.0f)
        return false;
    if (fadeInStart > 0.0)
        return fadeInStart <= time && time < fadeInStart + fadeInLength;
    return time < fadeInLength;
}

void VolumeFader::Reset()
{
    // Negative lengths mark both fades as absent; 0 would count as a fade-out that is present.
    fadeOutLength = -1.0f;
    fadeOutStart = -1.0;
    fadeInLength = -1.0f;
    fadeInStart = -1.0;
    time = 0.0;
}

}  // namespace AudioToolkit

// The signature picks the FadeIn with a start time out of its two overloads.
ORVANE_SCRIPT_CLASS(AudioToolkit::VolumeFader, ScriptObject, FIELD(fadeOutLength), FIELD(fadeOutStart),
                    FIELD(fadeInLength), FIELD(fadeInStart), FIELD(time), METHOD(Reset),
                    METHOD_SIG(FadeIn, void(float, double, bool)), METHOD_SIG(FadeOut, void(float, float)),
                    METHOD(get_isFadingOutOrScheduled), METHOD(get_isFadingOut), METHOD(get_isFadeOutComplete),
                    METHOD(get_isFadingIn));
