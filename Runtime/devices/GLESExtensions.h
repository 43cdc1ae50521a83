#pragma once

// The OpenGL ES driver's extension list as the host read it from its
// context; the OpenGL ES device layer asks it which extensions exist.
// Main thread.

// Keeps a copy of the space-separated extension list (null: none).
void SetGLESExtensionString(const char* extensions);
// Whether the kept list holds the name as a whole word ("GL_OES_foo" does not
// match "GL_OES_foo_bar"). False for a null or empty name.
bool HasGLExtension(const char* name);
