#pragma once

// The host's input at frame start, start-up and shutdown: the motion sensors
// and the touch table feed the frame's readings, the input manager and the
// GUI's input events. Main thread only.

// Frame start: the accelerometer samples that arrived since the last poll are
// taken; the newest becomes the latest acceleration. This host has no motion
// manager, so the device-motion readings keep what the host's bridges stored.
void PollMotionSensors();

// Frame start, after the motion sensors: the touch table is settled into the
// frame's touch snapshot, then the mouse of the input manager (when one is
// loaded) and the GUI's mouse events are emulated from it.
void SnapshotTouchesAtFrameStart();

// Graphics start-up: the touch table restarts at frame 1, both touch tables
// are cleared and the queued accelerometer samples are dropped.
void InitInputTables();
// The live touch table and the snapshot hold no touches; every slot is free.
void ClearTouchTables();
// Shutdown: both touch tables are cleared and the queued accelerometer
// samples are dropped.
void ShutdownInput();

// Sends the flag to the main view (the scripts' Input.multiTouchEnabled).
void SetMultiTouchEnabled(bool enabled);
