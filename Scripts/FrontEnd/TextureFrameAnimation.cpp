/*
 * Plays a list of textures on a widget as a frame animation. Play sets the direction and the
 * finish handler; Update then gathers time from the toolkit's real clock, steps index and hands
 * the frame to the target found in Awake. Past either end it wraps, or stops and calls the handler
 * once.
 */
#include "Scripts/FrontEnd/TextureFrameAnimation.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace FrontEnd {

// An unset texture or name counts as empty and so sorts first. The view borrows the string's
// characters rather than copying them.
std::u16string_view TextureFrameAnimation::NameOf(OrvaneEngine::Texture* texture)
{
    if (!OrvaneEngine::Object::op_Implicit(texture))
        return {};
    ScriptString* name = texture->get_name();
    return name == nullptr ? std::u16string_view() : name->View();
}

void TextureFrameAnimation::Awake() { target = GetComponent<Pelk::PelkWidget>(); }

// Names compare by character code, not by number: "f10" sorts before "f2", so numbered frames need
// leading zeros.
int32_t TextureFrameAnimation::CompareByName(OrvaneEngine::Texture* a, OrvaneEngine::Texture* b)
{
    const int order = NameOf(a).compare(NameOf(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void TextureFrameAnimation::SortFrames()
{
    if (frames == nullptr || frames->Count() < 2)
        return;
    OrvaneEngine::Texture** first = frames->Elements();
    std::stable_sort(first, first + frames->Count(),
                     [](OrvaneEngine::Texture* a, OrvaneEngine::Texture* b) { return CompareByName(a, b) < 0; });
}

// Neither index nor timer is reset, so playback continues from the current frame. Stop drops the
// handler without calling it.
void TextureFrameAnimation::Play(bool forward, FinishedHandler* finished)
{
    direction = forward ? 1 : -1;
    playing = true;
    onFinished = finished;
}

void TextureFrameAnimation::Stop()
{
    direction = 0;
    playing = false;
    onFinished = nullptr;
}

void TextureFrameAnimation::Update()
{
    const int32_t count = frames == nullptr ? 0 : frames->Count();
    if (!playing || count < 2 || direction == 0)
        return;
    // Comparisons with NaN are false, so the wait below would never hold and each update would
    // step a frame.
    if (std::isnan(frameInterval)) {
        // One error, not one a frame.
        set_enabled(false);
        FiniteChecks::RaiseNotFinite(this, "The frame interval");
    }
    timer += Pelk::PelkRealClock::get_deltaTime();
    if (timer < frameInterval)
        return;
    // The remainder carries over: 0.13 against an interval of 0.1 leaves about 0.03. An interval
    // of zero or less steps once per update.
    timer = frameInterval > 0.0f ? timer - frameInterval : 0.0f;
    index += direction;
    if (index < 0 || index >= count) {
        if (loop) {
            index = index < 0 ? count - 1 : 0;
        } else {
            playing = false;
            if (FinishedHandler* finished = onFinished) {
                // The handler is cleared before the call, so one that calls Play again keeps its
                // newly set handler.
                onFinished = nullptr;
                finished->Invoke();
            }
        }
    }
    // After a finish without looping, index is one past the end; with four frames, 4 becomes 3 and
    // the last frame stays shown.
    index = std::clamp(index, 0, count - 1);
    Pelk::PelkWidget::CallSetMainTexture(Racing::Required(target), (*frames)[static_cast<uintptr_t>(index)]);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TextureFrameAnimation::FinishedHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(FrontEnd::TextureFrameAnimation, OrvaneEngine::ScriptBehaviour, FIELD(frameInterval), FIELD(loop),
                    FIELD(frames), FIELD(target), FIELD(timer), FIELD(index), FIELD(playing), FIELD(direction),
                    FIELD(onFinished), METHOD(SortFrames), METHOD(CompareByName), METHOD(Play), METHOD(Stop),
                    METHOD(Awake), METHOD(Update));
