#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/EngineApi/SpriteRenderer.h"

namespace Pelk {

class PelkOrvane2DSprite;

// Plays an array of engine sprites as a flip-book, on the engine's sprite
// renderer of its game object or else on the toolkit's engine-sprite widget
// (through its nextSprite). It plays while enabled; a negative frame rate
// plays backwards. A run that is not looping ends by disabling the
// component, as does an empty frame array or an object with nothing to show
// the frames on. Nothing is logged. Main thread only.
class PelkSprite2DAnimation : public OrvaneEngine::ScriptBehaviour {
public:
    using Sprite = OrvaneEngine::Sprite;
    using SpriteRenderer = OrvaneEngine::SpriteRenderer;

    // ---- Fields, in scene-data order ----
    // Frames per second; negative plays backwards, 0 holds the frame.
    int32_t frameRate = 20;
    // The engine's unscaled clock (the scaled one when false).
    bool useUnscaledTime = true;
    bool repeat = true;
    Array<Sprite*>* frames = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;
    PelkOrvane2DSprite* sprite2D = nullptr;
    int32_t frameIndex = 0;
    // The clock reading at which the next frame is due.
    float nextFrameTime = 0.0f;

    // The component is enabled.
    bool get_running() { return get_enabled(); }
    int32_t get_frameRate() { return frameRate; }
    void set_frameRate(int32_t value) { frameRate = value; }
    // Enables the component and shows the current frame; a stopped run that
    // does not loop starts over (at the last frame when playing backwards).
    // Nothing without frames.
    void Play();
    // Disables the component.
    void Pause() { set_enabled(false); }
    // Shows the first frame (the last when playing backwards).
    void Restart();
    // Shows frames[frameIndex] and schedules the next frame.
    void ShowFrame();

    // ---- Engine messages ----
    void Start() { Play(); }
    void Update();

private:
    int32_t FrameCount();
    float Clock();
    // frameIndex's successor in the play direction.
    int32_t NextIndex() { return frameIndex + (frameRate < 1 ? -1 : 1); }
    int32_t FirstIndex() { return frameRate < 0 ? FrameCount() - 1 : 0; }
};

}  // namespace Pelk
