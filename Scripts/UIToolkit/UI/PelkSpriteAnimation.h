#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkSprite;

// Plays a flip-book on a PelkSprite: it switches the sprite's name through
// the atlas's records whose names start with framePrefix, in the culture's
// name order, at most one frame per update, on the toolkit's real-time
// clock (so it runs while the game is paused). Playing from construction;
// a run that does not repeat stops after its last frame. A missing sprite,
// atlas or fewer than two frames animate nothing, without a message. Main
// thread only.
class PelkSpriteAnimation : public OrvaneEngine::ScriptBehaviour {
public:
    using NameList = System::Collections::Generic::List<ScriptString*>;

    static constexpr const char* kComponentMenu = "Pelk/UI/Sprite Animation";

    // ---- Fields, in scene-data order ----
    int32_t frameRate = 30;
    ScriptString* framePrefix = nullptr;
    bool repeat = true;
    // Each shown frame is made pixel-perfect.
    bool snapToSize = true;
    PelkSprite* sprite = nullptr;
    // Real seconds gathered towards the next frame.
    float elapsed = 0.0f;
    int32_t frameIndex = 0;
    bool active = true;
    NameList* frameNames = nullptr;

    int32_t get_frameCount() { return frameNames == nullptr ? 0 : frameNames->get_Count(); }
    int32_t get_frameRate() { return frameRate; }
    void set_frameRate(int32_t value) { frameRate = value; }
    ScriptString* get_framePrefix() { return framePrefix; }
    // A different prefix (ordinal) is stored and the frame list rebuilt.
    void set_framePrefix(ScriptString* value);
    bool get_repeat() { return repeat; }
    void set_repeat(bool value) { repeat = value; }
    bool get_running() { return active; }
    void Play() { active = true; }
    void Pause() { active = false; }
    // Plays from the first frame, shown at once.
    void Restart();
    // The sprite looked up on the object when missing; the names of its
    // atlas's records that start with framePrefix (all for an empty
    // prefix), sorted.
    void RebuildFrameList();

    // ---- Engine messages ----
    void Start() { RebuildFrameList(); }
    void Update();

private:
    // The sprite shows frameNames[frameIndex], pixel-perfect with snapToSize.
    void ShowCurrent();
};

}  // namespace Pelk
