#pragma once

// The host's input at frame start, start-up and shutdown: the motion sensors
// and the touch table feed the frame's readings and the input manager. Main
// thread only.

// Frame start: the accelerometer samples that arrived since the last poll are
// taken; the newest becomes the latest acceleration. This host has no motion
// manager, so the device-motion readings keep what the host's bridges stored.
void PollMotionSensors();

// Frame start, after the motion sensors: the touch table settles into the
// frame's touch snapshot, then drives the mouse of the input manager (when
// one is loaded) from it.
void TakeTouchSnapshot();

// Graphics start-up and shutdown: every touch slot is freed and the frame's
// touches are gone, the queued accelerometer samples are dropped and the
// latest acceleration is zero.
void ClearHostInput();
