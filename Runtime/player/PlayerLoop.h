#pragma once

// One frame of the engine, run once per display-link tick on the main thread:
// time, streaming and preloading, input, delayed calls, the fixed steps, the
// Update and LateUpdate behaviours, animation, audio, particles, skinning, the
// native-to-script message queue, rendering and presenting, then the
// end-of-frame upkeep. Modules the player does not name join the frame
// through the hook table (PlayerLoopHooks.h); the frame's costs go to
// PlayerFrameCosts.
//
// A re-entrant call (from inside a frame) is refused with the error
// "PlayerLoop called recursively!" and returns true; the outer frame goes on.
// When the graphics device is lost and cannot be restored the whole frame is
// skipped: "Skipped frame because GfxDevice is in invalid state (device lost)"
// is logged, time does not advance, no script runs, nothing is presented, and
// the result is false. Otherwise true.
//
// Preconditions: the engine is initialised (behaviour managers and the screen
// manager exist). Managers missing from their slots (time, input, delayed
// calls, build settings, networking) are skipped.
bool PlayerLoop();
