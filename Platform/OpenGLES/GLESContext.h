#pragma once

// The OpenGL ES context of the player: one context on a surfaceless display,
// without a window surface; everything is drawn into framebuffer objects.
// The OpenGL ES version is fixed for the process by the first start.

// Makes the context of the given major version (2: OpenGL ES 2.0, 3: 3.0,
// exactly that version) on the first call, makes it current on the calling
// thread and fills the GL function table (GLFunctions.h). Later calls only
// make the context current again, and fail when they ask for another version.
// False when no display, configuration or context can be had (the reason is
// logged as an error).
bool StartGLESRendering(int majorVersion);
// Makes the context current on the calling thread; false when there is none.
bool AcquireGLESContext();
// Leaves the calling thread without a current context.
void ReleaseGLESContext();
// Sets reloadNeeded when the context was lost since the last check (the GL
// resources must then be made again) and clears the loss; true when a
// context exists.
bool CheckGLESContext(bool& reloadNeeded);
// Reports the context as lost, as a driver reset would; tests use it to
// drive the reload path.
void ReportGLESContextLost();
// The major version of the context made, 0 before StartGLESRendering.
int GLESContextMajorVersion();
