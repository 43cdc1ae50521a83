#pragma once

#include <cstdint>
#include <string_view>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture.h"

namespace Pelk {
class PelkWidget;
}

namespace FrontEnd {

// Flips its widget's main texture through an array of textures, one frame
// each frameInterval seconds of the toolkit's real-time clock (so it plays on
// while the game is paused; an interval of 0 or less steps every frame),
// forward or backward, wrapping with loop or else stopping at the end and
// running onFinished once. Nothing moves until Play: the direction starts
// at 0. Fewer than two frames never step.
//
// An interval that is NaN switches the component off and raises one
// "System"."ArgumentException" naming the object; a missing target raises
// "System"."NullReferenceException" when a frame is to be shown.
class TextureFrameAnimation : public OrvaneEngine::ScriptBehaviour {
public:
    class FinishedHandler : public DelegateType<FinishedHandler> {};

    float frameInterval = 1.0f;
    bool loop = true;
    Array<OrvaneEngine::Texture*>* frames = nullptr;
    Pelk::PelkWidget* target = nullptr;
    float timer = 0.0f;
    int32_t index = 0;
    bool playing = true;
    int32_t direction = 0;
    FinishedHandler* onFinished = nullptr;

    // Sorts the frames in place by object name (ordinal, a null frame first).
    void SortFrames();
    static int32_t CompareByName(OrvaneEngine::Texture* a, OrvaneEngine::Texture* b);
    void Play(bool forward, FinishedHandler* finished);
    void Stop();

    // ---- Engine messages ----
    void Awake();
    void Update();

private:
    // The texture's name; empty for none.
    static std::u16string_view NameOf(OrvaneEngine::Texture* texture);
};

}  // namespace FrontEnd
