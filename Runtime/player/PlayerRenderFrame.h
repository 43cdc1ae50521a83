#pragma once

// The rendering half of the frame: makes sure the graphics device is inside a
// frame and usable, renders the off-screen cameras, then the on-screen
// cameras, the screen-overlay canvases (hook CanvasDrawOverlay) and the
// immediate-mode GUI, and marks the frame as begun. With presentNow it also
// ends the device frame and presents. When the device is lost and cannot be
// restored it logs "Skipped rendering frame because GfxDevice is in invalid
// state (device lost)" and renders nothing. Main thread.
void PlayerRenderFrame(bool presentNow);

// Set when PlayerRenderFrame has rendered; cleared when the frame is
// presented, when the device is found in an invalid state, and when a
// resolution change was applied.
bool GetPlayerFrameBegun();
void SetPlayerFrameBegun(bool begun);
