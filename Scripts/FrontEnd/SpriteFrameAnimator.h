#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkButton;
class PelkSprite;
}  // namespace Pelk

namespace FrontEnd {

// A flip-book on the PelkSprite of its object: the frames are the atlas's
// sprites whose names start with namePrefix, in ordinal order. It steps by
// direction (1 forward, -1 backward, 0 stopped; 0 until Play or
// PlayReverse) every frameInterval seconds of the toolkit's real-time clock
// (so it runs while the game is paused), at most once a frame, the rest
// carried. At an end it wraps with loop, else stops on the end frame; either
// way notifyMessage goes to a live notifyTarget. A PelkButton on the object
// takes each frame as its normal sprite. Without a sprite or with fewer than
// two frames it never steps. Main thread only.
class SpriteFrameAnimator : public OrvaneEngine::ScriptBehaviour {
public:
    using NameList = System::Collections::Generic::List<ScriptString*>;

    // ---- Fields, in scene-data order ----
    float frameInterval = 1.0f;
    ScriptString* namePrefix = nullptr;
    bool loop = true;
    OrvaneEngine::GameObject* notifyTarget = nullptr;
    ScriptString* notifyMessage = nullptr;
    Pelk::PelkSprite* sprite = nullptr;
    float frameTime = 0.0f;
    int32_t frameIndex = 0;
    bool isPlaying = true;
    NameList* frameNames = nullptr;
    bool pixelPerfect = true;
    Pelk::PelkButton* button = nullptr;
    int32_t direction = 0;

    int32_t get_frameCount();
    float get_frameInterval() { return frameInterval; }
    void set_frameInterval(float value) { frameInterval = value; }
    ScriptString* get_namePrefix() { return namePrefix; }
    // A different prefix (ordinal) is stored and the frame list rebuilt.
    void set_namePrefix(ScriptString* value);
    bool get_loop() { return loop; }
    void set_loop(bool value) { loop = value; }
    bool get_isPlaying() { return isPlaying; }

    // The sprite looked up when missing; its atlas's sprite names (following
    // replacements) that start with namePrefix (all for an empty prefix),
    // sorted.
    void RebuildFrameList();
    void Play();
    void PlayReverse();
    void Pause();
    // Playing again on frame 0, shown at once pixel-perfect; direction,
    // gathered time and the button stay as they are.
    void ResetToFirst();

    // ---- Engine messages ----
    void Start();
    void Update();
};

}  // namespace FrontEnd
