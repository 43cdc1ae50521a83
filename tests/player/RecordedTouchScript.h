#pragma once

#include <vector>

#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/PlayerApi.h"

// A recorded touch script played into a running player, one frame per entry.

// One frame of the script: where the finger is and whether it is still on
// the screen; without `present` no finger is there.
struct ScriptedTouch {
    float x = 0.0f;
    float y = 0.0f;
    bool down = false;
    bool present = false;
};

// Plays the script at 60 frames a second of game time: each frame advances
// `now`, hands the touches to the source as the main view's and runs one
// player frame.
inline void PlayTouchScript(HeadlessInputSource& source, const std::vector<ScriptedTouch>& script, double& now,
                            const void* mainView)
{
    for (const ScriptedTouch& frame : script) {
        if (frame.present)
            source.SetTouches({{Vector2f(frame.x, frame.y), frame.down, 0}});
        else
            source.SetTouches({});
        now += 1.0 / 60.0;
        source.SendTouchEvents(mainView, now);
        PlayerApi::PollInput();
        PlayerApi::RunLoopNoQuitCheck();
    }
}
