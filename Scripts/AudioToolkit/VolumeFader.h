#pragma once

#include "ScriptRuntime/ScriptObject.h"

namespace AudioToolkit {

// The fade-in and fade-out of one audio source, on a clock the owner sets
// every frame (`time`). A fade-out length below 0 means no fade-out; a
// fade-in length of 0 or below means no fade-in. A start above 0 is a time
// on that clock; a start of 0 or below means the fade counts from time 0.
class VolumeFader : public ScriptObject {
public:
    float fadeOutLength = -1.0f;
    double fadeOutStart = -1.0;
    float fadeInLength = -1.0f;
    double fadeInStart = -1.0;
    double time = 0.0;

    static VolumeFader* New();

    // The fade factor at `time`. A fade-out that has reached 0 reports
    // `fadedOut` and answers 0.
    float Get(bool& fadedOut);
    float Get();

    // Fades in over `length` from `startTime`. With `cancelFadeOut` a
    // running fade-out is cleared and the fade-in starts earlier, so that the
    // level continues from where the fade-out had brought it.
    void FadeIn(float length, double startTime, bool cancelFadeOut);
    // The same from the fader's current time.
    void FadeIn(float length, bool cancelFadeOut);
    // Fades out over `length` after `delay`. A fade-out already running keeps
    // going when it ends sooner; otherwise it is shortened so that it
    // continues from its current level and ends with the new one.
    void FadeOut(float length, float delay);

    bool get_isFadingOutOrScheduled();
    bool get_isFadingOut();
    bool get_isFadeOutComplete();
    bool get_isFadingIn();

    void Reset();

    // The fade-in factor after `elapsed` seconds of a fade of `length`.
    static float FadeInValue(double elapsed, float length);

private:
    float FadeOutValue();
    float FadeInValue();
};

}  // namespace AudioToolkit
