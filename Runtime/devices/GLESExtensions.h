#pragma once

// The OpenGL ES driver's extension list: the current context's own string,
// asked through the GL function table, or the same list as the host hands it
// over before the device is made. Thread that owns the GL context.

// Keeps a copy of the space-separated extension list (null: none kept, so the
// next question asks the current context again).
void SetGLESExtensionString(const char* extensions);
// Whether the extension list holds the name as a whole word ("GL_OES_foo"
// does not match "GL_OES_foo_bar"). When no list is kept, the current
// context's string is asked for and kept once it answers; without a string
// the answer is false and the next call asks again. False for a null or empty
// name and for a name holding a space.
bool HasGLExtension(const char* name);
