#pragma once

// The host's input at frame start, start-up and shutdown: the motion sensors
// and the touch table feed the frame's readings, the input manager and the
// GUI's input events. Main thread only.

// Frame start: accelerometer samples from now on start a new frame's list;
// the gyroscope and device-motion readings are stored, compensated for the
// content orientation (without a gyroscope: zeros and the identity attitude).
void PollMotionSensors();

// Frame start, after the motion sensors: the touch table is settled into the
// frame's touch snapshot, then the mouse of the input manager (when one is
// loaded) and the GUI's mouse events are emulated from it; last, the game
// controllers are polled.
void SnapshotTouchesAtFrameStart();

// Graphics start-up: the touch table restarts at frame 1, both touch tables
// are cleared, the listed accelerometer samples are dropped and the last
// acceleration is zero.
void InitInputTables();
// The live touch table and the snapshot hold no touches; every slot is free.
void ClearTouchTables();
// Shutdown: both touch tables are cleared, the listed accelerometer samples
// are dropped and the last acceleration is zero.
void ShutdownInput();

// Sends the flag to the main view (the scripts' Input.multiTouchEnabled).
void SetMultiTouchEnabled(bool enabled);
