#pragma once

struct GraphicsCaps;

// The capability set-up both OpenGL ES devices share, run by each device's
// own set-up after its entry points are loaded: driver strings, GPU family
// flags, a few GL limits, the video-memory estimate and the flags that depend
// on the shared entry points (CurrentGlesEntryPoints). Prints the driver
// strings on the console, and the extension list when caps.printExtensions
// is set.
void InitCapsGLESShared(GraphicsCaps& caps);
