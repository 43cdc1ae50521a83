/*
 * Steps an index through an array of sprites by comparing a clock with the time the next frame is
 * due. Update moves the index and calls ShowFrame, which finds something to show the sprite on and
 * sets the next due time; Play and Restart go through ShowFrame too.
 */
#include "Scripts/UIToolkit/UI/PelkSprite2DAnimation.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"

namespace Pelk {

int32_t PelkSprite2DAnimation::FrameCount() { return frames == nullptr ? 0 : frames->Count(); }

float PelkSprite2DAnimation::Clock()
{
    return useUnscaledTime ? OrvaneEngine::Time::get_unscaledTime() : OrvaneEngine::Time::get_time();
}

void PelkSprite2DAnimation::Update()
{
    const int32_t count = FrameCount();
    if (count == 0)
    {
        set_enabled(false);
        return;
    }
    // Must come before NextIndex, which would treat a rate of 0 as backwards.
    if (frameRate == 0)
        return;
    const float clock = Clock();
    // At most one frame passes per update. ShowFrame schedules from the current clock, so lost
    // time is not caught up.
    if (!(nextFrameTime < clock))
        return;
    nextFrameTime = clock;
    const int32_t next = NextIndex();
    // frameIndex stays on the last frame shown, which lets Play recognise a finished run.
    if (!repeat && (next < 0 || next >= count))
    {
        set_enabled(false);
        return;
    }
    frameIndex = PelkMathUtil::WrapIndex(next, count);
    ShowFrame();
}

void PelkSprite2DAnimation::ShowFrame()
{
    if (!IsAlive(spriteRenderer) && !IsAlive(sprite2D))
    {
        spriteRenderer = GetComponent<SpriteRenderer>();
        sprite2D = GetComponent<PelkOrvane2DSprite>();
        if (!IsAlive(spriteRenderer) && !IsAlive(sprite2D))
        {
            set_enabled(false);
            return;
        }
    }
    // 20 and -20 both give 0.05 seconds; without fabs a backwards run would be due at once.
    if (frameRate != 0)
        nextFrameTime = Clock() + std::fabs(1.0f / static_cast<float>(frameRate));
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    // Scene data or a shrunk array may leave the index outside the frames.
    frameIndex = PelkMathUtil::WrapIndex(frameIndex, count);
    Sprite* frame = (*frames)[static_cast<uintptr_t>(frameIndex)];
    if (IsAlive(spriteRenderer))
        spriteRenderer->set_sprite(frame);
    else
        sprite2D->nextSprite = frame;
}

void PelkSprite2DAnimation::Play()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    // With 5 frames, a run that ended on index 4 restarts at 0, while one paused at 2 resumes
    // there.
    if (!get_enabled() && !repeat)
    {
        const int32_t next = NextIndex();
        if (next < 0 || next >= count)
            frameIndex = FirstIndex();
    }
    set_enabled(true);
    ShowFrame();
}

void PelkSprite2DAnimation::Restart()
{
    // Does not enable the component, so a paused animation shows its first frame and stays paused.
    frameIndex = FirstIndex();
    ShowFrame();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSprite2DAnimation, OrvaneEngine::ScriptBehaviour, FIELD(frameRate),
                    FIELD(useUnscaledTime), FIELD(repeat), FIELD(frames), FIELD(spriteRenderer), FIELD(sprite2D),
                    FIELD(frameIndex), FIELD(nextFrameTime), METHOD(get_running), METHOD(get_frameRate),
                    METHOD(set_frameRate), METHOD(Play), METHOD(Pause), METHOD(Restart), METHOD(ShowFrame),
                    METHOD(Start), METHOD(Update));
