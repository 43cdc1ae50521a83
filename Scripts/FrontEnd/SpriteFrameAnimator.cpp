/*
 * Plays a run of atlas sprites as an animation. RebuildFrameList fills frameNames from the
 * sprite's atlas, and Update turns elapsed time into index steps through that list and puts the
 * chosen name on the sprite and the button. Play, PlayReverse and Pause just set direction and
 * isPlaying, which the next Update reads. The list is a snapshot: set_namePrefix refreshes it, but
 * a changed atlas or a direct write to namePrefix needs another RebuildFrameList call.
 */
#include "Scripts/FrontEnd/SpriteFrameAnimator.h"

#include <algorithm>
#include <string_view>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace FrontEnd {

namespace {

// Null reads as empty text, so switching the prefix between null and an empty string counts as no
// change.
std::u16string_view FrameNameView(ScriptString* text) { return text == nullptr ? std::u16string_view() : text->View(); }

// Compares UTF-16 code units, so digits sort as text: "run10" comes before "run2". Frame numbers
// need zero padding, as in "run02", to play in numeric order.
bool FrameNameLess(ScriptString* a, ScriptString* b) { return FrameNameView(a) < FrameNameView(b); }

}  // namespace

int32_t SpriteFrameAnimator::get_frameCount() { return frameNames == nullptr ? 0 : frameNames->get_Count(); }

void SpriteFrameAnimator::set_namePrefix(ScriptString* value)
{
    if (FrameNameView(value) == FrameNameView(namePrefix))
        return;
    namePrefix = value;
    RebuildFrameList();
}

void SpriteFrameAnimator::RebuildFrameList()
{
    if (!Pelk::IsAlive(sprite))
        sprite = GetComponent<Pelk::PelkSprite>();
    if (frameNames == nullptr)
        frameNames = NewScriptObject<NameList>();
    // Emptied before the atlas is checked, so a missing sprite or atlas leaves no frames rather
    // than those of an earlier atlas.
    frameNames->Clear();
    Pelk::PelkAtlas* atlas = Pelk::IsAlive(sprite) ? sprite->GetAtlas() : nullptr;
    if (!Pelk::IsAlive(atlas))
        return;
    // The names of the last atlas of the replacement chain, in list order.
    Pelk::BufferList<ScriptString*>* names = atlas->ListNames();
    const std::u16string_view prefix = FrameNameView(namePrefix);
    for (int32_t i = 0; i < names->size; ++i) {
        ScriptString* name = (*names->buffer)[static_cast<uintptr_t>(i)];
        if (name->View().starts_with(prefix))
            frameNames->Add(name);
    }
    // Sorts the list's backing array in place. The range ends at the count, because the array can
    // be longer than the list and the slots past the count hold no names.
    ScriptString** frames = frameNames->_items == nullptr ? nullptr : frameNames->_items->Elements();
    if (frames != nullptr)
        std::stable_sort(frames, frames + frameNames->get_Count(), &FrameNameLess);
}

void SpriteFrameAnimator::Play()
{
    direction = 1;
    isPlaying = true;
}

void SpriteFrameAnimator::PlayReverse()
{
    direction = -1;
    isPlaying = true;
}

void SpriteFrameAnimator::Pause()
{
    direction = 0;
    isPlaying = false;
}

void SpriteFrameAnimator::ResetToFirst()
{
    isPlaying = true;
    frameIndex = 0;
    if (!Pelk::IsAlive(sprite) || get_frameCount() < 1)
        return;
    sprite->SetSpriteByName((*frameNames)[0]);
    Pelk::PelkWidget::CallSnapToPixels(sprite);
}

void SpriteFrameAnimator::Start()
{
    RebuildFrameList();
    button = GetComponent<Pelk::PelkButton>();
}

void SpriteFrameAnimator::Update()
{
    const int32_t count = get_frameCount();
    // A sprite destroyed since the frames were listed has nothing to show.
    if (!isPlaying || count < 2 || direction == 0 || !Pelk::IsAlive(sprite))
        return;
    frameTime += Pelk::PelkRealClock::get_deltaTime();
    if (frameInterval > frameTime)
        return;
    // One step is taken and the rest kept: with an interval of 0.1 and 0.25 gathered, 0.15 stays
    // for the next update. An interval of 0 or less drops the gathered time and steps on every
    // update.
    frameTime = frameInterval > 0.0f ? frameTime - frameInterval : 0.0f;
    frameIndex += direction;
    if (frameIndex >= count || frameIndex < 0) {
        // With 4 frames, going past 3 wraps to 0 and going below 0 wraps to 3. Without loop the
        // index is left at 4 or -1, and the clamp further down brings it back to the end frame.
        if (loop)
            frameIndex = frameIndex < 0 ? count - 1 : 0;
        else
            isPlaying = false;
        // The receiver runs before the new frame is shown. With loop off isPlaying is already
        // false by then, so a receiver that calls PlayReverse sets the animation going again.
        if (Pelk::IsAlive(notifyTarget) && notifyMessage != nullptr)
            notifyTarget->SendMessage(notifyMessage, OrvaneEngine::SendMessageOptions::RequireReceiver);
    }
    frameIndex = std::clamp(frameIndex, 0, count - 1);
    ScriptString* name = (*frameNames)[frameIndex];
    sprite->SetSpriteByName(name);
    if (Pelk::IsAlive(button))
        button->SetNormalSprite(name);
    if (pixelPerfect)
        Pelk::PelkWidget::CallSnapToPixels(sprite);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SpriteFrameAnimator, OrvaneEngine::ScriptBehaviour, FIELD(frameInterval),
                    FIELD(namePrefix), FIELD(loop), FIELD(notifyTarget), FIELD(notifyMessage), FIELD(sprite),
                    FIELD(frameTime), FIELD(frameIndex), FIELD(isPlaying), FIELD(frameNames), FIELD(pixelPerfect),
                    FIELD(button), FIELD(direction), METHOD(get_frameCount), METHOD(get_frameInterval),
                    METHOD(set_frameInterval), METHOD(get_namePrefix), METHOD(set_namePrefix), METHOD(get_loop),
                    METHOD(set_loop), METHOD(get_isPlaying), METHOD(RebuildFrameList), METHOD(Play),
                    METHOD(PlayReverse), METHOD(Pause), METHOD(ResetToFirst), METHOD(Start), METHOD(Update));
