#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

class PelkScrollView;
class UILabel;

// Reveals the text of the label on its game object a few characters a
// second on the toolkit's real-time clock, pausing longer after a sentence
// end (".", "!" or "?" before a space, a control character or the end) and
// after a line break, optionally fading each revealed piece in and keeping
// the label's size by leaving the rest in, invisible. Markup is never
// split: a tag appears with the character after it. onFinished runs once
// when everything is shown. Enabling starts again from the label's text.
// Main thread only.
class PelkTypewriterEffect : public OrvaneEngine::ScriptBehaviour {
public:
    // A revealed piece fading in: where it starts in the full text.
    struct FadeEntry {
        int32_t index = 0;
        ScriptString* text = nullptr;
        float alpha = 0.0f;
    };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Typewriter Effect";
    // Markup that makes the text after it fully transparent.
    static constexpr const char* kHideMarker = "[00]";

    // The effect whose finish callbacks are running; null otherwise.
    static PelkTypewriterEffect* current;

    // ---- Fields, in scene-data order ----
    // Below 1 is raised to 1 when used.
    int32_t charsPerSecond = 20;
    // 0 shows pieces at once.
    float fadeInTime = 0.0f;
    float delayOnPeriod = 0.0f;
    float delayOnNewLine = 0.0f;
    // Its content is re-placed from its bars while typing.
    PelkScrollView* scrollView = nullptr;
    bool keepFullDimensions = false;
    EventDelegate::List* onFinished;

    PelkTypewriterEffect();

    bool get_isActive() const { return active; }
    // Finishes the running pass (its callbacks run), then types again from
    // the first character.
    void ResetToBeginning();
    // Shows everything at once and runs the finish callbacks.
    void Finish();

    // ---- Engine messages ----
    void OnEnable();
    void Update();

private:
    ORVANE_SCRIPT_ACCESS;

    void Restart();
    // Reveals what the clock allows; false when the loop stopped at the end.
    void TypeCharacters();
    float DelayAfter(int32_t last);
    void ShowUpTo(int32_t end);
    void UpdateFades();
    void ShowFading();
    void ApplyBars();
    void RunFinishCallbacks();

    UILabel* label = nullptr;
    ScriptString* fullText;
    int32_t currentOffset = 0;
    float nextChar = 0.0f;
    bool resetPending = true;
    bool active = false;
    BufferList<FadeEntry>* fades;
};

template <>
struct BufferListEquality<PelkTypewriterEffect::FadeEntry> {
    static bool Equal(const PelkTypewriterEffect::FadeEntry& a, const PelkTypewriterEffect::FadeEntry& b)
    {
        return a.index == b.index && a.text == b.text && BufferListSupport::SameFloat(a.alpha, b.alpha);
    }
};

}  // namespace Pelk
