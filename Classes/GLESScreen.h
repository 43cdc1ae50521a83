#pragma once

// The player's screen on OpenGL ES: a framebuffer with an RGBA8 colour and a
// D24S8 depth renderbuffer of the headless screen's size, multisampled as the
// current quality level asks (its "antiAliasing", up to what the context
// offers), handed to the graphics device as its back buffer through the
// host's surface bridges. A multisampled screen is resolved where it is read:
// by the device for a saved frame, by the copy into a window.
// Main thread, with the device's context current.

// Makes the screen's framebuffer for the device of that API code (2: OpenGL
// ES 2.0, never multisampled; 3: OpenGL ES 3.0) and makes it the back
// buffer; false, with an error, when the framebuffer is not complete.
// Nothing for other codes (true).
bool CreateGLESScreen(int apiCode);
// Ends the presentation of a frame: waits until GL has finished drawing it;
// with a window surface (GLESContext.h) the frame is copied into the window
// (when the screen's framebuffer exists; otherwise the device drew into the
// window's) and shown instead. False, with an error, when the window refuses it.
bool PresentGLESScreen();
// Releases the screen's surfaces and GL objects.
void DestroyGLESScreen();
