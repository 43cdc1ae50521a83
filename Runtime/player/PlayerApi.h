#pragma once

#include "Runtime/core/utility/CoreString.h"

// The entry points the application host calls, all on the main thread and
// never from inside a frame. Start-up failures print why and end the process
// with status 1; a quit from the game ends it with status 0 after shutdown.
namespace PlayerApi {

// Runtime start-up (once), then the command-line flags. True.
bool ParseCommandLine(int argc, char** argv);
// Script runtime, then the engine without graphics from <appFolder>/Data.
void InitWithoutGraphics(const CoreString& applicationFolder);
// The graphics device, the host's "device exists" callback, then the graphics
// half of the engine.
void InitGraphics();
// Level 0 of the data.
void LoadFirstLevel();
// One frame unless paused; ends the process when the game asked to quit.
void RunLoop();
// One frame, paused or not, without the quit check.
void RunLoopNoQuitCheck();
// The per-frame sensor and touch snapshot (nothing while paused).
void PollInput();
// Pauses (state 2) or resumes (state 0), then saves the preferences.
void SetPaused(bool paused);
bool IsPaused();
void SetFocus(int focused);
// Whether the player settings allow the rendering API of this level
// (4 Metal, 3 OpenGL ES 3.0, 2 OpenGL ES 2.0): -1 allows every level.
bool GraphicsApiAllowed(int apiLevel);
// Prints "Requesting Resolution: <w>x<h>" and stores a full-screen request of
// that size; the frame applies it after it has presented.
void RequestResolution(unsigned width, unsigned height);
// Shuts the player down and tears the runtime down; does not exit.
void Cleanup();

}  // namespace PlayerApi
