/*
 * Types a label's text out over time, with Update as the only driver of a running pass. OnEnable
 * and ResetToBeginning just raise flags; Restart then copies the label's text into fullText, and
 * every later step slices that copy, not the label. TypeCharacters moves currentOffset forward
 * while the clock has reached nextChar, after which the label is rewritten either directly by
 * ShowUpTo or from the pending entries in fades by ShowFading. A pass ends in Update once the text
 * is out and no fade is left, or early through Finish, and both ways run the callbacks.
 */
#include "Scripts/UIToolkit/Controls/PelkTypewriterEffect.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace Pelk {

namespace {

ScriptString* TypedText(std::u16string_view text)
{
    return ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// The returned view stays valid because it points into a function-local static that is built once.
std::u16string_view HideMarker()
{
    static const std::u16string marker(ScriptString::NewUtf8(PelkTypewriterEffect::kHideMarker)->View());
    return marker;
}

}  // namespace

PelkTypewriterEffect* PelkTypewriterEffect::current = nullptr;

PelkTypewriterEffect::PelkTypewriterEffect()
    : onFinished(NewScriptObject<EventDelegate::List>()), fullText(ScriptString::NewUtf8("")),
      fades(BufferList<FadeEntry>::New())
{
}

void PelkTypewriterEffect::ResetToBeginning()
{
    // Finish has to come before the flags change: it puts the full text back on the label, and
    // Restart would otherwise read half-typed text as the new full text.
    Finish();
    resetPending = true;
    active = true;
    // Zero means nothing is scheduled yet, so TypeCharacters counts the first delay from the
    // current clock.
    nextChar = 0.0f;
    currentOffset = 0;
    Update();
}

void PelkTypewriterEffect::Finish()
{
    if (!active)
        return;
    active = false;
    // With a reset pending, fullText has not been read for this pass, so the label is left alone
    // and only the callbacks run.
    if (!resetPending) {
        currentOffset = fullText->Length();
        fades->Clear();
        if (IsAlive(label))
            label->set_text(fullText);
    }
    if (keepFullDimensions)
        ApplyBars();
    RunFinishCallbacks();
}

void PelkTypewriterEffect::OnEnable()
{
    resetPending = true;
    active = true;
}

void PelkTypewriterEffect::ApplyBars()
{
    if (IsAlive(scrollView))
        scrollView->ApplyBarValues();
}

void PelkTypewriterEffect::RunFinishCallbacks()
{
    // The destructor clears current even if a callback throws.
    struct Restore {
        ~Restore() { current = nullptr; }
    } restore;
    current = this;
    EventDelegate::Execute(onFinished);
}

void PelkTypewriterEffect::Restart()
{
    currentOffset = 0;
    resetPending = false;
    label = get_gameObject()->GetComponent<UILabel>();
    ScriptString* text = IsAlive(label) ? label->get_layoutText() : nullptr;
    fullText = text != nullptr ? text : ScriptString::NewUtf8("");
    fades->Clear();
    if (keepFullDimensions)
        ApplyBars();
}

// The piece's first character, at last, decides the delay. At 20 characters a second the base is 1
// / 20 = 0.05 s. In "Hi. Yo" the full stop at 2 is followed by a space and adds delayOnPeriod; in
// "3.5" it is followed by a digit and adds nothing. charsPerSecond must be at least 1 here, which
// TypeCharacters sees to.
float PelkTypewriterEffect::DelayAfter(int32_t last)
{
    const std::u16string_view text = fullText->View();
    const int32_t length = static_cast<int32_t>(text.size());
    float delay = 1.0f / static_cast<float>(charsPerSecond);
    const char16_t c = last < length ? text[static_cast<size_t>(last)] : u'\n';
    if (c == u'\n')
        return delay + delayOnNewLine;
    if (last + 1 == length || (last + 1 < length && text[static_cast<size_t>(last) + 1] <= u' ')) {
        if (c == u'.' || c == u'!' || c == u'?')
            delay += delayOnPeriod;
    }
    return delay;
}

// With keepFullDimensions, "Hello" and end = 2 give "He[00]llo", so the layout still covers the
// whole text.
void PelkTypewriterEffect::ShowUpTo(int32_t end)
{
    const std::u16string_view text = fullText->View();
    std::u16string shown(text.substr(0, static_cast<size_t>(end)));
    if (keepFullDimensions) {
        shown += HideMarker();
        shown += text.substr(static_cast<size_t>(end));
    }
    label->set_text(TypedText(shown));
}

void PelkTypewriterEffect::TypeCharacters()
{
    const int32_t length = fullText->Length();
    // Loops so that a slow frame catches up: at 0.05 s a character, a frame of 0.1 s reveals about
    // two.
    while (currentOffset < length && nextChar <= PelkRealClock::get_time()) {
        const int32_t last = currentOffset;
        charsPerSecond = std::max(1, charsPerSecond);
        // Repeats until no tag is left, so several tags in a row go out with the character behind
        // them.
        while (PelkText::ReadTag(fullText, currentOffset)) {
        }
        ++currentOffset;
        if (currentOffset > length)
            break;
        const float delay = DelayAfter(last);
        // Later times build on the previous due time, not on the clock, so lateness doesn't add
        // up: due at 10.05 and typed at 10.08, the next is still due at 10.10.
        nextChar = nextChar == 0.0f ? PelkRealClock::get_time() + delay : nextChar + delay;
        if (fadeInTime != 0.0f) {
            const std::u16string_view text = fullText->View();
            const auto piece = text.substr(static_cast<size_t>(last), static_cast<size_t>(currentOffset - last));
            fades->Add(FadeEntry{last, TypedText(piece), 0.0f});
        } else {
            ShowUpTo(currentOffset);
            if (!keepFullDimensions)
                ApplyBars();
        }
    }
}

void PelkTypewriterEffect::UpdateFades()
{
    // The index stays put after a removal, because the next entry has moved into its place.
    for (int32_t i = 0; i < fades->size;) {
        FadeEntry& entry = (*fades)[i];
        entry.alpha += PelkRealClock::get_deltaTime() / fadeInTime;
        if (entry.alpha >= 1.0f)
            fades->RemoveAt(i);
        else
            ++i;
    }
}

void PelkTypewriterEffect::ShowFading()
{
    UpdateFades();
    if (fades->size == 0) {
        ShowUpTo(currentOffset);
        return;
    }
    const std::u16string_view text = fullText->View();
    // Entries age at the same rate and sit in typing order, so everything before the first one is
    // fully shown and needs no alpha markup.
    std::u16string shown(text.substr(0, static_cast<size_t>((*fades)[0].index)));
    for (int32_t i = 0; i < fades->size; ++i) {
        const FadeEntry& entry = (*fades)[i];
        shown += u'[';
        shown += PelkText::EncodeAlpha(entry.alpha)->View();
        shown += u']';
        shown += entry.text->View();
    }
    if (keepFullDimensions) {
        shown += HideMarker();
        // currentOffset can be one past the end when the text closes with a tag, and substr would
        // throw on that.
        shown += text.substr(static_cast<size_t>(std::min<int32_t>(currentOffset, fullText->Length())));
    }
    label->set_text(TypedText(shown));
}

void PelkTypewriterEffect::Update()
{
    if (!active)
        return;
    if (resetPending)
        Restart();
    if (!IsAlive(label))
        return;
    TypeCharacters();
    // While pieces still fade the pass stays active, even with all the text typed; the callbacks
    // wait for an Update that finds the list empty.
    if (fades->size > 0) {
        ShowFading();
    } else if (currentOffset >= fullText->Length()) {
        RunFinishCallbacks();
        active = false;
    }
}

}  // namespace Pelk

ORVANE_SCRIPT_STRUCT(Pelk::PelkTypewriterEffect::FadeEntry, FIELD(index), FIELD(text), FIELD(alpha));
ORVANE_SCRIPT_CLASS(Pelk::PelkTypewriterEffect, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkTypewriterEffect::kComponentMenu),
                    STATIC_FIELD(current), FIELD(charsPerSecond), FIELD(fadeInTime), FIELD(delayOnPeriod),
                    FIELD(delayOnNewLine), FIELD(scrollView), FIELD(keepFullDimensions), FIELD(onFinished),
                    PRIVATE_FIELD(label), PRIVATE_FIELD(fullText), PRIVATE_FIELD(currentOffset),
                    PRIVATE_FIELD(nextChar), PRIVATE_FIELD(resetPending), PRIVATE_FIELD(active), PRIVATE_FIELD(fades),
                    METHOD(get_isActive),
                    METHOD(ResetToBeginning), METHOD(Finish), METHOD(OnEnable), METHOD(Update));
