#pragma once

// The host's input at frame start, start-up and shutdown: the motion sensors
// and the touch table feed the frame's readings and the input manager. Main
// thread only.

// Frame start: accelerometer samples from now on start a new frame's list;
// the gyroscope and device-motion readings are stored, compensated for the
// content orientation (without a gyroscope: zeros and the identity attitude).
void PollMotionSensors();

// Frame start, after the motion sensors: the touch table settles into the
// frame's touch snapshot, then drives the mouse of the input manager (when
// one is loaded) from it; last, the game controllers are polled.
void TakeTouchSnapshot();

// Graphics start-up and shutdown: every touch slot is freed and the frame's
// touches are gone, the listed accelerometer samples are dropped and the
// last acceleration is zero.
void ClearHostInput();
